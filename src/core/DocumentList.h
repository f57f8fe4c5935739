#pragma once

// The body of a document list window. A page is one grid of saved documents with the
// boxes that filter it: the number (equal), the date (equal; the masked box's
// "____/__/__" is no date), a party or branch name and a base number (both contained,
// a typed "%", "_" or "\" matching itself). "*" in a box filters nothing, and a number
// or name box filters from Query::from characters on.
//
// The window builds and lays out its boxes and grids, then hands them to a page with
// its query, its columns and what opening a row does. The page loads the rows (the
// connection held only while reading; a failure reported under the routine's name),
// numbers them again after a sort, opens the current row by double click or
// Ctrl+Enter, moves from the number box to the grid by Down, and loads the lines of
// the current row into a detail grid.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {
class Grid;
}

class DocumentList : public QObject {
 public:
  using Rows = QVector<QVector<QVariant>>;

  struct Query {
    QString select{};  // the fields, the tables and "WHERE <kind> = ?"
    // The expressions the boxes filter; a box without one filters nothing.
    QString number{};
    QString date{};
    QString party{};
    QString base{};
    int from = 2;  // characters a number, name or base box needs before it filters
  };

  struct Boxes {
    QLineEdit* number = nullptr;
    QLineEdit* date = nullptr;
    QLineEdit* party = nullptr;
    QLineEdit* base = nullptr;
    bool persianParty = false;  // the Persian layout in the name box
    bool downToList = false;    // Down in the number box moves to the grid
  };

  struct Columns {
    QStringList captions{};  // one per field the query reads
    QVector<int> widths{};   // in twips by column, column 0 unused; empty: the grid's own
    int sum = 0;           // the amount column shown as "#,###"; 0 none
    QVector<int> hidden{};
    int code = 0;          // the document's Code
  };

  struct Lines {
    platform::Grid* grid = nullptr;
    QString select{};  // the lines of the document whose Code is "?"
    QStringList captions{};
    int hidden = 0;  // a column kept out of sight; 0 none
  };

  DocumentList(QWidget* window, platform::Grid* list, Query query, Boxes boxes, Columns columns);

  // The kind the page lists, the "?" of the select.
  std::function<QVariant()> kind;
  // The ordering appended to the unfiltered or the filtered list; runs on the open connection.
  std::function<QString(bool filtered)> order;
  // Opens the current row (double click, Ctrl+Enter).
  std::function<void()> open;
  // Runs after each load, the rows numbered.
  std::function<void()> shown;

  // A detail grid under the list, hidden when the list scrolls.
  void SetLines(Lines lines);

  // Loads the list, filtered by the boxes or not; false when nothing was loaded.
  bool Load(bool filtered, const QString& routine);
  // Loads the lines of the current row into the detail grid.
  bool LoadLines(const QString& routine);

  platform::Grid* List() const { return list_; }
  platform::Grid* Detail() const { return lines_.grid; }
  // The current data row, the first when none is current; 0 when the list is empty.
  int CurrentRow() const;
  // The Code of the current row; 0 when the list is empty.
  double CurrentCode() const;

  // Writes the row numbers 1, 2, ... into column 0.
  static void Renumber(platform::Grid* grid);
  // The choice of the rows listed: the last 500, the first 500, all.
  static void FillChoice(QComboBox* box);
  // The ordering of a choice (1 the last 500, 2 the first 500, else all), by key then tiebreak.
  static QString ChoiceOrder(int choice, const QString& key, const QString& tiebreak);
  // The mode or tab buttons of a list window: the shown one in the active colour.
  enum class Paint { Palette, StyleSheet };
  static void MarkMode(QPushButton* active, QPushButton* inactive, Paint paint = Paint::Palette);
  // The hint under the filter boxes.
  static QLabel* NewHint(QWidget* parent);
  // Runs the statement that build gives on the shared connection and reads fields of
  // each row; on a failure reported under routine (or a connection that could not be
  // opened), nothing.
  static std::optional<Rows> Read(QWidget* window, const std::function<QString(QVariantList&)>& build, int fields,
                                  const QString& routine);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString Filters(QVariantList& values) const;

  QWidget* window_;
  platform::Grid* list_;
  Query query_;
  Boxes boxes_;
  Columns columns_;
  Lines lines_;
};

#pragma once

// The body of a document list window. The window builds and lays out its controls and
// hands each page (a grid of documents and the boxes that filter it) its columns, its
// tables and what opening a row does. The page filters (number and date equal; party
// or base number contained, "%", "_" and "\\" matching themselves; "*", blanks, the
// empty date and a text shorter than Page::shortest filter nothing), loads (the
// connection held while reading, a failure reported under the routine's name), numbers
// the rows again after a sort, opens a row on a double click or Ctrl+Enter, moves from
// the number box to the grid on Down, and loads a document's lines into a detail grid.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class DocumentList : public QObject {
 public:
  // A grid column from 1 on: its caption, the expression read, its width in twips (0: the grid's own).
  struct Column {
    const char* caption;
    const char* field;
    int width = 0;
    bool hidden = false;
  };
  // A filter box and the column it filters.
  struct Filter {
    QLineEdit* box = nullptr;
    int column = 0;
  };
  struct Page {
    QVector<Column> columns{};
    const char* from = "";   // the tables
    const char* where = "";  // with the "?" of the kind
    Filter number{};
    Filter date{};
    Filter party{};
    Filter base{};
    int shortest = 2;           // characters a number, name or base needs before it filters
    int sum = 0;                // the amount column, shown "#,###"
    int code = 0;               // the document's Code
    bool persianParty = false;  // the Persian layout in the name box
    bool downToList = false;    // Down in the number box moves to the grid
  };

  DocumentList(QWidget* window, platform::Grid* list, Page page);

  std::function<QVariant()> kind;               // the "?" of the page's where
  std::function<QString(bool filtered)> order;  // appended; runs on the open connection
  std::function<void()> open;                   // opens the current row
  std::function<void()> shown;                  // after each load

  // A detail grid under the list for the lines of the document whose Code is the "?" of
  // where; hidden when the list scrolls.
  void SetLines(platform::Grid* grid, QVector<Column> columns, const char* from, const char* where);
  bool Load(bool filtered, const QString& routine);
  bool LoadLines(const QString& routine);

  // The focus in the list, on its first data row when it has one.
  void FocusFirstRow();
  // The current data row (the first when none is current); 0 when the list is empty.
  int CurrentRow() const;
  // The Code of the current row; 0 when the list is empty.
  double CurrentCode() const;

  static void Renumber(platform::Grid* grid);
  // The last 500, the first 500, all: ChoiceOrder of the chosen data.
  static void FillChoice(QComboBox* box);
  static QString ChoiceOrder(int choice, const QString& key, const QString& tiebreak);
  // The mode buttons ("ليست فاكتورها", "ليست مرجوعي ها") and the caption label, in a row.
  static QHBoxLayout* NewModes(QWidget* parent, QPushButton*& invoices, const char* invoicesName,
                               QPushButton*& returns, const char* returnsName, QLabel*& caption);
  // The shown mode's button in the active colour, the other in the inactive one, its
  // caption in the caption label.
  enum class Paint { Palette, StyleSheet };
  static void ShowMode(QPushButton* shown, QPushButton* other, QLabel* caption, Paint paint = Paint::Palette);
  // OK, print and exit in a row.
  static QHBoxLayout* NewCommands(QWidget* parent, QPushButton*& ok, const char* okName, QPushButton*& print,
                                  QPushButton*& exit, bool stretchFirst = false);
  static QLabel* NewHint(QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString Filters(QVariantList& values) const;
  // Binds the rows of the columns' fields, read on the shared connection.
  bool Fill(platform::Grid* grid, const QVector<Column>& columns, const QString& sql, QVariantList values,
            const std::function<QString()>& order, const QString& routine);

  QWidget* window_;
  platform::Grid* list_;
  Page page_;
  platform::Grid* lines_ = nullptr;
  Page linesPage_;
};

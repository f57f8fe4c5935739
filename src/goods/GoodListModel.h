#pragma once

// The rows of the goods list as a table model: column 0 numbers the rows, column 1
// is the tick box ("-1" ticked, "0" cleared, "" never touched), columns 2 to 14 are
// the list query's fields. The stock colour and the mark of a good that cannot be
// deleted are the model's data, so a large list costs nothing per cell.

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace goods {

class GoodListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GoodListModel(QObject* parent = nullptr);

  // Replaces every row by the query's (fields in grid order from column 1).
  void SetRows(QVector<QVector<QVariant>> rows);
  // Rows colour their text by stock against the minimum when on.
  void SetColouring(bool on);
  bool Colouring() const { return colouring_; }

  // The cell's text as the list keeps it (numbers unformatted; column 0 the row number).
  QString Text(int row, int col) const;
  void SetTick(int row, bool ticked);
  void SetAllTicks(bool ticked);
  bool Ticked(int row) const;
  // Paints the row as a good that cannot be deleted.
  void MarkUndeletable(int row);
  bool Undeletable(int row) const;
  // The text colour of a row, invalid when rows are not coloured.
  QColor RowColour(int row) const;
  void RemoveRow(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Numbers by value, other columns as text; ties keep their order.
  void sort(int column, Qt::SortOrder order) override;

  static const QStringList& Captions();

 private:
  struct Row {
    QVector<QVariant> fields;  // columns 1..14
    bool undeletable = false;
  };
  QVariant Field(int row, int col) const { return rows_[row].fields.value(col - 1); }

  QVector<Row> rows_;
  bool colouring_ = true;
};

}  // namespace goods

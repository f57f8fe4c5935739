/*
 * Holds the goods list in memory and serves it to Qt views: SetRows loads the rows, data answers
 * each role from them, and sort and RemoveRow reorder or drop them. The row number is computed
 * from the position and not stored, so grid column col lives at fields[col - 1], an offset used
 * throughout. Ticks are text in the first field, and a click on a check box reaches them through
 * setData and SetTick. Changes are announced to the views by the matching begin and end calls or
 * signals.
 */
#include "goods/GoodListModel.h"

#include <algorithm>

#include "goods/GoodList_Data.h"
#include "platform/Grid.h"

namespace goods {

namespace {

const QColor kUndeletable(192, 0, 192);

// Relies on the number columns standing side by side: a text column placed between kListCost and
// kListStock would be sorted and aligned as a number.
bool IsNumberColumn(int col) { return col >= kListCost && col <= kListStock; }

// Commas are removed before parsing, so "12,500" gives 12500; empty or unreadable text counts as
// 0.
double Number(const QVariant& value) {
  bool ok = false;
  const double number = value.toString().remove(u',').toDouble(&ok);
  return ok ? number : 0.0;
}

}  // namespace

GoodListModel::GoodListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Indexed by column number, so the order must match the kList constants; the row number column has
// an empty caption.
const QStringList& GoodListModel::Captions() {
  static const QStringList captions = {
      QString(),
      QStringLiteral("انتخاب"),
      QStringLiteral("باركد"),
      QStringLiteral("کد معادل"),
      QStringLiteral("نام كالا"),
      QStringLiteral("قيمت فروش"),
      QStringLiteral("قيمت روي کالا"),
      QStringLiteral("ماليات"),
      QStringLiteral("سقف موجودي "),
      QStringLiteral("تعداد در انبار"),
      QStringLiteral("گروه 1"),
      QStringLiteral("گروه 2"),
      QStringLiteral("گروه 3"),
      QStringLiteral("گروه 4"),
      QStringLiteral("گروه 5"),
  };
  return captions;
}

// Moves each field list into a new Row, so undeletable marks from the former list are gone. The
// reset makes every index a view still holds invalid.
void GoodListModel::SetRows(QVector<QVector<QVariant>> rows) {
  beginResetModel();
  rows_.clear();
  rows_.reserve(rows.size());
  for (QVector<QVariant>& fields : rows) rows_.append({std::move(fields), false});
  endResetModel();
}

void GoodListModel::SetColouring(bool on) {
  if (colouring_ == on) return;
  colouring_ = on;
  // An empty model has no valid corner cells to name in the signal, hence the check.
  if (!rows_.isEmpty()) emit dataChanged(index(0, 0), index(rowCount() - 1, kListColumns - 1), {Qt::ForegroundRole});
}

QString GoodListModel::Text(int row, int col) const {
  if (row < 0 || row >= rows_.size() || col < 0 || col >= kListColumns) return {};
  if (col == kListNumber) return QString::number(row + 1);
  return platform::Grid::ValueText(Field(row, col));
}

void GoodListModel::SetTick(int row, bool ticked) {
  if (row < 0 || row >= rows_.size()) return;
  // Writes by operator[], which does not grow the vector, so each row needs its tick field from
  // SetRows; reading through Field gives an empty value for a missing one instead.
  rows_[row].fields[kListTick - 1] = ticked ? QStringLiteral("-1") : QStringLiteral("0");
  const QModelIndex cell = index(row, kListTick);
  emit dataChanged(cell, cell);
}

void GoodListModel::SetAllTicks(bool ticked) {
  for (Row& row : rows_) row.fields[kListTick - 1] = ticked ? QStringLiteral("-1") : QStringLiteral("0");
  if (!rows_.isEmpty()) emit dataChanged(index(0, kListTick), index(rowCount() - 1, kListTick));
}

// Compares with "-1" alone, so "0" and the empty text of an untouched row both count as not
// ticked.
bool GoodListModel::Ticked(int row) const { return Text(row, kListTick) == u"-1"; }

void GoodListModel::MarkUndeletable(int row) {
  if (row < 0 || row >= rows_.size()) return;
  rows_[row].undeletable = true;
  emit dataChanged(index(row, 0), index(row, kListColumns - 1), {Qt::BackgroundRole});
}

bool GoodListModel::Undeletable(int row) const { return row >= 0 && row < rows_.size() && rows_[row].undeletable; }

// The invalid colour returned for uncoloured rows makes data give no foreground, which leaves the
// view's own text colour.
QColor GoodListModel::RowColour(int row) const {
  if (!colouring_ || row < 0 || row >= rows_.size()) return {};
  return StockColour(Number(Field(row, kListStock)), Number(Field(row, kListMinimum)));
}

void GoodListModel::RemoveRow(int row) {
  if (row < 0 || row >= rows_.size()) return;
  // Qt requires the removal to happen between the begin and end calls, so that views and
  // persistent indexes follow it.
  beginRemoveRows({}, row, row);
  rows_.removeAt(row);
  endRemoveRows();
  // The numbers of the rows below move up by one.
  if (row < rows_.size()) emit dataChanged(index(row, kListNumber), index(rowCount() - 1, kListNumber));
}

int GoodListModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent reports 0 rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GoodListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kListColumns; }

QVariant GoodListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const int row = index.row();
  const int col = index.column();
  switch (role) {
    case Qt::DisplayRole:
      // The tick cell gives no text; otherwise "-1" or "0" would show beside the check box.
      if (col == kListTick) return {};
      if (col == kListCost || col == kListArticlePrice)
        return platform::Grid::FormatText(Text(row, col), QStringLiteral("#,###"));
      return Text(row, col);
    case Qt::CheckStateRole:
      if (col == kListTick) return Ticked(row) ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::ForegroundRole:
      if (col != kListNumber) {
        const QColor colour = RowColour(row);
        if (colour.isValid()) return colour;
      }
      return {};
    case Qt::BackgroundRole:
      if (col != kListNumber && rows_[row].undeletable) return kUndeletable;
      return {};
    case Qt::TextAlignmentRole:
      if (IsNumberColumn(col)) return (Qt::AlignVCenter | Qt::AlignLeft).toInt();
      return {};
    default:
      return {};
  }
}

bool GoodListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The check box is the one thing a view can edit; false tells it that nothing was changed.
  if (!index.isValid() || index.column() != kListTick || role != Qt::CheckStateRole) return false;
  SetTick(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags GoodListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // Without this flag the box would be drawn but would not react to the user.
  if (index.isValid() && index.column() == kListTick) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant GoodListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) return Captions().value(section);
  return {};
}

// Sorts row numbers first and then moves each row once. For the costs 30, 10, 20 in ascending
// order, permutation becomes 1, 2, 0 and newRowOf, its inverse, becomes 2, 0, 1.
void GoodListModel::sort(int column, Qt::SortOrder order) {
  // Row numbers always follow the position, so there is nothing to sort by; Qt's -1 for "no sort
  // column" also ends here.
  if (column <= kListNumber || column >= kListColumns) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const bool numeric = IsNumberColumn(column);
  auto less = [&](int a, int b) {
    const QVariant& x = rows_[a].fields[column - 1];
    const QVariant& y = rows_[b].fields[column - 1];
    if (numeric) return Number(x) < Number(y);
    return x.toString().compare(y.toString()) < 0;
  };
  QVector<int> permutation(rows_.size());
  for (int i = 0; i < permutation.size(); ++i) permutation[i] = i;
  // Descending order swaps the arguments of less instead of reversing the result, which would also
  // reverse rows with equal values.
  if (order == Qt::AscendingOrder)
    std::stable_sort(permutation.begin(), permutation.end(), less);
  else
    std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) { return less(b, a); });
  QVector<Row> sorted;
  sorted.reserve(rows_.size());
  QVector<int> newRowOf(rows_.size());
  for (int i = 0; i < permutation.size(); ++i) {
    // Empties the old row, so less must not be used from here on.
    sorted.append(std::move(rows_[permutation[i]]));
    newRowOf[permutation[i]] = i;
  }
  rows_ = std::move(sorted);
  // The current row and the selection stay on their goods.
  const QModelIndexList before = persistentIndexList();
  // Each kept index is moved through newRowOf: in the example above, one on old row 0 now points
  // to row 2.
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) after.append(this->index(newRowOf[index.row()], index.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace goods

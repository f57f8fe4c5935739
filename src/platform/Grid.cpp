/*
 * Extends Qt's table widget into a grid whose headings are ordinary cells in leading fixed rows
 * and columns. Cells hold plain text; the delegate applies column alignment, number format and
 * check boxes only while drawing. The grid keeps its own current row and column, and ApplyCurrent
 * brings Qt's current cell in line with them while a flag silences the echo. Column widths exist
 * twice, as given and as shown: FitColumns works out the shown ones from the given ones whenever
 * room, texts or columns change. Other table views get the same width rule from a helper object
 * attached to them.
 */
#include "platform/Grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/ErrObject.h"

namespace platform {
namespace {

constexpr int kSubscriptOutOfRange = 381;
// The texts a check-box column stores. Any text other than "-1" draws as unticked, and a click
// turns it into "-1".
const QLatin1String kTicked("-1");
const QLatin1String kUnticked("0");

// What a column's texts need: its rows' and its heading's, at least a few digits.
int TextsWidth(const QTableView* view, int col) {
  // The cast is needed because QTableView makes sizeHintForColumn protected, while its base class
  // has it public.
  int texts = std::max(static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(col),
                       view->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
  if (const auto* grid = qobject_cast<const Grid*>(view))
    texts = std::max(texts, grid->NeededColWidth(col));
  else if (!view->horizontalHeader()->isHidden())
    texts = std::max(texts, view->horizontalHeader()->sectionSizeHint(col));
  return texts;
}

// Fits the view's columns to its room: at the widths given (givenWidths) when they fit;
// where they would scroll the view sideways or cut its names, each column keeps no more
// of its width than its texts need. A column of wholeCols is never narrower than its
// texts. The column of names (stretchCol, given stretchGiven; -1 none) then takes the
// width left as StretchedWidth says.
void FitColumns(QTableView* view, QHash<int, int>& givenWidths, int stretchCol, int stretchGiven,
                const QSet<int>& wholeCols = {}) {
  const int cols = view->model() ? view->model()->columnCount() : 0;
  // A stretch column that is hidden or does not exist counts as none; the other columns are still
  // fitted.
  const bool stretch = stretchCol >= 0 && stretchCol < cols && !view->isColumnHidden(stretchCol);
  // A column first met has been given the width it has.
  for (int col = 0; col < cols; ++col)
    if (!view->isColumnHidden(col) && col != stretchCol && !givenWidths.contains(col))
      givenWidths.insert(col, view->columnWidth(col));
  const auto given = [&](int col) {
    const int width = givenWidths.value(col);
    // A width of 0 stays 0 even for a whole column, so a column closed on purpose is not opened by
    // its texts.
    return width > 0 && wholeCols.contains(col) ? std::max(width, TextsWidth(view, col)) : width;
  };
  // The names count with what their texts need, so that other columns give up room
  // they do not need before a name is cut.
  int total = 0;
  for (int col = 0; col < cols; ++col)
    if (!view->isColumnHidden(col))
      total += stretch && col == stretchCol ? std::max(stretchGiven, TextsWidth(view, stretchCol)) : given(col);
  // A grid not shown keeps its widths: its room is known once it shows.
  const bool tight = view->isVisible() && total > view->viewport()->width();
  for (int col = 0; col < cols; ++col) {
    if (view->isColumnHidden(col) || (stretch && col == stretchCol)) continue;
    // When room is short, a column given 100 whose texts need 60 shrinks to 60, while one given 40
    // with the same texts stays at 40: fitting never widens here.
    const int width = tight && given(col) > 0 ? std::min(given(col), TextsWidth(view, col)) : given(col);
    if (width != view->columnWidth(col)) view->setColumnWidth(col, width);
  }
  if (!stretch) return;
  // The header's length is the sum of all sections, so taking off the stretch column leaves what
  // the others occupy after the loop above has resized them.
  const int others = view->horizontalHeader()->length() - view->columnWidth(stretchCol);
  const int room = view->viewport()->width() - others;
  // The texts are measured only when the room is below the given width; otherwise StretchedWidth
  // does not look at them and 0 will do.
  const int width = StretchedWidth(stretchGiven, room, room < stretchGiven ? TextsWidth(view, stretchCol) : 0);
  if (width != view->columnWidth(stretchCol)) view->setColumnWidth(stretchCol, width);
}

// Keeps a view's columns to the rule of FitColumns (SetStretchColumn).
class ColumnStretcher : public QObject {
 public:
  // The view is the parent, so the helper goes when the view goes. The object name is how
  // SetStretchColumn and StretchColumnOf find it again.
  ColumnStretcher(QTableView* view, int col) : QObject(view), view_(view), col_(col) {
    setObjectName(QStringLiteral("columnStretcher"));
    given_ = view->columnWidth(col);
    view->viewport()->installEventFilter(this);
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
      // Widths set by Fit itself are not given widths. Recording them would make a column narrowed
      // for a small window stay narrow once the window grows.
      if (stretching_) return;
      if (col == col_) given_ = width;
      else if (!view_->isColumnHidden(col)) givenWidth_.insert(col, width);
      Later();
    });
    // The rows of its model, set before this is made.
    if (QAbstractItemModel* model = view->model()) {
      connect(model, &QAbstractItemModel::modelReset, this, &ColumnStretcher::Later);
      connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnStretcher::Later);
      connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnStretcher::Later);
      connect(model, &QAbstractItemModel::dataChanged, this, &ColumnStretcher::Later);
    }
    Fit();
  }
  int Column() const { return col_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sits on the viewport alone, so this resize means the room for columns changed.
    // The event is passed on, not consumed.
    if (event->type() == QEvent::Resize) Fit();
    return QObject::eventFilter(watched, event);
  }

 private:
  // Once the changes of one fill are all in.
  void Later() {
    if (pending_) return;
    pending_ = true;
    // A zero timer fires once control is back in the event loop, so a fill that sends hundreds of
    // signals costs one Fit. With this object as context, the call is dropped if the stretcher is
    // deleted first.
    QTimer::singleShot(0, this, [this] {
      pending_ = false;
      Fit();
    });
  }
  void Fit() {
    // Setting a width can show or hide a scroll bar and so resize the viewport, which would call
    // Fit again from within itself.
    if (!view_->model() || stretching_) return;
    stretching_ = true;
    FitColumns(view_, givenWidth_, col_, given_);
    stretching_ = false;
  }

  QTableView* view_;
  int col_;
  int given_ = 0;
  QHash<int, int> givenWidth_;  // the other columns' widths, as the window gave them
  bool pending_ = false;
  bool stretching_ = false;
};

[[noreturn]] void OutOfRange() {
  throw RuntimeError(kSubscriptOutOfRange, QStringLiteral("Subscript out of range"), QStringLiteral("Grid"));
}

// A cell's text read as a number; thousands separators are allowed.
std::optional<double> NumberOf(const QString& text) {
  // "1,234.5" gives 1234.5, while "12 kg" and blank text give nothing. Infinity and NaN are
  // refused too: NaN compares false with everything and would upset the ordering in CellLess.
  QString t = text.trimmed();
  t.remove(u',');
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double value = t.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Empty cells first, then numbers by value, then text.
bool CellLess(const QString& a, const QString& b) {
  // Ascending order is "", "9", "10", "abc". Two empty cells compare as equal, which keeps this a
  // strict ordering as std::stable_sort requires.
  if (a.isEmpty() || b.isEmpty()) return a.isEmpty() && !b.isEmpty();
  const auto na = NumberOf(a);
  const auto nb = NumberOf(b);
  if (na && nb) return *na < *nb;
  if (na || nb) return na.has_value();
  return QString::localeAwareCompare(a, b) < 0;
}

// The colour a cell was given, or an invalid colour.
QColor CellColor(const QTableWidgetItem* cell, int role) {
  if (!cell) return {};
  const QVariant value = cell->data(role);
  if (!value.isValid()) return {};
  const QBrush brush = value.value<QBrush>();
  // A brush without a style counts as no colour, since its colour() would otherwise read as black.
  return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

// Stops the grid's repainting while it is rebuilt and gives back the grid's own
// setting afterwards, not the state it inherits: an ancestor that is not repainting at
// the moment (a sub-window being maximised) must not leave the grid unpainted for good.
class RedrawPause {
 public:
  // WA_ForceUpdatesDisabled is set only when updates were switched off on this widget itself;
  // updatesEnabled() would also report an ancestor's pause.
  explicit RedrawPause(QWidget* grid)
      : grid_(grid), wasPaused_(grid->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
    grid_->setUpdatesEnabled(false);
  }
  ~RedrawPause() {
    if (!wasPaused_) grid_->setUpdatesEnabled(true);
  }

 private:
  QWidget* grid_;
  bool wasPaused_;
};

// Stops the current-cell slot while rows and columns are rebuilt.
class SyncGuard {
 public:
  // Puts back the former value instead of false, so a guard nested in another does not lift the
  // outer one early.
  explicit SyncGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~SyncGuard() { flag_ = old_; }
  SyncGuard(const SyncGuard&) = delete;
  SyncGuard& operator=(const SyncGuard&) = delete;

 private:
  bool& flag_;
  bool old_;
};

}  // namespace

// Draws fixed cells as headings and applies the column alignment, format and
// check-box kind; cells keep only text and their own colours.
class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const int row = index.row();
    const int col = index.column();
    // An alignment set on the cell itself wins over the column's and over the centring of
    // headings.
    const bool ownAlignment = index.data(Qt::TextAlignmentRole).isValid();
    if (grid_->IsFixed(row, col)) {
      if (!index.data(Qt::BackgroundRole).isValid()) option->backgroundBrush = grid_->palette().button();
      if (!index.data(Qt::ForegroundRole).isValid())
        option->palette.setBrush(QPalette::Text, grid_->palette().buttonText());
      option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
      if (!ownAlignment) option->displayAlignment = Qt::AlignCenter;
      // Leaves before the check box and the number format, so a heading's text is drawn as it
      // stands.
      return;
    }
    if (!ownAlignment) {
      const auto it = grid_->colAlignment_.constFind(col);
      if (it != grid_->colAlignment_.constEnd()) option->displayAlignment = *it;
    }
    if (grid_->colCheckBox_.contains(col)) {
      option->features |= QStyleOptionViewItem::HasCheckIndicator;
      option->checkState = option->text == kTicked ? Qt::Checked : Qt::Unchecked;
      // Only the drawing option is emptied, so that "-1" or "0" does not appear beside the box;
      // the cell keeps its text.
      option->text.clear();
      return;
    }
    const auto format = grid_->colFormat_.constFind(col);
    // Formatting happens here alone: TextMatrix, FindRow and Sort work on the unformatted text.
    if (format != grid_->colFormat_.constEnd()) option->text = Grid::FormatText(option->text, *format);
  }

 private:
  Grid* grid_;
};

// Qt's own headers are hidden because the fixed cells serve as headings. The horizontal header
// still does the work of holding the column widths and reporting their changes.
Grid::Grid(QWidget* parent) : QTableWidget(2, 2, parent) {
  setItemDelegate(new GridDelegate(this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // Without this Qt would hold sections to its own minimum, and a column could not be closed to
  // width 0.
  horizontalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setMinimumSectionSize(0);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectItems);
  setEditTriggers(NoEditTriggers);
  // SetTopRow depends on per-item scrolling, where the scroll bar counts rows and not pixels.
  setVerticalScrollMode(ScrollPerItem);
  setHorizontalScrollMode(ScrollPerPixel);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  connect(this, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int, int) { OnCurrentCellChanged(row, col); });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
    // Resizes made by FitColumns are passed over; all others, such as SetColWidth, record the
    // width as given and leave the stretch column to take up the difference.
    if (stretching_) return;
    if (col != stretchCol_ && !isColumnHidden(col)) givenWidth_.insert(col, width);
    if (col != stretchCol_) FitStretchCol();
  });
  // Texts written cell by cell: the columns are fitted again once they are in.
  connect(model(), &QAbstractItemModel::dataChanged, this, [this] {
    if (stretchPending_) return;
    stretchPending_ = true;
    QTimer::singleShot(0, this, [this] {
      stretchPending_ = false;
      FitStretchCol();
    });
  });
  // No notification: nothing can be connected to the signal while the grid is being constructed.
  ApplyCurrent(1, 1, false);
}

void Grid::CheckRow(int row) const {
  if (row < 0 || row >= rowCount()) OutOfRange();
}

void Grid::CheckCol(int col) const {
  if (col < 0 || col >= columnCount()) OutOfRange();
}

// Creates the item on demand for settings that need one, such as a picture or a colour. setItem
// hands its ownership to the table.
QTableWidgetItem* Grid::CellItem(int row, int col) {
  QTableWidgetItem* cell = item(row, col);
  if (!cell) {
    cell = new QTableWidgetItem;
    setItem(row, col, cell);
  }
  return cell;
}

// The one place where the grid moves its own position and Qt's together. The guard keeps
// OnCurrentCellChanged from reporting the move, so RowColChange comes at most once, and only after
// both agree. A negative row or column means no current cell.
void Grid::ApplyCurrent(int row, int col, bool notify) {
  const bool changed = row != row_ || col != col_;
  row_ = row;
  col_ = col;
  {
    SyncGuard guard(syncing_);
    if (row >= 0 && col >= 0)
      setCurrentCell(row, col);
    else
      setCurrentIndex(QModelIndex());
  }
  if (notify && changed) emit RowColChange();
}

// After rows or columns changed: the same cell index when it still exists, else the
// nearest one; the first non-fixed cell when there was none.
void Grid::ClampCurrent() {
  // With 5 rows, 1 of them fixed: 7 becomes 4, 3 stays 3, and -1 becomes 1. With all rows fixed,
  // -1 becomes the last row; with no rows the result is -1.
  const auto clamp = [](int value, int count, int fixed) {
    if (count == 0) return -1;
    if (value < 0) return count > fixed ? fixed : count - 1;
    return std::min(value, count - 1);
  };
  const int row = clamp(row_, rowCount(), fixedRows_);
  const int col = clamp(col_, columnCount(), fixedCols_);
  // Qt's own current cell is compared as well, because inserting or removing rows moves it while
  // the slot is silenced. If only Qt's cell differs, it is put back and no signal is sent.
  if (row != row_ || col != col_ || row != currentRow() || col != currentColumn()) ApplyCurrent(row, col, true);
}

void Grid::OnCurrentCellChanged(int row, int col) {
  // Qt reports -1 when it loses its current cell; the remembered position is kept then, and
  // ClampCurrent settles it after a rebuild.
  if (syncing_ || row < 0 || col < 0 || (row == row_ && col == col_)) return;
  row_ = row;
  col_ = col;
  emit RowColChange();
}

void Grid::SetRows(int rows) {
  if (rows < 0) OutOfRange();
  {
    SyncGuard guard(syncing_);
    // Lowered before the rows go, so nothing called during the change meets more fixed rows than
    // rows.
    fixedRows_ = std::min(fixedRows_, rows);
    setRowCount(rows);
  }
  ClampCurrent();
}

void Grid::SetCols(int cols) {
  if (cols < 0) OutOfRange();
  {
    SyncGuard guard(syncing_);
    fixedCols_ = std::min(fixedCols_, cols);
    setColumnCount(cols);
  }
  // Pruning comes before fitting, which reads the saved widths, and both come before the current
  // cell is settled, which may run a handler of RowColChange.
  PruneColumnState();
  FitStretchCol();
  ClampCurrent();
}

// Column settings of columns that no longer exist are dropped.
void Grid::PruneColumnState() {
  // Without this, a column added later under the same number would inherit the format, width or
  // check box of the one removed.
  const int cols = columnCount();
  const auto pruneKeys = [cols](auto& byColumn) {
    for (auto it = byColumn.begin(); it != byColumn.end();) {
      if (it.key() >= cols)
        it = byColumn.erase(it);
      else
        ++it;
    }
  };
  pruneKeys(colAlignment_);
  pruneKeys(hiddenWidth_);
  pruneKeys(colFormat_);
  pruneKeys(colSample_);
  pruneKeys(givenWidth_);
  colCheckBox_.removeIf([cols](int col) { return col >= cols; });
  wholeCols_.removeIf([cols](int col) { return col >= cols; });
  // The stretch column's number is kept and only its width forgotten, so it stretches again if the
  // column comes back, starting from the width it has then.
  if (stretchCol_ >= cols) stretchWidth_ = -1;
}

void Grid::SetFixedRows(int rows) {
  if (rows < 0 || rows > rowCount()) OutOfRange();
  fixedRows_ = rows;
  // A current cell caught in rows that are now fixed moves to the first free row. If every row is
  // fixed it stays where it is.
  if (row_ >= 0 && row_ < fixedRows_ && rowCount() > fixedRows_) ApplyCurrent(fixedRows_, col_, true);
  viewport()->update();
}

void Grid::SetFixedCols(int cols) {
  if (cols < 0 || cols > columnCount()) OutOfRange();
  fixedCols_ = cols;
  if (col_ >= 0 && col_ < fixedCols_ && columnCount() > fixedCols_) ApplyCurrent(row_, fixedCols_, true);
  viewport()->update();
}

void Grid::SetRow(int row) {
  CheckRow(row);
  ApplyCurrent(row, col_, true);
}

void Grid::SetCol(int col) {
  CheckCol(col);
  ApplyCurrent(row_, col, true);
}

void Grid::SetRowCol(int row, int col) {
  // Both indexes are checked before anything moves, so a bad column leaves the row unchanged.
  // Moving both at once sends one RowColChange where SetRow followed by SetCol could send two.
  CheckRow(row);
  CheckCol(col);
  ApplyCurrent(row, col, true);
}

QString Grid::Text() const {
  // Reading without a current cell gives an empty text, whereas SetText raises the subscript
  // error.
  if (row_ < 0 || col_ < 0) return {};
  return TextMatrix(row_, col_);
}

void Grid::SetText(const QString& text) {
  if (row_ < 0 || col_ < 0) OutOfRange();
  SetTextMatrix(row_, col_, text);
}

QString Grid::TextMatrix(int row, int col) const {
  CheckRow(row);
  CheckCol(col);
  const QTableWidgetItem* cell = item(row, col);
  return cell ? cell->text() : QString();
}

void Grid::SetTextMatrix(int row, int col, const QString& text) {
  CheckRow(row);
  CheckCol(col);
  QTableWidgetItem* cell = item(row, col);
  if (cell)
    cell->setText(text);
  else if (!text.isEmpty())
    setItem(row, col, new QTableWidgetItem(text));
  // Row 0 holds the headings when there are fixed rows, so a longer heading widens its column at
  // once.
  if (row == 0 && fixedRows_ > 0) FitColWidth(col);
}

void Grid::SetCellPicture(int row, int col, const QIcon& picture) {
  CheckRow(row);
  CheckCol(col);
  CellItem(row, col)->setIcon(picture);
}

void Grid::AddItem(const QString& text, int index) {
  // A negative index appends, as does one equal to the row count; anything higher raises an error.
  const int at = index < 0 ? rowCount() : index;
  if (at > rowCount()) OutOfRange();
  {
    SyncGuard guard(syncing_);
    insertRow(at);
    const QStringList parts = text.split(u'\t');
    // Tabs separate the cells and surplus parts are dropped: "A\tB\tC" in a grid of two columns
    // fills A and B.
    const int count = std::min<int>(parts.size(), columnCount());
    for (int c = 0; c < count; ++c) {
      if (!parts[c].isEmpty()) setItem(at, c, new QTableWidgetItem(parts[c]));
    }
  }
  // The current row keeps its number, not its content: with row 3 current, a row inserted at 1
  // leaves row 3 current, now showing what was in row 2.
  ClampCurrent();
}

void Grid::RemoveItem(int index) {
  CheckRow(index);
  {
    SyncGuard guard(syncing_);
    removeRow(index);
    // Without this the first data row would move up into the fixed area and turn into a heading.
    if (index < fixedRows_) --fixedRows_;
  }
  ClampCurrent();
}

// Takes the heading texts too, as they are cells like the rest; row and column counts and the
// column settings remain.
void Grid::Clear() { clearContents(); }

int Grid::ColWidth(int col) const {
  CheckCol(col);
  // Qt reports 0 for a hidden column, so the answer is the width the column will have when shown
  // again.
  if (isColumnHidden(col)) return hiddenWidth_.value(col, horizontalHeader()->defaultSectionSize());
  return columnWidth(col);
}

void Grid::SetColWidth(int col, int width) {
  CheckCol(col);
  if (width < 0) width = horizontalHeader()->defaultSectionSize();
  // With 80 needed, 50 becomes 80 and 120 stays 120. A width of 0 is exempt and closes the column;
  // a negative one has already become the default width.
  if (width > 0) width = std::max(width, NeededColWidth(col));
  if (isColumnHidden(col)) hiddenWidth_.insert(col, width);
  if (col == stretchCol_) stretchWidth_ = width;
  setColumnWidth(col, width);
  // The resize handler does not refit for the stretch column itself, so this call has to. For
  // another column the handler has done it already.
  if (col == stretchCol_) FitStretchCol();
}

void Grid::SetStretchCol(int col) {
  // The column is not checked against the count, so it may be named before it exists;
  // FitStretchCol passes over it until then.
  stretchCol_ = col < 0 ? -1 : col;
  stretchWidth_ = -1;
  FitStretchCol();
}

void Grid::SetColWhole(int col) {
  CheckCol(col);
  wholeCols_.insert(col);
  FitStretchCol();
}

void Grid::FitStretchCol() {
  if (stretching_) return;
  const bool stretch = stretchCol_ >= 0 && stretchCol_ < columnCount() && !isColumnHidden(stretchCol_);
  // -1 stands for no width given yet; the column's present width is taken before the first fit
  // changes it.
  if (stretch && stretchWidth_ < 0) stretchWidth_ = columnWidth(stretchCol_);
  // While this is set, the resize handler records nothing, and a resize event caused by the fit
  // does not start another.
  stretching_ = true;
  FitColumns(this, givenWidth_, stretch ? stretchCol_ : -1, stretchWidth_, wholeCols_);
  stretching_ = false;
}

void Grid::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  FitStretchCol();
}

void Grid::SetColSample(int col, const QString& sample) {
  CheckCol(col);
  colSample_.insert(col, sample);
  FitColWidth(col);
}

// The largest need wins. A heading 60 pixels wide needs 76 and a sample of 90 needs 102, so the
// answer is 102; if the column is whole and its longest cell measures 110, it is 122. A column
// with none of these needs 0.
int Grid::NeededColWidth(int col) const {
  CheckCol(col);
  // Room for the cell's margins and focus frame, and for the header's sort mark.
  constexpr int kCellPadding = 12;
  constexpr int kHeadingPadding = 16;
  int needed = 0;
  const auto heading = [&](const QString& text, const QFontMetrics& metrics) {
    if (!text.isEmpty()) needed = std::max(needed, metrics.horizontalAdvance(text) + kHeadingPadding);
  };
  if (fixedRows_ > 0 && rowCount() > 0) heading(TextMatrix(0, col), fontMetrics());
  if (const QTableWidgetItem* header = horizontalHeaderItem(col)) heading(header->text(), horizontalHeader()->fontMetrics());
  const QString sample = colSample_.value(col);
  if (!sample.isEmpty()) needed = std::max(needed, fontMetrics().horizontalAdvance(sample) + kCellPadding);
  if (wholeCols_.contains(col))
    for (int row = fixedRows_; row < rowCount(); ++row)
      if (const QTableWidgetItem* cell = item(row, col))
        needed = std::max(needed, fontMetrics().horizontalAdvance(cell->text()) + kCellPadding);
  return needed;
}

void Grid::FitColWidth(int col) {
  // The width given, not the one a narrow grid leaves the column for now.
  const int width = isColumnHidden(col)                        ? ColWidth(col)
                    : col == stretchCol_ && stretchWidth_ >= 0 ? stretchWidth_
                                                               : givenWidth_.value(col, columnWidth(col));
  // Only widens, and leaves a column closed to width 0 closed. SetColWidth raises the width to
  // what is needed.
  if (width > 0 && width < NeededColWidth(col)) SetColWidth(col, width);
}

void Grid::SetColHidden(int col, bool hidden) {
  CheckCol(col);
  // Hiding a hidden column again must stop here, or the width saved for showing it could be
  // overwritten with that of a hidden column.
  if (hidden == isColumnHidden(col)) return;
  if (hidden) {
    // Saved before hiding, while the width can still be read, and from the given width first, so
    // that a column narrowed for lack of room comes back at its full width.
    hiddenWidth_.insert(col, givenWidth_.value(col, columnWidth(col)));
    setColumnHidden(col, true);
  } else {
    const int width = hiddenWidth_.take(col);
    setColumnHidden(col, false);
    setColumnWidth(col, width);
  }
  FitStretchCol();
}

void Grid::SetRowHeight(int row, int height) {
  CheckRow(row);
  setRowHeight(row, height < 0 ? verticalHeader()->defaultSectionSize() : height);
  // minimumSizeHint adds the heights of the fixed rows, so the layout has to ask for it again.
  if (minimumRows_ > 0 && row < fixedRows_) updateGeometry();
}

Qt::Alignment Grid::ColAlignment(int col) const {
  CheckCol(col);
  return colAlignment_.value(col, Qt::AlignLeft | Qt::AlignVCenter);
}

void Grid::SetColAlignment(int col, Qt::Alignment alignment) {
  CheckCol(col);
  // A purely horizontal alignment such as AlignRight is completed with vertical centring.
  if (!(alignment & Qt::AlignVertical_Mask)) alignment |= Qt::AlignVCenter;
  colAlignment_.insert(col, alignment);
  viewport()->update();
}

QColor Grid::CellBackColor(int row, int col) const {
  CheckRow(row);
  CheckCol(col);
  return CellColor(item(row, col), Qt::BackgroundRole);
}

void Grid::SetCellBackColor(int row, int col, const QColor& color) {
  CheckRow(row);
  CheckCol(col);
  // An invalid colour takes the cell's own colour away, and creates no item for a cell that has
  // none.
  if (!color.isValid()) {
    if (QTableWidgetItem* cell = item(row, col)) cell->setData(Qt::BackgroundRole, QVariant());
    return;
  }
  CellItem(row, col)->setBackground(color);
}

QColor Grid::CellForeColor(int row, int col) const {
  CheckRow(row);
  CheckCol(col);
  return CellColor(item(row, col), Qt::ForegroundRole);
}

void Grid::SetCellForeColor(int row, int col, const QColor& color) {
  CheckRow(row);
  CheckCol(col);
  if (!color.isValid()) {
    if (QTableWidgetItem* cell = item(row, col)) cell->setData(Qt::ForegroundRole, QVariant());
    return;
  }
  CellItem(row, col)->setForeground(color);
}

void Grid::SetRowBackColor(int row, const QColor& color) {
  CheckRow(row);
  for (int c = 0; c < columnCount(); ++c) SetCellBackColor(row, c, color);
}

void Grid::SetRowForeColor(int row, const QColor& color) {
  CheckRow(row);
  for (int c = 0; c < columnCount(); ++c) SetCellForeColor(row, c, color);
}

int Grid::TopRow() const {
  const int row = rowAt(0);
  // rowAt gives -1 when no row lies at the top edge, as in an empty grid; the answer is then 0.
  return row < 0 ? 0 : row;
}

void Grid::SetTopRow(int row) {
  CheckRow(row);
  // Qt puts off its layout after rows change. Doing it now brings the scroll bar's range up to
  // date; otherwise the value set below could be cut to the old range.
  executeDelayedItemsLayout();
  updateGeometries();
  verticalScrollBar()->setValue(row);  // per-item scrolling: the value is the top row
}

void Grid::ShowCell(int row, int col) {
  CheckRow(row);
  CheckCol(col);
  scrollTo(model()->index(row, col), EnsureVisible);
}

void Grid::SetEditable(bool editable) {
  editable_ = editable;
  setEditTriggers(editable ? (DoubleClicked | EditKeyPressed | AnyKeyPressed) : NoEditTriggers);
}

bool Grid::EditCell(int row, int col) {
  CheckRow(row);
  CheckCol(col);
  // Refuses before the current cell moves, so a failed call leaves the position as it was.
  if (!editable_ || IsFixed(row, col)) return false;
  ApplyCurrent(row, col, true);
  // AllEditTriggers makes Qt open the editor whatever triggers are set. The call goes through
  // Grid::edit, which notes the cell for AfterEdit.
  return edit(currentIndex(), AllEditTriggers, nullptr);
}

void Grid::Sort(int col, Qt::SortOrder order) {
  CheckCol(col);
  const int first = fixedRows_;
  const int rows = rowCount();
  const int cols = columnCount();
  sortCol_ = col;
  sortOrder_ = order;
  if (rows - first > 1) {
    std::vector<std::vector<QTableWidgetItem*>> lines(rows - first);
    {
      SyncGuard guard(syncing_);
      const RedrawPause pause(this);
      for (int r = first; r < rows; ++r) {
        auto& line = lines[r - first];
        line.resize(cols);
        // takeItem gives the items to this code until setItem returns them to the table. Whole
        // lines move, fixed columns included, so each row keeps its colours and pictures.
        for (int c = 0; c < cols; ++c) line[c] = takeItem(r, c);
      }
      const auto key = [col](const std::vector<QTableWidgetItem*>& line) {
        return line[col] ? line[col]->text() : QString();
      };
      std::stable_sort(lines.begin(), lines.end(), [&](const auto& a, const auto& b) {
        // Descending swaps the operands instead of negating the result, which keeps the comparison
        // strict and lets equal rows stay in their order. Empty cells then come last.
        return order == Qt::AscendingOrder ? CellLess(key(a), key(b)) : CellLess(key(b), key(a));
      });
      for (int r = first; r < rows; ++r) {
        const auto& line = lines[r - first];
        for (int c = 0; c < cols; ++c) {
          if (line[c]) setItem(r, c, line[c]);
        }
      }
    }
    ClampCurrent();
  }
  // Sent even when there were too few rows to reorder, because the sort column and direction have
  // been recorded all the same.
  emit AfterSort(col, order);
}

void Grid::SetMinimumRows(int rows) {
  minimumRows_ = std::max(rows, 0);
  updateGeometry();
}

QSize Grid::minimumSizeHint() const {
  QSize size = QTableWidget::minimumSizeHint();
  if (minimumRows_ == 0) return size;
  // With a frame of 1, a scroll bar of 16, one fixed row of 24, and 3 minimum rows of 30, the
  // height is 2 + 16 + 24 + 90 = 132. Qt's own hint still applies when it is larger.
  int height = 2 * frameWidth() + horizontalScrollBar()->sizeHint().height();
  for (int row = 0; row < std::min(fixedRows_, rowCount()); ++row) height += rowHeight(row);
  height += minimumRows_ * verticalHeader()->defaultSectionSize();
  size.setHeight(std::max(size.height(), height));
  return size;
}

void Grid::SetColFormat(int col, const QString& pattern) {
  CheckCol(col);
  if (pattern.isEmpty())
    colFormat_.remove(col);
  else
    colFormat_.insert(col, pattern);
  viewport()->update();
}

void Grid::SetColCheckBox(int col, bool checkBox) {
  CheckCol(col);
  if (checkBox)
    colCheckBox_.insert(col);
  else
    colCheckBox_.remove(col);
  viewport()->update();
}

int Grid::FindRow(const QString& text, int col, int startRow, bool caseSensitive, bool fullMatch) const {
  CheckCol(col);
  const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // A negative start means the first row below the headings; 0 searches the headings too.
  for (int r = startRow < 0 ? fixedRows_ : startRow; r < rowCount(); ++r) {
    const QTableWidgetItem* cell = item(r, col);
    const QString cellText = cell ? cell->text() : QString();
    // Without fullMatch the cell only has to begin with the text, so "ab" finds "ABC" when case is
    // ignored. An empty text then matches the first row searched.
    if (fullMatch ? cellText.compare(text, cs) == 0 : cellText.startsWith(text, cs)) return r;
  }
  return -1;
}

// Replaces all cells but keeps the fixed rows and columns as a frame around the data. With 1 fixed
// row, 1 fixed column, 3 captions and 10 rows the grid becomes 11 by 4. Values beyond the captions
// are dropped, and empty ones get no item.
void Grid::BindRows(const QStringList& captions, const QVector<QVector<QVariant>>& rows) {
  {
    SyncGuard guard(syncing_);
    const RedrawPause pause(this);
    clearContents();
    setColumnCount(fixedCols_ + static_cast<int>(captions.size()));
    PruneColumnState();
    setRowCount(fixedRows_ + static_cast<int>(rows.size()));
    if (fixedRows_ > 0) {
      for (int c = 0; c < captions.size(); ++c) {
        if (!captions[c].isEmpty()) setItem(0, fixedCols_ + c, new QTableWidgetItem(captions[c]));
      }
    }
    for (int r = 0; r < rows.size(); ++r) {
      const auto& values = rows[r];
      const int count = std::min<int>(values.size(), captions.size());
      for (int c = 0; c < count; ++c) {
        QString text = ValueText(values[c]);
        if (!text.isEmpty()) setItem(fixedRows_ + r, fixedCols_ + c, new QTableWidgetItem(std::move(text)));
      }
    }
  }
  // Items placed by setItem directly have not gone through SetTextMatrix, so the headings' widths
  // are made up for here, once for the whole fill.
  for (int c = 0; c < columnCount(); ++c) FitColWidth(c);
  FitStretchCol();
  // The first data cell becomes current; without data rows the last heading row does, and -1
  // results when there are no rows at all.
  const int row = rowCount() > fixedRows_ ? fixedRows_ : rowCount() - 1;
  const int col = columnCount() > fixedCols_ ? fixedCols_ : columnCount() - 1;
  ApplyCurrent(row, col, true);
}

QString Grid::ValueText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      // Gives the fewest digits that read back as the same number, without an exponent: 0.1 stays
      // "0.1" and a million is "1000000".
      return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
      // Binary values have no text to show, so their cells stay empty.
      return {};
    default:
      return value.toString();
  }
}

QString Grid::FormatText(const QString& text, const QString& pattern) {
  const auto number = NumberOf(text);
  if (!number || pattern.isEmpty()) return text;
  const qsizetype dot = pattern.indexOf(u'.');
  const QString intPattern = dot < 0 ? pattern : pattern.left(dot);
  const QString fracPattern = dot < 0 ? QString() : pattern.mid(dot + 1);
  // "#" and "0" both allow a decimal, and only "0" demands one. With "#,##0.0#" the value 1234.5
  // is fixed as "1234.50", loses the optional zero and ends as "1,234.5".
  const int fracMax = static_cast<int>(fracPattern.count(u'#') + fracPattern.count(u'0'));
  const int fracMin = static_cast<int>(fracPattern.count(u'0'));
  // Counts the integer digits that must stay: "#.##" has none, so 0.5 becomes ".5", while "0.##"
  // gives "0.5".
  const int intMin = static_cast<int>(intPattern.count(u'0'));

  const QString fixed = QString::number(std::abs(*number), 'f', fracMax);
  const qsizetype point = fixed.indexOf(u'.');
  QString intDigits = point < 0 ? fixed : fixed.left(point);
  QString fracDigits = point < 0 ? QString() : fixed.mid(point + 1);
  while (fracDigits.size() > fracMin && fracDigits.endsWith(u'0')) fracDigits.chop(1);
  while (intDigits.size() > intMin && intDigits.startsWith(u'0')) intDigits.remove(0, 1);
  if (intPattern.contains(u',')) {
    // Works from the right so that earlier positions stay valid: 1234567 gets a comma at 4, then
    // at 1, giving "1,234,567".
    for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3) intDigits.insert(i, u',');
  }
  QString out = intDigits;
  if (!fracDigits.isEmpty()) out += u'.' + fracDigits;
  // The sign depends on the rounded digits: -0.004 with two decimals shows as "0.00", not "-0.00".
  const bool nonZero = std::any_of(out.cbegin(), out.cend(), [](QChar ch) { return ch.isDigit() && ch != u'0'; });
  if (*number < 0 && nonZero) out.prepend(u'-');
  return out;
}

QModelIndex Grid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  const QModelIndex next = QTableWidget::moveCursor(cursorAction, modifiers);
  // Keys that would land on a fixed cell are led to the nearest free cell, past hidden columns; if
  // there is none, the current cell stays.
  if (!next.isValid() || !IsFixed(next.row(), next.column())) return next;
  const int row = std::max(next.row(), fixedRows_);
  int col = std::max(next.column(), fixedCols_);
  while (col < columnCount() && isColumnHidden(col)) ++col;
  if (row >= rowCount() || col >= columnCount()) return currentIndex();
  return model()->index(row, col);
}

bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Every way of opening an editor passes here, so fixed cells and check-box columns are closed to
  // typing whatever the trigger.
  if (!editable_ || !index.isValid() || IsFixed(index.row(), index.column()) || colCheckBox_.contains(index.column()))
    return false;
  const bool started = QTableWidget::edit(index, trigger, event);
  if (started) editing_ = index;
  return started;
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const QPersistentModelIndex edited = editing_;
  // Cleared before the base call, which may open the next cell's editor at once (Tab) and so set
  // editing_ anew through edit.
  editing_ = QPersistentModelIndex();
  QTableWidget::closeEditor(editor, hint);
  // Escape closes with RevertModelCache and reports no edit. The persistent index turns invalid if
  // the row was removed meanwhile.
  if (edited.isValid() && hint != QAbstractItemDelegate::RevertModelCache)
    emit AfterEdit(edited.row(), edited.column());
}

void Grid::mousePressEvent(QMouseEvent* event) {
  // Remembers button and cell for the release, where it is decided whether this was a click.
  pressInside_ = event->button() == Qt::LeftButton;
  pressed_ = indexAt(event->position().toPoint());
  if (pressed_.isValid() && IsFixed(pressed_.row(), pressed_.column())) {
    // Fixed cells never become current.
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTableWidget::mousePressEvent(event);
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QModelIndex at = indexAt(pos);
  const QModelIndex pressed = pressed_;
  const bool onFixed = pressed.isValid() && IsFixed(pressed.row(), pressed.column());
  if (onFixed)
    event->accept();
  else
    QTableWidget::mouseReleaseEvent(event);
  if (!pressInside_ || event->button() != Qt::LeftButton) return;
  pressInside_ = false;
  // A release outside the viewport cancels the click. Inside it Click is sent even if the cell
  // differs from the one pressed; sorting and ticking require the same cell.
  if (!viewport()->rect().contains(pos)) return;
  if (at.isValid() && at == pressed) {
    const int row = at.row();
    const int col = at.column();
    if (onFixed && userSort_ && row < fixedRows_ && col >= fixedCols_) {
      // The first click on a heading sorts ascending, and further clicks on the same one
      // alternate.
      Sort(col, sortCol_ == col && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else if (!onFixed && editable_ && colCheckBox_.contains(col)) {
      // The tick is stored before AfterEdit, and Click follows last, so both handlers read the new
      // value.
      SetTextMatrix(row, col, TextMatrix(row, col) == kTicked ? kUnticked : kTicked);
      emit AfterEdit(row, col);
    }
  }
  emit Click();
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableWidget::mouseDoubleClickEvent(event);
  pressInside_ = false;  // the release that follows is not another click
  emit DblClick();
}

void Grid::keyPressEvent(QKeyEvent* event) {
  // Sent before the base class acts, so a handler still sees the cell the key was pressed in.
  emit KeyDownEvent(event->key(), event->modifiers());
  QTableWidget::keyPressEvent(event);
}

void Grid::keyReleaseEvent(QKeyEvent* event) {
  emit KeyUpEvent(event->key(), event->modifiers());
  QTableWidget::keyReleaseEvent(event);
}

// Given 200: room 300 yields 300. With room 150, texts of 120 yield 150, while texts of 180 yield
// 180 and the view scrolls; texts of 250 yield no more than the 200 given.
int StretchedWidth(int given, int room, int texts) {
  // The room left, at least the width given; where that would scroll sideways, as
  // little of it as the texts need.
  if (room >= given) return room;
  return std::max(room, std::min(given, texts));
}

void SetStretchColumn(QTableView* view, int col) {
  if (auto* grid = qobject_cast<Grid*>(view)) {
    grid->SetStretchCol(col);
    return;
  }
  // An earlier helper goes first, so two never resize the same view against each other. A negative
  // column therefore just ends the stretching.
  delete view->findChild<ColumnStretcher*>(QStringLiteral("columnStretcher"), Qt::FindDirectChildrenOnly);
  if (col >= 0) new ColumnStretcher(view, col);
}

int StretchColumnOf(const QTableView* view) {
  if (const auto* grid = qobject_cast<const Grid*>(view)) return grid->StretchCol();
  const auto* stretcher =
      view->findChild<ColumnStretcher*>(QStringLiteral("columnStretcher"), Qt::FindDirectChildrenOnly);
  return stretcher ? stretcher->Column() : -1;
}

}  // namespace platform

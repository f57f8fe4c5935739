#pragma once

// The grid the windows use: a QTableWidget with the flex-grid calls. Fixed rows and
// columns are ordinary rows and columns inside Rows()/Cols(), drawn as headings and
// never current by mouse or keyboard, so TextMatrix(0, c) is the caption of column c.
// Cells are created lazily; a cell never written has empty text and no colours.
// Indexes out of range raise RuntimeError (381, "Subscript out of range").

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QStringList>
#include <QTableWidget>
#include <QVariant>
#include <QVector>

namespace platform {

// Sizes of the old forms are in twips; 15 twips make a pixel at 96 dpi.
constexpr int TwipsToPixels(int twips) { return twips / 15; }

class Grid : public QTableWidget {
  Q_OBJECT

 public:
  // A new grid has 2 rows, 2 columns, one fixed row and one fixed column, and the
  // current cell (1, 1), like the control it replaces.
  explicit Grid(QWidget* parent = nullptr);
  using QTableWidget::edit;

  int Rows() const { return rowCount(); }
  void SetRows(int rows);  // keeps the text of the rows that remain; FixedRows shrinks with it
  int Cols() const { return columnCount(); }
  void SetCols(int cols);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int rows);  // 0..Rows()
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int cols);  // 0..Cols()

  // The current cell; may be set to any cell, fixed ones included. -1 when the grid
  // has no rows (columns).
  int Row() const { return row_; }
  void SetRow(int row);
  int Col() const { return col_; }
  void SetCol(int col);
  void SetRowCol(int row, int col);  // one RowColChange for both
  QString Text() const;              // text of the current cell
  void SetText(const QString& text);

  QString TextMatrix(int row, int col) const;
  void SetTextMatrix(int row, int col, const QString& text);

  // Adds a row whose cells from column 0 take the tab-separated parts of text, at the
  // end or before row index (0..Rows()).
  void AddItem(const QString& text, int index = -1);
  void RemoveItem(int index);
  // Empties the text and colours of every cell, fixed cells included; the size stays.
  void Clear();

  // Widths and heights are in pixels. A hidden column keeps its width. A column is
  // never narrower than its heading (the text of its fixed row 0 or of the header
  // view) and the sample text it was given need to show whole; a width of 0 keeps a
  // column out of sight.
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  // What the column holds at its widest, e.g. kBarcodeSample or kAmountSample.
  void SetColSample(int col, const QString& sample);
  // The least width that shows the column's heading and sample whole (and its texts,
  // for a column set whole).
  int NeededColWidth(int col) const;
  static inline const QString kBarcodeSample = QStringLiteral("0000000000000");  // EAN-13
  static inline const QString kAmountSample = QStringLiteral("999,999,999,999");
  // The largest amount the money columns store (15 integer digits), for the columns and
  // boxes that must show any total whole.
  static inline const QString kStoredAmountSample = QStringLiteral("999,999,999,999,999");
  // The column that takes the width the other columns leave (a column of names),
  // whenever the grid has that column: it widens with the grid and is never narrower
  // than the width it was given, except where that would scroll the grid sideways while
  // its texts need less; -1 (the default) for none. Where the columns at the widths
  // they were given (the names with what their texts need) would not fit, every other
  // column too keeps no more of its width than its heading, sample and texts need; the
  // columns get their widths back when the room is there. A grid not shown keeps them.
  int StretchCol() const { return stretchCol_; }
  void SetStretchCol(int col);
  // A column whose texts always show whole (prices and totals that may run to
  // kStoredAmountSample): wider than the width it was given while a text needs it.
  void SetColWhole(int col);
  bool ColHidden(int col) const { return isColumnHidden(col); }
  void SetColHidden(int col, bool hidden);
  int RowHeight(int row) const { return rowHeight(row); }
  void SetRowHeight(int row, int height);
  Qt::Alignment ColAlignment(int col) const;
  void SetColAlignment(int col, Qt::Alignment alignment);  // the non-fixed cells of the column

  // Colours of one cell; an invalid colour means the grid's own colour.
  QColor CellBackColor(int row, int col) const;
  void SetCellBackColor(int row, int col, const QColor& color);
  QColor CellForeColor(int row, int col) const;
  void SetCellForeColor(int row, int col, const QColor& color);
  void SetRowBackColor(int row, const QColor& color);
  void SetRowForeColor(int row, const QColor& color);

  // A picture shown in the cell, beside its text (none for a null icon).
  void SetCellPicture(int row, int col, const QIcon& picture);

  // The first row scrolled into view, and scrolling a row to the top.
  int TopRow() const;
  void SetTopRow(int row);

  // Editable grids let the user type into the non-fixed cells; AfterEdit follows.
  bool Editable() const { return editable_; }
  void SetEditable(bool editable);
  // Makes the cell current and opens its editor; false when the cell cannot be edited.
  bool EditCell(int row, int col);

  // Stops repainting while a window fills the grid.
  void SetRedraw(bool redraw) { setUpdatesEnabled(redraw); }

  // The grid asks for room for its fixed rows and this many rows of the default height
  // below them (and a horizontal scroll bar), so a layout never squeezes it below a
  // few readable rows; 0 (the default): the scroll area's own least size.
  void SetMinimumRows(int rows);
  QSize minimumSizeHint() const override;

  // User sorting: a click on a fixed-row cell of a non-fixed column sorts the rows
  // below the fixed rows by that column (again: the other way) and raises AfterSort.
  bool UserSort() const { return userSort_; }
  void SetUserSort(bool enabled) { userSort_ = enabled; }
  // Sorts the non-fixed rows, whole rows with their colours; numbers (thousands
  // separators allowed) compare by value, other text as text, empty cells first.
  void Sort(int col, Qt::SortOrder order = Qt::AscendingOrder);

  // A display pattern of a column such as "#,###" or "#,##0.00": cells holding numbers
  // are shown with it (the stored text does not change); empty pattern: as stored.
  QString ColFormat(int col) const { return colFormat_.value(col); }
  void SetColFormat(int col, const QString& pattern);
  // A check-box column shows a box ticked when the text is "-1"; a click toggles the
  // text between "-1" and "0" when the grid is editable, then AfterEdit follows.
  bool ColCheckBox(int col) const { return colCheckBox_.contains(col); }
  void SetColCheckBox(int col, bool checkBox);

  // Scrolls as little as needed to show the cell.
  void ShowCell(int row, int col);

  // The first row from startRow (default: the first non-fixed row) whose cell in col
  // has the text, or -1.
  int FindRow(const QString& text, int col, int startRow = -1, bool caseSensitive = true,
              bool fullMatch = true) const;

  // Fills the grid from rows of values: Cols = FixedCols + captions, Rows = FixedRows +
  // rows; captions go to row 0 (when there is a fixed row), values from row FixedRows
  // and column FixedCols. NULL shows as empty text. The grid keeps its own copy.
  void BindRows(const QStringList& captions, const QVector<QVector<QVariant>>& rows);

  // Text of a value as the grid shows it (numbers without exponent, NULL empty).
  static QString ValueText(const QVariant& value);
  // A number text shown with a pattern as SetColFormat describes; other text unchanged.
  static QString FormatText(const QString& text, const QString& pattern);

 signals:
  void RowColChange();
  void Click();
  void DblClick();
  void KeyDownEvent(int key, Qt::KeyboardModifiers modifiers);
  void KeyUpEvent(int key, Qt::KeyboardModifiers modifiers);
  void AfterEdit(int row, int col);
  void AfterSort(int col, Qt::SortOrder order);

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class GridDelegate;
  bool IsFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
  void CheckRow(int row) const;
  void CheckCol(int col) const;
  QTableWidgetItem* CellItem(int row, int col);  // created on first write
  void ApplyCurrent(int row, int col, bool notify);
  void ClampCurrent();
  void PruneColumnState();
  void OnCurrentCellChanged(int row, int col);
  void FitColWidth(int col);  // widens the column to NeededColWidth
  void FitStretchCol();       // fits the columns to the room, the stretch column taking what is left

  int fixedRows_ = 1;
  int fixedCols_ = 1;
  int row_ = -1;
  int col_ = -1;
  bool editable_ = false;
  bool syncing_ = false;     // our own setCurrentCell: no second notification
  bool userSort_ = false;
  bool pressInside_ = false;
  int minimumRows_ = 0;
  int stretchCol_ = -1;
  int stretchWidth_ = -1;  // the width the stretch column was given; -1: the one it has
  bool stretching_ = false;
  bool stretchPending_ = false;  // a fit after texts written cell by cell
  QHash<int, int> givenWidth_;   // the width each column was given, by the window or the user
  QModelIndex pressed_;
  int sortCol_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  QPersistentModelIndex editing_;
  QHash<int, Qt::Alignment> colAlignment_;
  QHash<int, int> hiddenWidth_;
  QHash<int, QString> colFormat_;
  QHash<int, QString> colSample_;
  QSet<int> colCheckBox_;
  QSet<int> wholeCols_;
};

// The width of a column of names that takes the room the other columns leave: the
// width it was given, or more when there is more room; where there is less, as little
// of the given width as its texts need, and never less than the room.
int StretchedWidth(int given, int room, int texts);

// The same rules (the column of names and the other columns, as Grid::SetStretchCol
// says) for a list over a model (a QTableView that is no Grid): applied whenever the
// view or a column changes size and whenever its rows change; the widths given are
// the columns' widths when this is called, or widths set on them later. -1 ends it.
void SetStretchColumn(QTableView* view, int col);
// The column of names of a Grid (StretchCol) or of a view given one; -1 for none.
int StretchColumnOf(const QTableView* view);

}  // namespace platform

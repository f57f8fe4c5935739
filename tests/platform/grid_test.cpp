/*
 * Checks the Grid, a table of text cells whose row 0 holds the captions: cell operations, column
 * widths, colours, number patterns, sorting, editing and signals. Tests of the data alone fill a
 * grid through Captions and AddItem and compare texts, often the whole grid as one Dump. Tests on
 * ShownGrid start from 100 numbered rows on screen, send Qt mouse and key events through Click and
 * Key, and count the signals with a Spy. Row numbers include the caption row throughout, so the
 * first data row is 1.
 */
#include "platform/Grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <ctime>
#include <functional>

#include "platform/ErrObject.h"

using platform::Grid;

namespace {

// Records each emission of a signal with its arguments.
class Spy {
 public:
  // The argument types are deduced from the signal, so one class serves signals of different
  // shapes. context_ is the receiver, which ends the connection when the Spy goes and keeps the
  // lambda from running on a dead object.
  template <typename Sender, typename... Args>
  Spy(Sender* sender, void (Sender::*signal)(Args...)) {
    QObject::connect(sender, signal, &context_,
                     [this](Args... args) { calls_.append(QVariantList{QVariant::fromValue(args)...}); });
  }
  qsizetype count() const { return calls_.size(); }
  // Holds the arguments in the signal's own order. The index must be below count(), so tests
  // assert the count before they read an emission.
  const QVariantList& at(qsizetype i) const { return calls_.at(i); }
  void clear() { calls_.clear(); }

 private:
  QObject context_;
  QList<QVariantList> calls_;
};

// Every cell, "|" between cells, one line per row.
QString Dump(const Grid& g) {
  // Size shows as well as text: two rows of three empty cells read "||" twice, with a line break
  // between. Colours and hidden columns leave no trace here.
  QStringList lines;
  for (int r = 0; r < g.Rows(); ++r) {
    QStringList cells;
    for (int c = 0; c < g.Cols(); ++c) cells << g.TextMatrix(r, c);
    lines << cells.join(u'|');
  }
  return lines.join(u'\n');
}

// A grid of 3 columns with the caption row "#|نام|مبلغ" and no data rows.
void Captions(Grid& g) {
  // The size is set before the texts, because writing outside the grid raises an error. One row
  // replaces the two a new grid has, leaving the captions alone.
  g.SetCols(3);
  g.SetRows(1);
  g.SetTextMatrix(0, 0, QStringLiteral("#"));
  g.SetTextMatrix(0, 1, QStringLiteral("نام"));
  g.SetTextMatrix(0, 2, QStringLiteral("مبلغ"));
}

// Sends the events to the viewport at the middle of the cell, so the cell must be scrolled into
// view. The release carries no held button, as in a real click.
void Click(Grid& g, int row, int col, bool dbl = false) {
  const QPointF at = g.visualRect(g.model()->index(row, col)).center();
  const auto send = [&](QEvent::Type type) {
    QMouseEvent ev(type, at, g.viewport()->mapToGlobal(at), Qt::LeftButton,
                   type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &ev);
  };
  send(QEvent::MouseButtonPress);
  send(QEvent::MouseButtonRelease);
  // A double click arrives as a full click first and then a second press reported as
  // MouseButtonDblClick with its release.
  if (dbl) {
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
  }
}

// sendEvent delivers at once, so the effects handled directly are there when this returns.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(w, &release);
}

struct OperationCase {
  const char* name;
  std::function<void(Grid&)> run;
  const char* expected;
};

TEST(Grid, Operations) {
  const OperationCase cases[] = {
      {"add item splits at tabs, missing cells empty, extra parts dropped",
       [](Grid& g) {
         Captions(g);
         g.AddItem(QStringLiteral("1\tشیر\t12,500"));
         g.AddItem(QStringLiteral("2\tنان"));
         g.AddItem(QStringLiteral("3\t\t7\textra"));
       },
       "#|نام|مبلغ\n1|شیر|12,500\n2|نان|\n3||7"},
      {"add item at an index inserts before it",
       [](Grid& g) {
         Captions(g);
         g.AddItem(QStringLiteral("a"));
         g.AddItem(QStringLiteral("c"));
         // The index counts the caption row: "b" at 2 goes before "c", then "first" at 1 pushes
         // the other three down.
         g.AddItem(QStringLiteral("b"), 2);
         g.AddItem(QStringLiteral("first"), 1);
       },
       "#|نام|مبلغ\nfirst||\na||\nb||\nc||"},
      {"remove item closes the gap",
       [](Grid& g) {
         Captions(g);
         for (const char* t : {"1\tx", "2\ty", "3\tz"}) g.AddItem(QString::fromUtf8(t));
         // Row 2 is the item "2", since row 0 holds the captions.
         g.RemoveItem(2);
       },
       "#|نام|مبلغ\n1|x|\n3|z|"},
      {"rows shrink and grow keep the remaining text",
       [](Grid& g) {
         Captions(g);
         for (const char* t : {"1\tx\t5", "2\ty\t6", "3\tz\t7"}) g.AddItem(QString::fromUtf8(t));
         // Cutting to two rows drops the texts of rows 2 and 3 for good, so growing back to four
         // gives blank rows.
         g.SetRows(2);
         g.SetRows(4);
       },
       "#|نام|مبلغ\n1|x|5\n||\n||"},
      {"cols shrink and grow keep the remaining text",
       [](Grid& g) {
         Captions(g);
         g.AddItem(QStringLiteral("1\tx\t5"));
         // The caption and the cell of column 2 are lost with the column and come back empty.
         g.SetCols(2);
         g.SetCols(3);
       },
       "#|نام|\n1|x|"},
      {"fixed row holds the captions and is written like any row",
       [](Grid& g) {
         Captions(g);
         g.SetTextMatrix(0, 2, QStringLiteral("قيمت كل"));
         g.SetRows(2);
       },
       "#|نام|قيمت كل\n||"},
      {"clear empties every cell and keeps the size",
       [](Grid& g) {
         Captions(g);
         g.AddItem(QStringLiteral("1\tx\t5"));
         g.SetCellBackColor(1, 1, Qt::red);
         g.Clear();
         // Dump shows no colours, so this is checked here: Clear must drop the colour along with
         // the text.
         EXPECT_FALSE(g.CellBackColor(1, 1).isValid());
       },
       "||\n||"},
      {"bind rows: captions in row 0, values from the fixed row and column, NULL empty",
       [](Grid& g) {
         // Three names make four columns, because the fixed column 0 stays blank in front of them.
         // A whole double is written without decimals, and a NULL of either type reads as an empty
         // cell.
         g.BindRows({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Cost")},
                    {{1, QStringLiteral("شیر"), 1250000.0},
                     {QVariant(QMetaType::fromType<int>()), QVariant(), 12.5},
                     {3, QStringLiteral(""), QVariant(QMetaType::fromType<double>())}});
       },
       "|Code|Name|Cost\n|1|شیر|1250000\n|||12.5\n|3||"},
      {"bind rows replaces earlier rows and columns",
       [](Grid& g) {
         Captions(g);
         for (int i = 0; i < 5; ++i) g.AddItem(QStringLiteral("old\told\told"));
         // The grid shrinks from six rows and three columns to two of each, so nothing of the old
         // filling may remain.
         g.BindRows({QStringLiteral("A")}, {{QStringLiteral("new")}});
       },
       "|A\n|new"},
      {"sort orders the rows under the fixed row: empty, numbers by value, text",
       [](Grid& g) {
         Captions(g);
         for (const char* t : {"1\tb\t1,200", "2\ta\t90", "3\t\t", "4\tc\t15.5", "5\tz\tabc"})
           g.AddItem(QString::fromUtf8(t));
         // "1,200" is read as 1200 and so comes after 90. The order is the empty cell, 15.5, 90,
         // 1,200 and last the text "abc".
         g.Sort(2);
       },
       "#|نام|مبلغ\n3||\n4|c|15.5\n2|a|90\n1|b|1,200\n5|z|abc"},
      {"sort descending",
       [](Grid& g) {
         Captions(g);
         for (const char* t : {"1\tb", "2\ta", "3\tc"}) g.AddItem(QString::fromUtf8(t));
         g.Sort(1, Qt::DescendingOrder);
       },
       "#|نام|مبلغ\n3|c|\n1|b|\n2|a|"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Grid grid;
    tc.run(grid);
    EXPECT_EQ(Dump(grid).toStdString(), tc.expected);
  }
}

// Other tests lean on these defaults: Captions sets the size but leaves the one fixed row and
// column as they are. The current cell starts at the first one that is not fixed.
TEST(Grid, NewGridLooksLikeTheOldControl) {
  Grid grid;
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.Cols(), 2);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_FALSE(grid.Editable());
  EXPECT_EQ(grid.layoutDirection(), QApplication::layoutDirection());
}

TEST(Grid, IndexesOutOfRangeRaise381) {
  Grid grid;
  Captions(grid);
  grid.AddItem(QStringLiteral("1"));  // 2 rows, 3 cols
  // Each call uses an index below 0 or beyond what two rows and three columns allow, covering
  // reading, writing, inserting, removing, selecting and searching.
  const std::function<void()> calls[] = {
      [&] { grid.TextMatrix(-1, 0); },  [&] { grid.TextMatrix(2, 0); },
      [&] { grid.TextMatrix(0, 3); },   [&] { grid.SetTextMatrix(0, -1, {}); },
      [&] { grid.RemoveItem(2); },      [&] { grid.AddItem({}, 3); },
      [&] { grid.SetRow(2); },          [&] { grid.SetCol(3); },
      [&] { grid.SetColWidth(5, 10); }, [&] { grid.SetFixedRows(3); },
      [&] { grid.SetRows(-1); },        [&] { grid.FindRow({}, 7); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    try {
      calls[i]();
      // Reached when the call returned without raising; the index tells which one, as the lambdas
      // have no names.
      ADD_FAILURE() << "call " << i << " did not raise";
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.Err().Number, 381) << "call " << i;
    }
  }
  // The refused calls must leave the grid as it was, so the check for the range has to come before
  // a change.
  EXPECT_EQ(Dump(grid), QStringLiteral("#|نام|مبلغ\n1||"));
}

TEST(Grid, FindRow) {
  Grid grid;
  Captions(grid);
  for (const char* t : {"1\tAbc", "2\tabc", "3\tabcd", "4\t"}) grid.AddItem(QString::fromUtf8(t));
  // A start of -1 begins below the fixed row: the caption is not found that way but is from 0. The
  // first match wins, so "ABC" without case gives row 1. Without a full match "abc" is found in
  // "abcd", and a start past the end gives -1 rather than an error.
  struct {
    const char* text;
    int col, start;
    bool caseSensitive, fullMatch;
    int expected;
  } cases[] = {
      {"abc", 1, -1, true, true, 2}, {"ABC", 1, -1, false, true, 1}, {"abc", 1, 3, true, true, -1},
      {"abc", 1, 3, true, false, 3}, {"نام", 1, -1, true, true, -1}, {"نام", 1, 0, true, true, 0},
      {"", 1, -1, true, true, 4},    {"x", 2, -1, true, true, -1},   {"abc", 1, 99, true, true, -1},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(grid.FindRow(QString::fromUtf8(tc.text), tc.col, tc.start, tc.caseSensitive, tc.fullMatch), tc.expected)
        << tc.text << " from " << tc.start;
  }
}

TEST(Grid, HiddenAndZeroWidthColumnsKeepDataAndWidth) {
  Grid grid;
  Captions(grid);
  grid.AddItem(QStringLiteral("1\tx\t5"));
  grid.SetColWidth(2, 120);
  grid.SetColHidden(2, true);
  EXPECT_TRUE(grid.ColHidden(2));
  // ColWidth is the width the column was given, while Qt's columnWidth is the one in use, 0 as
  // long as the column is hidden.
  EXPECT_EQ(grid.ColWidth(2), 120);
  EXPECT_EQ(grid.columnWidth(2), 0);
  // A width set while the column is hidden must not show it, but has to apply once it is shown
  // again.
  grid.SetColWidth(2, 80);
  EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("5"));
  grid.SetColHidden(2, false);
  EXPECT_EQ(grid.columnWidth(2), 80);

  grid.SetColWidth(0, 0);
  EXPECT_EQ(grid.ColWidth(0), 0);
  EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("1"));

  // Hiding is dropped together with the column, so the new column 1 comes back visible.
  grid.SetColHidden(1, true);
  grid.SetCols(1);
  grid.SetCols(3);
  EXPECT_FALSE(grid.ColHidden(1));
}

TEST(Grid, AColumnIsNeverNarrowerThanItsHeadingAndItsSample) {
  Grid grid;
  grid.SetCols(5);
  const QString heading = QStringLiteral("A heading much wider than ten pixels");
  const int headingWidth = grid.fontMetrics().horizontalAdvance(heading);
  const int barcodeWidth = grid.fontMetrics().horizontalAdvance(Grid::kBarcodeSample);

  grid.SetTextMatrix(0, 1, heading);
  // Column 1 gets its heading before its width and column 2 the other way round, because the
  // minimum must hold for either order.
  grid.SetColWidth(1, 10);
  EXPECT_GT(grid.ColWidth(1), headingWidth) << "a narrow width is widened";
  grid.SetColWidth(2, 10);
  grid.SetTextMatrix(0, 2, heading);
  EXPECT_GT(grid.ColWidth(2), headingWidth) << "a heading written later widens the column";
  grid.SetColWidth(2, 1000);
  EXPECT_EQ(grid.ColWidth(2), 1000) << "a wider width stays";

  grid.SetColWidth(3, 20);
  grid.SetColSample(3, Grid::kBarcodeSample);
  EXPECT_GT(grid.ColWidth(3), barcodeWidth);
  // The 20 asked for is less than the sample needs, so the width in use is exactly the needed one.
  EXPECT_EQ(grid.NeededColWidth(3), grid.ColWidth(3));

  grid.SetTextMatrix(0, 4, heading);
  // Zero is exempt from the minimum: a heading must not bring a column of no width back into
  // sight.
  grid.SetColWidth(4, 0);
  EXPECT_EQ(grid.ColWidth(4), 0) << "a column of no width stays out of sight";
  grid.SetColHidden(3, true);
  grid.SetColWidth(3, 20);
  grid.SetColHidden(3, false);
  EXPECT_GT(grid.ColWidth(3), barcodeWidth) << "a hidden column keeps the width it needs";

  Grid bound;
  bound.BindRows({QStringLiteral("b"), heading}, {{1, 2}});
  // Bound columns start at 1, so the second name is in column 2.
  EXPECT_GT(bound.ColWidth(2), headingWidth) << "bound captions fit";
}

// The stretch column takes the width the others leave, and never less than it was given
// (but where the grid would scroll sideways, down to what its texts need), whatever
// changes: the grid's width, another column's width or visibility, the columns.
TEST(Grid, TheStretchColumnTakesTheWidthLeft) {
  Grid grid;
  grid.SetCols(4);
  for (int c = 0; c < 4; ++c) grid.SetColWidth(c, 60);
  grid.SetColWidth(2, 100);
  grid.SetStretchCol(2);
  grid.resize(600, 200);
  grid.show();
  QApplication::processEvents();
  // The width left over is worked out from the grid as it is at the call: the viewport less the
  // visible columns other than the stretch column 2.
  const auto left = [&] {
    int others = 0;
    for (int c = 0; c < grid.Cols(); ++c)
      if (c != 2 && !grid.ColHidden(c)) others += grid.ColWidth(c);
    return grid.viewport()->width() - others;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on one another in one grid. After the last, columns 0 to 4 are given 200, 60,
  // 50, 60 and 80, and the checks further down rely on these widths.
  const Case cases[] = {
      {"shown", [] {}},
      {"the grid wider", [&] { grid.resize(900, 200); }},
      {"another column wider", [&] { grid.SetColWidth(0, 200); }},
      {"another column hidden", [&] { grid.SetColHidden(1, true); }},
      {"another column shown again", [&] { grid.SetColHidden(1, false); }},
      {"a column added", [&] { grid.SetCols(5); grid.SetColWidth(4, 80); }},
      {"its own width set narrower", [&] { grid.SetColWidth(2, 50); }},
  };
  for (const Case& c : cases) {
    c.change();
    QApplication::processEvents();
    EXPECT_EQ(grid.ColWidth(2), left()) << c.what;
  }
  grid.SetColWidth(2, 120);
  // The other columns alone were given 200 + 60 + 60 + 80 = 400, so at 250 there is no room for
  // all and they have to shrink.
  grid.resize(250, 200);
  QApplication::processEvents();
  // Too narrow a grid: the other columns give up the room their texts do not need (an
  // empty one keeps four digits' width) and the stretch column takes what is left.
  const int digits = grid.fontMetrics().horizontalAdvance(QStringLiteral("0000"));
  for (const int c : {0, 1, 3, 4}) EXPECT_EQ(grid.ColWidth(c), digits) << "too narrow a grid: column " << c;
  EXPECT_EQ(grid.ColWidth(2), left()) << "too narrow a grid";
  // Narrower still: the stretch column keeps what its texts need (no more than it was
  // given) and the grid scrolls sideways.
  if (grid.Rows() < 2) grid.SetRows(2);
  grid.SetTextMatrix(1, 2, QStringLiteral("a name a column of names shows whole"));
  grid.resize(140, 200);
  QApplication::processEvents();
  // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, hence the cast;
  // the call is virtual and still reaches the table's own version.
  EXPECT_EQ(grid.ColWidth(2), std::min(120, static_cast<QAbstractItemView&>(grid).sizeHintForColumn(2))) << "the column keeps what its texts need";
  // Room again: every column has the width it was given.
  grid.resize(900, 200);
  QApplication::processEvents();
  // The shrunk widths must not overwrite the given ones, or the columns could not return to 200,
  // 60 and 80 when there is room.
  EXPECT_EQ(grid.ColWidth(0), 200) << "room again";
  for (const int c : {1, 3}) EXPECT_EQ(grid.ColWidth(c), 60) << "room again: column " << c;
  EXPECT_EQ(grid.ColWidth(4), 80) << "room again";
  EXPECT_EQ(grid.ColWidth(2), left()) << "room again";
  grid.SetStretchCol(-1);
  grid.SetColWidth(2, 120);
  grid.resize(900, 200);
  QApplication::processEvents();
  EXPECT_EQ(grid.ColWidth(2), 120) << "no stretch column";
  grid.SetStretchCol(4);
  // Cutting to three columns removes stretch column 4. The setting itself is kept and takes effect
  // again when the column is back.
  grid.SetCols(3);
  QApplication::processEvents();
  EXPECT_EQ(grid.ColWidth(2), 120) << "a stretch column the grid does not have";
  grid.SetCols(5);
  grid.SetColWidth(4, 70);
  QApplication::processEvents();
  int others = 0;
  for (int c = 0; c < 4; ++c) others += grid.ColWidth(c);
  EXPECT_EQ(grid.ColWidth(4), grid.viewport()->width() - others) << "the column added again stretches";
}

TEST(Grid, CellColoursAndAlignment) {
  Grid grid;
  Captions(grid);
  grid.AddItem(QStringLiteral("1\tx\t5"));
  grid.AddItem(QStringLiteral("2\ty\t6"));
  EXPECT_FALSE(grid.CellBackColor(1, 1).isValid());
  // Colours the whole row, the fixed column included, while a cell without a colour of its own
  // gives an invalid QColor.
  grid.SetRowBackColor(2, QColor(255, 192, 128));
  grid.SetCellForeColor(1, 2, QColor(255, 0, 0));
  EXPECT_EQ(grid.CellBackColor(2, 0), QColor(255, 192, 128));
  EXPECT_EQ(grid.CellBackColor(2, 2), QColor(255, 192, 128));
  EXPECT_FALSE(grid.CellBackColor(1, 0).isValid());
  EXPECT_EQ(grid.CellForeColor(1, 2), QColor(255, 0, 0));
  // An invalid colour takes the cell's own colour away again without touching its text.
  grid.SetCellBackColor(2, 1, QColor());
  EXPECT_FALSE(grid.CellBackColor(2, 1).isValid());
  EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("y"));

  // Colours travel with their rows when sorted.
  grid.Sort(0, Qt::DescendingOrder);
  // Descending by column 0 swaps the two rows. The orange of row 2 is now read at row 1 and the
  // red text colour of row 1 at row 2.
  EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("y"));
  EXPECT_EQ(grid.CellBackColor(1, 0), QColor(255, 192, 128));
  EXPECT_EQ(grid.CellForeColor(2, 2), QColor(255, 0, 0));

  grid.SetColAlignment(2, Qt::AlignRight);
  // A horizontal alignment given alone is completed with centring in height.
  EXPECT_EQ(grid.ColAlignment(2), Qt::AlignRight | Qt::AlignVCenter);
}

TEST(Grid, FormatText) {
  const struct {
    const char* text;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"1234567", "#,###", "1,234,567"},
      {"1,234,567", "#,###", "1,234,567"},
      {"0", "#,###", ""},
      {"999.6", "#,###", "1,000"},
      {"-12345", "#,###", "-12,345"},
      {"1234.5", "#,##0.00", "1,234.50"},
      {"0.5", "#,##0.##", "0.5"},
      {"12", "#,##0.##", "12"},
      {"abc", "#,###", "abc"},
      {"", "#,###", ""},
      {"12345", "", "12345"},
      {"123", "##,###", "123"},
  };
  // Separators in the input are read over, and rounding comes before grouping, so 999.6 gives
  // 1,000. "#" drops a needless digit: 0 becomes empty and 12 gets no decimal point, while "0.00"
  // fills up to two. Text that is no number, or an empty pattern, leaves the text as it is.
  for (const auto& tc : cases) {
    EXPECT_EQ(Grid::FormatText(QString::fromUtf8(tc.text), QString::fromUtf8(tc.pattern)),
              QString::fromUtf8(tc.expected))
        << tc.text << " with " << tc.pattern;
  }
  // A large double is written out in full without an exponent, and bytes that are no text give an
  // empty cell.
  EXPECT_EQ(Grid::ValueText(1e20), QStringLiteral("100000000000000000000"));
  EXPECT_EQ(Grid::ValueText(QByteArray("\x89PNG")), QString());
}

class ShownGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    Captions(grid);
    // Row i carries the number i and the amount i * 1000, so a test can tell from the text which
    // row it is looking at.
    for (int i = 1; i <= 100; ++i) grid.AddItem(QStringLiteral("%1\tکالا %1\t%2").arg(i).arg(i * 1000));
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
  }
  Grid grid;
};

TEST_F(ShownGrid, CurrentCellByCodeKeyboardAndMouse) {
  Spy change(&grid, &Grid::RowColChange);
  Spy click(&grid, &Grid::Click);
  Spy dbl(&grid, &Grid::DblClick);

  grid.SetRow(3);
  grid.SetRow(3);
  // Setting the same row a second time is no change and emits nothing. SetRowCol moves both row
  // and column but emits once.
  EXPECT_EQ(change.count(), 1);
  grid.SetRowCol(5, 2);
  EXPECT_EQ(change.count(), 2);
  EXPECT_EQ(grid.Text(), QStringLiteral("5000"));

  // Keyboard and mouse never make a fixed cell current.
  grid.SetRowCol(1, 1);
  change.clear();
  // From the first free cell, Up and Ctrl+Home would lead into the fixed row and column; the
  // current cell stays and no change is reported.
  Key(&grid, Qt::Key_Up);
  Key(&grid, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(change.count(), 0);
  Key(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(change.count(), 1);

  // A click on a caption is reported through Click, but the current cell does not move there.
  Click(grid, 0, 2);
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(click.count(), 1);
  Click(grid, 4, 2);
  EXPECT_EQ(grid.Row(), 4);
  EXPECT_EQ(grid.Col(), 2);
  EXPECT_EQ(change.count(), 2);
  EXPECT_EQ(click.count(), 2);
  // The cell is current already, so RowColChange is not involved. The two presses of a double
  // click count as one Click and one DblClick.
  Click(grid, 4, 2, true);
  EXPECT_EQ(click.count(), 3);
  EXPECT_EQ(dbl.count(), 1);

  // A fixed cell may still be made current by code, to be written.
  grid.SetRow(0);
  // Writes to the current cell, which is row 0 and still column 2 from the last click.
  grid.SetText(QStringLiteral("ردیف"));
  EXPECT_EQ(grid.TextMatrix(0, 2), QStringLiteral("ردیف"));

  grid.SetRow(100);
  grid.SetRows(50);
  // When the current row is cut off, the last row left takes over: 49 of 50, then 48. With the
  // captions alone it is row 0, though fixed.
  EXPECT_EQ(grid.Row(), 49);
  grid.RemoveItem(49);
  EXPECT_EQ(grid.Row(), 48);
  grid.SetRows(1);
  EXPECT_EQ(grid.Row(), 0);
}

TEST_F(ShownGrid, KeyEventsCarryKeyAndModifiers) {
  Spy down(&grid, &Grid::KeyDownEvent);
  Spy up(&grid, &Grid::KeyUpEvent);
  Key(&grid, Qt::Key_Return);
  Key(&grid, Qt::Key_F5, Qt::ShiftModifier);
  // These stop the test before an emission that is missing would be read.
  ASSERT_EQ(down.count(), 2);
  ASSERT_EQ(up.count(), 2);
  EXPECT_EQ(down.at(0).at(0).toInt(), Qt::Key_Return);
  EXPECT_EQ(down.at(1).at(0).toInt(), Qt::Key_F5);
  EXPECT_EQ(down.at(1).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
  EXPECT_EQ(up.at(1).at(0).toInt(), Qt::Key_F5);
}

TEST_F(ShownGrid, TopRowScrollsAsFarAsTheGridAllows) {
  EXPECT_EQ(grid.TopRow(), 0);
  grid.SetTopRow(50);
  EXPECT_EQ(grid.TopRow(), 50);
  // Scrolling ends once the last row is in view at the bottom, so the top row lands somewhere
  // between 50 and 100.
  grid.SetTopRow(100);
  EXPECT_GT(grid.TopRow(), 50);
  EXPECT_LT(grid.TopRow(), 100);
  grid.ShowCell(3, 1);
  // Row 3 lies above the view, and ShowCell scrolls back just until it is the top row.
  EXPECT_EQ(grid.TopRow(), 3);
}

TEST_F(ShownGrid, EditingOnlyWhenEditableAndNeverInFixedCells) {
  Spy afterEdit(&grid, &Grid::AfterEdit);
  EXPECT_FALSE(grid.EditCell(2, 1));

  grid.SetEditable(true);
  // Row 0 is fixed as the captions and column 0 as the fixed column, so both refuse even in an
  // editable grid.
  EXPECT_FALSE(grid.EditCell(0, 1));
  EXPECT_FALSE(grid.EditCell(2, 0));
  grid.SetRowCol(2, 1);
  ASSERT_TRUE(grid.EditCell(2, 1));
  // The editor is a child of the viewport, which is where a Qt item view puts it.
  auto* editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("ماست"));
  Key(editor, Qt::Key_Return);
  // The text may be committed by a posted event, so the queue is run before the cell is read.
  QApplication::processEvents();
  EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("ماست"));
  ASSERT_EQ(afterEdit.count(), 1);
  EXPECT_EQ(afterEdit.at(0).at(0).toInt(), 2);
  EXPECT_EQ(afterEdit.at(0).at(1).toInt(), 1);

  // Escape leaves the text and raises nothing.
  ASSERT_TRUE(grid.EditCell(3, 1));
  editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("x"));
  Key(editor, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(grid.TextMatrix(3, 1), QStringLiteral("کالا 3"));
  EXPECT_EQ(afterEdit.count(), 1);
}

TEST_F(ShownGrid, CheckBoxColumnTogglesOnlyWhenEditable) {
  grid.SetColCheckBox(2, true);
  // A checkbox cell keeps its state as text: "0" is unchecked and "-1" checked. The amount filled
  // in by SetUp is replaced first, to start from a known state.
  grid.SetTextMatrix(1, 2, QStringLiteral("0"));
  Spy afterEdit(&grid, &Grid::AfterEdit);
  Click(grid, 1, 2);
  EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("0"));
  grid.SetEditable(true);
  Click(grid, 1, 2);
  EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("-1"));
  Click(grid, 1, 2);
  EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral("0"));
  // The click made before the grid was editable is not counted, just the two that changed the
  // cell.
  EXPECT_EQ(afterEdit.count(), 2);
}

TEST_F(ShownGrid, UserSortByCaptionClick) {
  Spy afterSort(&grid, &Grid::AfterSort);
  Click(grid, 0, 2);
  EXPECT_EQ(afterSort.count(), 0);
  grid.SetUserSort(true);
  Click(grid, 0, 2);
  // The first click sorts upwards and the next on the same caption downwards. The amounts rise
  // with the row number, so row 1 shows "1" and then "100".
  EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("1"));
  Click(grid, 0, 2);
  EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("100"));
  EXPECT_EQ(grid.TextMatrix(0, 2), QStringLiteral("مبلغ"));
  ASSERT_EQ(afterSort.count(), 2);
  EXPECT_EQ(afterSort.at(1).at(0).toInt(), 2);
  EXPECT_EQ(afterSort.at(1).at(1).value<Qt::SortOrder>(), Qt::DescendingOrder);
}

// Filled or sorted while its window does not repaint (a sub-window being maximised),
// the grid repaints again with its window; one its window paused itself stays paused.
TEST(Grid, RebuiltWhileItsWindowDoesNotRepaintItRepaintsWithIt) {
  const std::pair<const char*, std::function<void(Grid&)>> rebuilds[] = {
      {"BindRows", [](Grid& grid) { grid.BindRows({QStringLiteral("a")}, {{2}, {1}}); }},
      {"Sort", [](Grid& grid) { grid.Sort(1); }},
  };
  for (const auto& [name, rebuild] : rebuilds) {
    SCOPED_TRACE(name);
    QWidget window;
    Grid grid(&window);
    // Gives the Sort case two rows to work on; BindRows simply replaces them.
    grid.BindRows({QStringLiteral("a")}, {{2}, {1}});
    window.setUpdatesEnabled(false);
    rebuild(grid);
    window.setUpdatesEnabled(true);
    // A child of a window with updates off reads as off itself. A rebuild that wrote this state
    // back as its own would keep the grid off after the window is on again.
    EXPECT_TRUE(grid.updatesEnabled());
    EXPECT_TRUE(grid.viewport()->updatesEnabled());
    grid.SetRedraw(false);
    rebuild(grid);
    // SetRedraw(false) is the grid's own pause, so a rebuild must not lift it when it is done.
    EXPECT_FALSE(grid.updatesEnabled()) << "paused by its window";
  }
}

TEST(Grid, TenThousandRows) {
  QVector<QVector<QVariant>> rows;
  for (int r = 0; r < 10000; ++r)
    rows.append({r, QStringLiteral("کالای شماره %1").arg(r), r * 1.5, QVariant(), QStringLiteral("x")});
  Grid grid;
  grid.resize(600, 400);
  grid.show();
  // Processor time, not wall time: other jobs on the machine do not count.
  const std::clock_t started = std::clock();
  grid.BindRows(
      {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}, rows);
  // The text starts with a tab, which leaves column 0 empty and puts the number into column 1,
  // where the bound rows have theirs.
  for (int r = 0; r < 10000; ++r) grid.AddItem(QStringLiteral("\t%1\tname\t12").arg(r));
  grid.Sort(1, Qt::DescendingOrder);
  QApplication::processEvents();
  // 10000 bound rows, 10000 added ones and the caption row.
  EXPECT_EQ(grid.Rows(), 20001);
  EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("9999"));
  // Each number occurs twice, so the two zeros end in rows 19999 and 20000. The bound row stood
  // before the added one, and a stable sort keeps it first.
  EXPECT_EQ(grid.FindRow(QStringLiteral("کالای شماره 0"), 2), 19999);  // the sort is stable
  const long spentMs = static_cast<long>((std::clock() - started) * 1000 / CLOCKS_PER_SEC);
  EXPECT_LT(spentMs, 5000) << "filling 20k rows took " << spentMs << " ms of processor time";
}

}  // namespace

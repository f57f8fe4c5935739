/*
 * Checks where FormGrid puts captions and controls in a QGridLayout, and which control Tab reaches
 * after TabChain. Each case builds on a new Fixture through its own function; the positions are
 * then read back from the layout as short texts and compared. Captions are made by the grid
 * itself, so they are found by their text among the window's labels. No window needs to be shown,
 * as the layout knows its cells without it.
 */
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "platform/Controls.h"

using platform::FormGrid;

namespace {

// Where a control (or the caption of that text) stands: "row,col+span".
QString Place(QGridLayout* layout, QLayoutItem* item) {
  // Takes a layout item rather than a widget, so an inner layout can be looked up too. An item the
  // layout does not hold has index -1 and reads "absent".
  const int index = layout->indexOf(item);
  if (index < 0) return QStringLiteral("absent");
  int row = 0, col = 0, rows = 0, cols = 0;
  // The row span is fetched but left out of the text, so it is not checked.
  layout->getItemPosition(index, &row, &col, &rows, &cols);
  return QStringLiteral("%1,%2+%3").arg(row).arg(col).arg(cols);
}

// For a widget outside the layout the index is -1, itemAt gives null, and Place turns that into
// "absent".
QString PlaceOf(QGridLayout* layout, QWidget* widget) { return Place(layout, layout->itemAt(layout->indexOf(widget))); }

QLabel* CaptionOf(QWidget* window, const QString& text) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->text() == text) return label;
  return nullptr;
}

// The window must be declared first: members are initialised in this order, and the layout and the
// controls are made on it.
struct Fixture {
  QWidget window;
  QGridLayout* layout = new QGridLayout(&window);
  QLineEdit* a = platform::NewBox(&window, "a");
  QLineEdit* b = platform::NewBox(&window, "b");
  QPushButton* button = platform::NewButton(&window, "button", QStringLiteral("..."));
};

}  // namespace

// Captions, caption-less controls, gaps and spans take their columns one after the other.
TEST(FormGrid, RowsAndStacksPlaceEachFieldAfterTheLast) {
  struct Case {
    const char* name;
    std::function<void(Fixture&, FormGrid&)> build;
    QString captionA, a, b, button, captionB;
  };
  // The expected places follow the fields of Case, not the order in the row. In the first case A
  // takes column 0, a 1, the button 2 and B 3, so b starts at 4 and spans 3: "0,4+3".
  const Case cases[] = {
      {"a row: caption, control, button, caption, spanning control",
       [](Fixture& f, FormGrid& g) { g.Row({{QStringLiteral("A"), f.a}, {f.button}, {QStringLiteral("B"), f.b, 3}}); },
       "0,0+1", "0,1+1", "0,4+3", "0,2+1", "0,3+1"},
      {"a gap keeps its column empty",
       [](Fixture& f, FormGrid& g) { g.Row({{QStringLiteral("A"), f.a}, {nullptr}, {QStringLiteral("B"), f.b}, {f.button}}); },
       "0,0+1", "0,1+1", "0,4+1", "0,5+1", "0,3+1"},
      {"the second row starts at column 0 below the first",
       [](Fixture& f, FormGrid& g) {
         g.Row({{QStringLiteral("A"), f.a, 2}});
         g.Row({{f.button}, {QStringLiteral("B"), f.b}});
       },
       "0,0+1", "0,1+2", "1,2+1", "1,0+1", "1,1+1"},
      {"stacked: captions above their controls, a control without one in the lower row",
       [](Fixture& f, FormGrid& g) { g.Stacked({{QStringLiteral("A"), f.a}, {f.button}, {QStringLiteral("B"), f.b}}); },
       "0,0+1", "1,0+1", "1,2+1", "1,1+1", "0,2+1"},
      {"a row after a stack takes the third row",
       [](Fixture& f, FormGrid& g) {
         g.Stacked({{QStringLiteral("A"), f.a}});
         g.Row({{QStringLiteral("B"), f.b}, {f.button}});
       },
       "0,0+1", "1,0+1", "2,1+1", "2,2+1", "2,0+1"},
      {"labelled at a column of the current row",
       [](Fixture& f, FormGrid& g) {
         // Labelled puts the caption in the column named and the control in the next: 4 and 5 for
         // A, 0 and 1 for B. Add makes no caption, so the button stands in column 6 itself.
         g.SetRow(3);
         g.Labelled(QStringLiteral("A"), f.a, 4);
         g.Labelled(QStringLiteral("B"), f.b, 0, 2);
         g.Add(f.button, 6);
       },
       "3,4+1", "3,5+1", "3,1+2", "3,6+1", "3,0+1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    FormGrid grid(&f.window, f.layout);
    c.build(f, grid);
    QLabel* captionA = CaptionOf(&f.window, QStringLiteral("A"));
    QLabel* captionB = CaptionOf(&f.window, QStringLiteral("B"));
    ASSERT_TRUE(captionA && captionB);
    EXPECT_EQ(PlaceOf(f.layout, captionA), c.captionA);
    EXPECT_EQ(PlaceOf(f.layout, f.a), c.a);
    EXPECT_EQ(PlaceOf(f.layout, f.b), c.b);
    EXPECT_EQ(PlaceOf(f.layout, f.button), c.button);
    EXPECT_EQ(PlaceOf(f.layout, captionB), c.captionB);
    // A caption leads to its control.
    EXPECT_EQ(captionA->buddy(), f.a);
    EXPECT_EQ(captionB->buddy(), f.b);
  }
}

TEST(FormGrid, AnInnerLayoutTakesTheControlsPlace) {
  Fixture f;
  auto* inner = new QHBoxLayout;
  inner->addWidget(f.a);
  FormGrid(&f.window, f.layout).Row({{QStringLiteral("B"), f.b}, {QString(), inner, 2}});
  EXPECT_EQ(Place(f.layout, inner), QStringLiteral("0,2+2"));
  EXPECT_EQ(f.layout->count(), 3);  // the caption of B, B and the inner layout: no caption for the empty text
}

// The control Tab moves to: the next one in the chain that takes the focus.
QWidget* NextByTab(QWidget* from) {
  // The focus chain is a ring, so the walk ends at the starting widget if no other takes Tab.
  QWidget* next = from->nextInFocusChain();
  while (next != from && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  return next;
}

TEST(TabChain, TabFollowsTheListedOrderSkippingNone) {
  QWidget window;
  QLineEdit* a = platform::NewBox(&window, "a");
  QLineEdit* b = platform::NewBox(&window, "b");
  QLineEdit* c = platform::NewBox(&window, "c");
  QLineEdit* d = platform::NewBox(&window, "d");
  // The null entry is passed over, and b, which is not listed, comes after d.
  platform::TabChain({c, nullptr, a, d});
  EXPECT_EQ(NextByTab(c), a);
  EXPECT_EQ(NextByTab(a), d);
  EXPECT_EQ(NextByTab(d), b) << "the rest of the chain follows";
}

// A row of controls that goes on in further lines where its width is short.

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "platform/WrapLayout.h"

void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace {

constexpr int kGap = 4;
constexpr int kHeight = 30;

// A control of a fixed preferred and least width.
class Sized : public QPushButton {
 public:
  Sized(int hint, int least) : hint_(hint) {
    setFixedHeight(kHeight);
    setMinimumWidth(least);
  }
  QSize sizeHint() const override { return {hint_, kHeight}; }

 private:
  int hint_;
};

struct Row {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  platform::WrapLayout* layout = new platform::WrapLayout(window.get());
  Row() {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
  }
  QWidget* Add(int hint, int least, int stretch = 0) {
    auto* control = new Sized(hint, least);
    layout->AddWidget(control, stretch);
    return control;
  }
  void LayOut(int width) {
    window->resize(width, layout->heightForWidth(width));
    layout->setGeometry(QRect(0, 0, width, layout->heightForWidth(width)));
  }
};

TEST(WrapLayout, ItemsGoOnInAFurtherLineOnlyWhenTheirLeastWidthsDoNotFit) {
  struct Case {
    int width;
    int lines;
  };
  // Three controls of 100 preferred and 60 least width.
  const Case cases[] = {
      {400, 1},  // at their preferred widths
      {250, 1},  // shrunk towards their least widths
      {188, 1},  // 3 × 60 + 2 gaps: just fits
      {187, 2},
      {124, 2},  // 2 × 60 + a gap
      {123, 3},
      {40, 3},   // one in each line, even when it is cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Row row;
    for (int i = 0; i < 3; ++i) row.Add(100, 60);
    EXPECT_EQ(row.layout->LinesAt(c.width), c.lines);
    EXPECT_EQ(row.layout->heightForWidth(c.width), c.lines * kHeight + (c.lines - 1) * kGap);
    // The room between lines set apart from the room between items.
    row.layout->SetLineSpacing(1);
    EXPECT_EQ(row.layout->LinesAt(c.width), c.lines);
    EXPECT_EQ(row.layout->heightForWidth(c.width), c.lines * kHeight + (c.lines - 1));
  }
}

TEST(WrapLayout, ALineIsLaidOutFromTheRightInARightToLeftWindowAndItsSpareRoomGoesByStretch) {
  Row row;
  row.window->setLayoutDirection(Qt::RightToLeft);
  QWidget* first = row.Add(100, 60);
  QWidget* wide = row.Add(100, 60, 1);
  QWidget* third = row.Add(100, 60);
  row.LayOut(500);
  EXPECT_EQ(first->geometry(), QRect(400, 0, 100, kHeight));
  EXPECT_EQ(wide->geometry(), QRect(104, 0, 292, kHeight));  // the 192 spare
  EXPECT_EQ(third->geometry(), QRect(0, 0, 100, kHeight));
  // Short of room: each gives up part of what it asks above its least width.
  row.LayOut(250);
  EXPECT_EQ(first->width() + wide->width() + third->width() + 2 * kGap, 250);
  EXPECT_GE(wide->width(), 60);
  EXPECT_EQ(first->geometry().right(), 249);
  // Two lines: the third starts the second line at the right edge.
  row.LayOut(150);
  EXPECT_EQ(third->geometry(), QRect(50, kHeight + kGap, 100, kHeight));
}

TEST(WrapLayout, HiddenItemsTakeNoRoomAndAStretchDoesNotStartALine) {
  Row row;
  row.window->setLayoutDirection(Qt::LeftToRight);
  QWidget* save = row.Add(100, 100);
  QWidget* hidden = row.Add(300, 300);
  hidden->hide();
  row.layout->AddStretch(1);
  QWidget* exit = row.Add(100, 100);
  row.window->show();
  row.LayOut(300);
  EXPECT_EQ(row.layout->LinesAt(300), 1);
  EXPECT_EQ(save->geometry(), QRect(0, 0, 100, kHeight));
  EXPECT_EQ(exit->geometry(), QRect(200, 0, 100, kHeight));  // pushed to the far end
  // On two lines the stretch falls at the start of the second: the control stays at its start.
  row.LayOut(150);
  EXPECT_EQ(row.layout->LinesAt(150), 2);
  EXPECT_EQ(exit->geometry(), QRect(0, kHeight + kGap, 100, kHeight));
  hidden->show();
  EXPECT_EQ(row.layout->LinesAt(508), 1);
  EXPECT_EQ(row.layout->LinesAt(507), 2);
}

TEST(WrapLayout, ANestedGroupStaysTogetherAndTheRowsHeightIsItsTallestItems) {
  Row row;
  row.Add(100, 100);
  auto* group = new QHBoxLayout;
  group->setSpacing(kGap);
  group->setContentsMargins(0, 0, 0, 0);
  auto* a = new Sized(80, 80);
  auto* b = new Sized(80, 80);
  group->addWidget(a);
  group->addWidget(b);
  row.layout->AddLayout(group);
  auto* tall = new Sized(50, 50);
  tall->setFixedHeight(2 * kHeight);
  row.layout->AddWidget(tall);
  row.window->show();
  row.LayOut(400);
  EXPECT_EQ(row.layout->heightForWidth(400), 2 * kHeight);
  EXPECT_EQ(a->y(), kHeight / 2);  // centred in the line
  row.LayOut(200);
  EXPECT_EQ(row.layout->LinesAt(200), 3);  // the group does not fit beside the first: a line of its own
  EXPECT_EQ(a->y(), b->y());
  EXPECT_EQ(row.layout->heightForWidth(200), kHeight + kGap + kHeight + kGap + 2 * kHeight);
}

}  // namespace

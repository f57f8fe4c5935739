/*
 * Places items side by side and breaks them into further lines once their minimum widths no longer
 * fit. Arrange does all the measuring: heightForWidth and LinesAt run it without a list to learn
 * the height or the line count, and setGeometry runs it with one and then moves the items, so
 * measured height and placement agree. The height for the last width asked is cached until
 * invalidate, which every change to the entries or the line spacing has to call. The layout owns
 * its items until takeAt hands one out.
 */
#include "platform/WrapLayout.h"

#include <QGuiApplication>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

// A spacer item reports itself as empty, so Arrange has to ask this before it skips empty items.
bool IsStretch(QLayoutItem* item) { return item->spacerItem() != nullptr; }

// The width an item asks for, within its least and greatest.
int HintWidth(const QLayoutItem* item) {
  // std::clamp needs a lower bound that is not above the upper one, hence the inner max. An item
  // with a least width of 80 and a hint of 60 asks for 80.
  return std::clamp(item->sizeHint().width(), item->minimumSize().width(),
                    std::max(item->minimumSize().width(), item->maximumSize().width()));
}

bool ExpandsAcross(const QLayoutItem* item) {
  // The widget's own policy decides, not what a layout inside it would report through the item.
  if (const QWidget* widget = item->widget()) return widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
  return item->expandingDirections() & Qt::Horizontal;
}

int HeightAt(const QLayoutItem* item, int width) {
  return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

}  // namespace

WrapLayout::WrapLayout(QWidget* parent) : QLayout(parent) {}

// QLayout leaves deleting the items to the derived class. The loop ends when takeAt finds no entry
// and returns nullptr.
WrapLayout::~WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::AddWidget(QWidget* widget, int stretch) {
  addChildWidget(widget);
  // The item only wraps the widget: deleting it leaves the widget to its parent.
  entries_.append({new QWidgetItem(widget), stretch});
  invalidate();
}

void WrapLayout::AddLayout(QLayout* layout, int stretch) {
  addChildLayout(layout);
  // A layout is itself a layout item, so it needs no wrapper.
  entries_.append({layout, stretch});
  invalidate();
}

void WrapLayout::AddStretch(int stretch) {
  entries_.append({new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), stretch});
  invalidate();
}

void WrapLayout::SetLineSpacing(int spacing) {
  lineSpacing_ = spacing;
  invalidate();
}

void WrapLayout::addItem(QLayoutItem* item) {
  entries_.append({item, 0});
  invalidate();
}

int WrapLayout::count() const { return static_cast<int>(entries_.size()); }

QLayoutItem* WrapLayout::itemAt(int index) const {
  return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
  if (index < 0 || index >= entries_.size()) return nullptr;
  QLayoutItem* item = entries_.takeAt(index).item;
  invalidate();
  return item;
}

Qt::Orientations WrapLayout::expandingDirections() const { return Qt::Horizontal; }

bool WrapLayout::hasHeightForWidth() const { return true; }

int WrapLayout::heightForWidth(int width) const {
  if (width != cachedWidth_) {
    cachedWidth_ = width;
    cachedHeight_ = Arrange(QRect(0, 0, width, 0), nullptr);
  }
  return cachedHeight_;
}

int WrapLayout::minimumHeightForWidth(int width) const { return heightForWidth(width); }

int WrapLayout::LinesAt(int width) const {
  int lines = 0;
  Arrange(QRect(0, 0, width, 0), nullptr, &lines);
  return lines;
}

// As wide as the widest single item, since each may end up on a line of its own. The height covers
// one line only; what wrapping adds comes from heightForWidth.
QSize WrapLayout::minimumSize() const {
  QSize least;
  for (const Entry& entry : entries_)
    if (!entry.item->isEmpty()) least = least.expandedTo(entry.item->minimumSize());
  const QMargins margins = contentsMargins();
  return least + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Everything on one line: hints of 100, 80 and 60 with a spacing of 6 ask for 252 plus margins.
// Stretches count as empty and add nothing.
QSize WrapLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  int shown = 0;
  for (const Entry& entry : entries_) {
    if (entry.item->isEmpty()) continue;
    width += HintWidth(entry.item) + (shown++ > 0 ? Spacing() : 0);
    height = std::max(height, entry.item->sizeHint().height());
  }
  const QMargins margins = contentsMargins();
  return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  QList<Placed> placed;
  Arrange(rect, &placed);
  for (const Placed& item : placed) item.item->setGeometry(item.rect);
}

void WrapLayout::invalidate() {
  // No real width is -1, so the next heightForWidth measures again.
  cachedWidth_ = -1;
  QLayout::invalidate();
}

int WrapLayout::Spacing() const {
  if (spacing() >= 0) return spacing();
  if (const QWidget* parent = parentWidget())
    return parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent);
  return 6;
}

int WrapLayout::Arrange(const QRect& rect, QList<Placed>* placed, int* lineCount) const {
  const QMargins margins = contentsMargins();
  const QRect area = rect.marginsRemoved(margins);
  const int width = std::max(0, area.width());
  const int gap = Spacing();
  const int lineGap = lineSpacing_ >= 0 ? lineSpacing_ : gap;
  const Qt::LayoutDirection direction =
      parentWidget() ? parentWidget()->layoutDirection() : QGuiApplication::layoutDirection();

  // The shown items, stretches among them, broken into lines where their least widths
  // no longer fit.
  QList<QList<const Entry*>> lines;
  int used = 0;
  for (const Entry& entry : entries_) {
    const bool stretch = IsStretch(entry.item);
    if (!stretch && entry.item->isEmpty()) continue;
    const int least = stretch ? 0 : entry.item->minimumSize().width();
    // A stretch never starts a further line, and the used > 0 test keeps a control wider than the
    // room from leaving an empty line before it. With a width of 200, a gap of 6 and least widths
    // of 80, two controls use 166 and the third would need 252, so it wraps.
    if (lines.isEmpty() || (!stretch && used > 0 && used + gap + least > width)) {
      lines.append(QList<const Entry*>());
      used = 0;
    }
    lines.last().append(&entry);
    if (!stretch) used += (used > 0 ? gap : 0) + least;
  }

  int y = area.top();
  int shownLines = 0;
  for (QList<const Entry*>& line : lines) {
    while (!line.isEmpty() && IsStretch(line.first()->item)) line.removeFirst();
    if (line.isEmpty()) continue;
    const int n = static_cast<int>(line.size());
    QList<int> widths(n);
    int total = 0;
    int controls = 0;
    for (int i = 0; i < n; ++i) {
      const bool stretch = IsStretch(line[i]->item);
      widths[i] = stretch ? 0 : HintWidth(line[i]->item);
      // Gaps lie between controls only; a stretch between two of them adds no second gap.
      total += widths[i] + (!stretch && controls++ > 0 ? gap : 0);
    }
    // Short of room: each gives up part of what it asks above its least width.
    if (total > width) {
      QList<int> slack(n);
      int slackSum = 0;
      for (int i = 0; i < n; ++i) slackSum += slack[i] = widths[i] - line[i]->item->minimumSize().width();
      // Capped by the slack, so no item goes below its least width; a control that is too wide
      // alone sticks out.
      const int cut = std::min(total - width, slackSum);
      int left = cut;
      for (int i = 0; i < n && slackSum > 0; ++i) {
        // In proportion to slack: a cut of 30 over slacks of 40 and 20 takes 20 and 10. The 64-bit
        // product cannot overflow.
        const int part = static_cast<int>(static_cast<qint64>(cut) * slack[i] / slackSum);
        widths[i] -= part;
        slack[i] -= part;
        left -= part;
      }
      // Rounding down can leave a few pixels uncut; the first items with slack left give them up.
      for (int i = 0; i < n && left > 0; ++i) {
        const int part = std::min(left, slack[i]);
        widths[i] -= part;
        left -= part;
      }
    } else {
      // Spare room: by stretch, else to the items that expand.
      int spare = width - total;
      int shares = 0;
      for (const Entry* entry : line) shares += entry->stretch;
      const bool byStretch = shares > 0;
      if (!byStretch)
        for (const Entry* entry : line) shares += ExpandsAcross(entry->item) ? 1 : 0;
      for (int i = 0; i < n && shares > 0; ++i) {
        const int share = byStretch ? line[i]->stretch : (ExpandsAcross(line[i]->item) ? 1 : 0);
        if (share == 0) continue;
        // Dividing what is left by the shares left loses no pixel to rounding: 100 over three
        // equal shares gives 33, 33 and 34. What an item refuses at its maximum width passes to
        // the items after it.
        const int part = spare * share / shares;
        const int grown = std::min(widths[i] + part, std::max(widths[i], line[i]->item->maximumSize().width()));
        spare -= grown - widths[i];
        shares -= share;
        widths[i] = grown;
      }
    }
    // Measured only now, because an item's height may depend on its final width.
    int height = 0;
    for (int i = 0; i < n; ++i)
      if (!IsStretch(line[i]->item)) height = std::max(height, HeightAt(line[i]->item, widths[i]));
    if (placed) {
      int x = area.left();
      int controlsPlaced = 0;
      for (int i = 0; i < n; ++i) {
        QLayoutItem* item = line[i]->item;
        if (IsStretch(item)) {
          x += widths[i];
          continue;
        }
        if (controlsPlaced++ > 0) x += gap;
        // An item with a lower maximum height is centred in the line: 20 in a line of 30 starts 5
        // down.
        const int h = std::min(height, std::max(item->minimumSize().height(), item->maximumSize().height()));
        const QRect own(x, y + (height - h) / 2, widths[i], h);
        placed->append({item, QStyle::visualRect(direction, area, own)});
        x += widths[i];
      }
    }
    y += height + lineGap;
    ++shownLines;
  }
  if (lineCount) *lineCount = shownLines;
  // Takes back the gap added after the last line; with nothing shown only the margins remain.
  const int content = shownLines > 0 ? y - lineGap - area.top() : 0;
  return content + margins.top() + margins.bottom();
}

}  // namespace platform

#pragma once

// A row of controls that goes on in a further line where the width it gets is short of
// what the row wants: each line takes, in order, the items that fit at their preferred
// widths (from the right in a right-to-left window); a line's spare width goes to its
// items by their stretch, else to those that expand. Its height follows its width, so
// a window laid out with it grows taller instead of wider on a small screen.

#include <QLayout>
#include <QList>

namespace platform {

class WrapLayout : public QLayout {
 public:
  explicit WrapLayout(QWidget* parent = nullptr);
  ~WrapLayout() override;
  WrapLayout(const WrapLayout&) = delete;
  WrapLayout& operator=(const WrapLayout&) = delete;

  void AddWidget(QWidget* widget, int stretch = 0);
  void AddLayout(QLayout* layout, int stretch = 0);
  // Takes spare width of the line it falls in; nothing at a line's start.
  void AddStretch(int stretch = 1);

  // The room between lines (the spacing unless set).
  void SetLineSpacing(int spacing);

  // Lines the items take at the width given (the layout's own margins included).
  int LinesAt(int width) const;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  int minimumHeightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;
  void invalidate() override;

 private:
  struct Entry {
    QLayoutItem* item;
    int stretch;
  };
  struct Placed {
    QLayoutItem* item;
    QRect rect;
  };
  // Lays the items out in rect; the height they take. With `placed` set, where each goes.
  int Arrange(const QRect& rect, QList<Placed>* placed, int* lines = nullptr) const;
  int Spacing() const;

  QList<Entry> entries_;
  int lineSpacing_ = -1;
  mutable int cachedWidth_ = -1;
  mutable int cachedHeight_ = -1;
};

}  // namespace platform

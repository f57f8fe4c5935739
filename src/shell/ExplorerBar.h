#pragma once

// The explorer bar: a column of collapsible groups of link items, addressed by
// position counted from 0 in the order they were added. A click on an item raises
// ItemClick with the group's and the item's position.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

class ExplorerBar : public QWidget {
  Q_OBJECT

 public:
  explicit ExplorerBar(QWidget* parent = nullptr);

  void Clear();
  // Both return the new position.
  int AddGroup(const QString& caption, int iconNumber);
  int AddItem(int group, const QString& caption, int iconNumber, const QColor& colour,
              const QString& hint = {});

  int GroupCount() const { return static_cast<int>(groups_.size()); }
  int ItemCount(int group) const;
  // nullptr for a position that does not exist.
  QToolButton* GroupHeader(int group) const;
  QToolButton* Item(int group, int item) const;
  void SetGroupExpanded(int group, bool expanded);

  // objectNames of the group headers and items: "ExplorerBar1(2)", "ExplorerBar1(2,3)".
  static QString GroupName(int group);
  static QString ItemName(int group, int item);
  // The picture of an icon number of the bar's image list.
  static QIcon IconFor(int iconNumber);

 signals:
  void ItemClick(int group, int item);

 private:
  struct Group {
    QWidget* frame = nullptr;
    QToolButton* header = nullptr;
    QWidget* body = nullptr;
    QList<QToolButton*> items;
  };
  QList<Group> groups_;
  QVBoxLayout* column_ = nullptr;
};

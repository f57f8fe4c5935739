/*
 * Builds a side bar of collapsible groups, each a header button above a body holding item buttons.
 * Groups and items are addressed by zero-based positions in groups_, which AddGroup and AddItem
 * return and ItemClick reports. A group must therefore exist before items are added to it, and
 * positions handed out earlier lose their meaning after Clear.
 */
#include "shell/ExplorerBar.h"

#include <QApplication>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

ExplorerBar::ExplorerBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ExplorerBar1"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(4, 4, 4, 4);
  column_->setSpacing(6);
  // This stretch stays the last entry of the column and pushes the groups to the top.
  column_->addStretch(1);
}

void ExplorerBar::Clear() {
  // The frame is the parent of header, body and items, so deleting it frees them all. The list is
  // emptied right after, as its pointers are then dangling.
  for (const Group& group : groups_) delete group.frame;
  groups_.clear();
}

int ExplorerBar::AddGroup(const QString& caption, int iconNumber) {
  const int position = GroupCount();
  Group group;
  group.frame = new QWidget(this);
  auto* frameLayout = new QVBoxLayout(group.frame);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  frameLayout->setSpacing(0);

  group.header = new QToolButton(group.frame);
  group.header->setObjectName(GroupName(position));
  group.header->setText(caption);
  group.header->setIcon(IconFor(iconNumber));
  group.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  group.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  group.header->setCheckable(true);
  group.header->setChecked(true);
  QFont bold = group.header->font();
  bold.setBold(true);
  group.header->setFont(bold);
  frameLayout->addWidget(group.header);

  group.body = new QWidget(group.frame);
  auto* bodyLayout = new QVBoxLayout(group.body);
  bodyLayout->setContentsMargins(8, 2, 8, 2);
  bodyLayout->setSpacing(0);
  frameLayout->addWidget(group.body);

  QWidget* body = group.body;
  // The header's checked state drives the body's visibility. It starts checked, which agrees with
  // a new body being shown along with its frame.
  connect(group.header, &QToolButton::toggled, body, &QWidget::setVisible);
  // Inserts just before the stretch: with two groups the column counts 3, so the third goes in at
  // index 2.
  column_->insertWidget(column_->count() - 1, group.frame);
  groups_.append(group);
  return position;
}

int ExplorerBar::AddItem(int group, const QString& caption, int iconNumber, const QColor& colour,
                         const QString& hint) {
  if (group < 0 || group >= GroupCount()) return -1;
  // A reference is needed here, as a copy would lose the item appended below.
  Group& target = groups_[group];
  const int position = static_cast<int>(target.items.size());
  auto* item = new QToolButton(target.body);
  item->setObjectName(ItemName(group, position));
  item->setText(caption);
  item->setIcon(IconFor(iconNumber));
  item->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  item->setAutoRaise(true);
  item->setCursor(Qt::PointingHandCursor);
  item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (!hint.isEmpty()) item->setToolTip(hint);
  QPalette palette = item->palette();
  palette.setColor(QPalette::ButtonText, colour);
  palette.setColor(QPalette::WindowText, colour);
  item->setPalette(palette);
  target.body->layout()->addWidget(item);
  target.items.append(item);
  // The two positions are captured by value and stay right because items are only appended, or
  // removed all together by Clear.
  connect(item, &QToolButton::clicked, this, [this, group, position] { emit ItemClick(group, position); });
  return position;
}

int ExplorerBar::ItemCount(int group) const {
  return group >= 0 && group < GroupCount() ? static_cast<int>(groups_[group].items.size()) : 0;
}

QToolButton* ExplorerBar::GroupHeader(int group) const {
  return group >= 0 && group < GroupCount() ? groups_[group].header : nullptr;
}

QToolButton* ExplorerBar::Item(int group, int item) const {
  if (group < 0 || group >= GroupCount()) return nullptr;
  const QList<QToolButton*>& items = groups_[group].items;
  return item >= 0 && item < items.size() ? items[item] : nullptr;
}

void ExplorerBar::SetGroupExpanded(int group, bool expanded) {
  // Goes through the header, so arrow clicks and calls share one path. Setting the state it
  // already has emits nothing, and an unknown group is ignored.
  if (QToolButton* header = GroupHeader(group)) header->setChecked(expanded);
}

QString ExplorerBar::GroupName(int group) {
  return QStringLiteral("ExplorerBar1(%1)").arg(group);
}

// Group 2, item 0 gives "ExplorerBar1(2,0)", a name by which the button can be found as a child
// object.
QString ExplorerBar::ItemName(int group, int item) {
  return QStringLiteral("ExplorerBar1(%1,%2)").arg(group).arg(item);
}

// Numbers without a case of their own get the plain file icon, so a button is not left without a
// choice.
QIcon ExplorerBar::IconFor(int iconNumber) {
  QStyle::StandardPixmap pixmap = QStyle::SP_FileIcon;
  switch (iconNumber) {
    case 20: pixmap = QStyle::SP_FileDialogDetailedView; break;  // accounting
    case 22: pixmap = QStyle::SP_DirIcon; break;                 // goods, system
    case 23: pixmap = QStyle::SP_DriveHDIcon; break;             // warehouse
    case 24: pixmap = QStyle::SP_DirHomeIcon; break;             // persons
    default: break;
  }
  return QApplication::style()->standardIcon(pixmap);
}

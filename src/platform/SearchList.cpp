/*
 * Joins a line edit and a grid through a text signal and an event filter, which handles Enter, Up
 * and Down pressed without modifiers and lets other events through to the box.
 */
#include "platform/SearchList.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "platform/Grid.h"

namespace platform {

SearchList::SearchList(QLineEdit* box, Grid* list) : QObject(box), box_(box), list_(list) {}

SearchList* SearchList::Attach(QLineEdit* box, Grid* list, std::function<void()> filter, std::function<void()> take) {
  auto* search = new SearchList(box, list);
  search->setObjectName(QStringLiteral("SearchList"));
  search->take_ = std::move(take);
  QObject::connect(box, &QLineEdit::textEdited, search, [filter = std::move(filter)] {
    if (filter) filter();
  });
  box->installEventFilter(search);
  return search;
}

// With one fixed row in five, rows 1 to 4 can be current: a step of 1 from row 4 stays on 4, and
// either step from row 0 lands on 1. A list without data rows returns early, because std::clamp
// needs first <= last.
void SearchList::MoveCurrent(Grid* list, int step) {
  const int first = list->FixedRows();
  const int last = list->Rows() - 1;
  if (last < first) return;
  const int row = list->Row() < first ? first : std::clamp(list->Row() + step, first, last);
  list->SetRow(row);
  list->ShowCell(row, std::max(list->Col(), list->FixedCols()));
}

bool SearchList::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Enter on the number pad carries KeypadModifier, which must not count as a held modifier key.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (modifiers != Qt::NoModifier) return false;
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
  if (!enter && !arrow) return false;
  // The press acts; the release is taken too, so no other handler sees half a key.
  if (event->type() == QEvent::KeyPress) {
    if (arrow) MoveCurrent(list_, key->key() == Qt::Key_Down ? 1 : -1);
    else if (take_) take_();
  }
  return true;
}

}  // namespace platform

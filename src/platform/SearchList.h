#pragma once

// A search box that drives the list of a search dialog: every edit of the box filters
// the list again, Up and Down in the box move the list's current row (the focus stays
// in the box, so typing goes on), and Enter takes the current row: the first row of
// the list when none was moved to. Installed after the box's other key handlers, so it
// sees Enter, Up and Down first.

#include <QObject>
#include <functional>

class QLineEdit;

namespace platform {

class Grid;

class SearchList : public QObject {
 public:
  // filter runs after each edit by the user; take runs on Enter.
  static SearchList* Attach(QLineEdit* box, Grid* list, std::function<void()> filter, std::function<void()> take);

  // Moves the list's current row by step, within its data rows.
  static void MoveCurrent(Grid* list, int step);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SearchList(QLineEdit* box, Grid* list);
  QLineEdit* box_;
  Grid* list_;
  std::function<void()> take_;
};

}  // namespace platform

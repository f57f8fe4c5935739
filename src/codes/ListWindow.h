#pragma once

// Small pieces the windows of this folder share: their buttons, closing a window
// shown in the main window's area, and a list grid bound to a query.

#include <QString>
#include <QStringList>
#include <functional>

#include "core/MyClass.h"
#include "platform/Controls.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {
class Grid;
}

namespace codes {

using platform::NewBox;
using platform::NewButton;

// The controls of a list window: a search line (the field combo and the text, its
// keys as a Persian text box), the grid, and New, Edit, Delete and Exit below it.
struct ListControls {
  QComboBox* cmbSearch = nullptr;
  QLineEdit* txtSearch = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdNew = nullptr;
  QPushButton* cmdEdit = nullptr;
  QPushButton* cmdDel = nullptr;
  QPushButton* cmdExit = nullptr;
};
// What the controls run: the search (a change of the text or of the field), the four
// buttons, and Edit again on a double click in the grid while it is enabled.
struct ListHandlers {
  std::function<void()> search;
  std::function<void()> add;
  std::function<void()> edit;
  std::function<void()> remove;
  std::function<void()> exit;
};
// Builds them laid out in the window and connected to the handlers; the combo holds
// the items with the given one chosen.
ListControls BuildListWindow(QWidget* window, const QStringList& searchItems, int chosen, const ListHandlers& handlers);

// Closes the window, or the sub-window of the main window's area that holds it.
void CloseWindow(QWidget* window);

// Binds the grid to the rows: the list keeps them, row 0 takes the captions (from
// column 1), and with numberRows column 0 holds 1 to n. The first data row becomes
// current.
void ShowList(platform::Grid& grid, MyClass& list, const db::RecordsetPtr& rows, const QStringList& captions,
              bool numberRows);
// Column 0 numbered 1 to n again (after the user sorts).
void NumberRows(platform::Grid& grid);

}  // namespace codes

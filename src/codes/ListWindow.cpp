/*
 * Builds the common list window and fills its grid from a query. BuildListWindow creates the
 * controls and routes their signals to the handlers of the calling window, which then loads rows
 * through ShowList. The caller's MyClass object holds the recordset behind the grid, and
 * NumberRows can be run again whenever the row order changes.
 */
#include "codes/ListWindow.h"

#include <QComboBox>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include "core/KeyFilter.h"
#include "platform/Grid.h"

namespace codes {

// The window is the parent of the controls and deletes them, so the returned pointers last only as
// long as it does. The connections copy the handlers, so the caller may pass a temporary.
ListControls BuildListWindow(QWidget* window, const QStringList& searchItems, int chosen, const ListHandlers& handlers) {
  ListControls c;
  c.cmbSearch = new QComboBox(window);
  c.cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
  c.cmbSearch->addItems(searchItems);
  c.cmbSearch->setCurrentIndex(chosen);
  c.txtSearch = NewBox(window, "txtSearch");
  c.txtSearch->setToolTip(QStringLiteral("جستجو"));
  c.Grid1 = new platform::Grid(window);
  c.Grid1->setObjectName(QStringLiteral("Grid1"));
  c.Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  c.Grid1->setMinimumSize(620, 300);
  c.Grid1->horizontalHeader()->setStretchLastSection(true);
  c.cmdNew = NewButton(window, "cmdNew", QStringLiteral("جديد"));
  c.cmdEdit = NewButton(window, "cmdEdit", QStringLiteral("ويرايش"));
  c.cmdDel = NewButton(window, "cmdDel", QStringLiteral("حذف"));
  c.cmdExit = NewButton(window, "cmdExit", QStringLiteral("خروج"));

  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("جستجو بر اساس :"), window));
  search->addWidget(c.cmbSearch);
  search->addWidget(c.txtSearch, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {c.cmdNew, c.cmdEdit, c.cmdDel}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(c.cmdExit);
  auto* layout = new QGridLayout(window);
  layout->addLayout(search, 0, 0);
  layout->addWidget(c.Grid1, 1, 0);
  layout->addLayout(buttons, 2, 0);
  KeyFilter::Attach(c.txtSearch, FieldKind::Text, FieldOption::PersianKeyboard);

  // Connected only after the combo is filled and set; otherwise that would run a search before the
  // caller has received the controls.
  QObject::connect(c.txtSearch, &QLineEdit::textChanged, window, handlers.search);
  QObject::connect(c.cmbSearch, &QComboBox::currentIndexChanged, window, handlers.search);
  QObject::connect(c.cmdNew, &QPushButton::clicked, window, handlers.add);
  QObject::connect(c.cmdEdit, &QPushButton::clicked, window, handlers.edit);
  QObject::connect(c.cmdDel, &QPushButton::clicked, window, handlers.remove);
  QObject::connect(c.cmdExit, &QPushButton::clicked, window, handlers.exit);
  QPushButton* edit = c.cmdEdit;
  QObject::connect(c.Grid1, &platform::Grid::DblClick, window, [edit, handler = handlers.edit] {
    // A double click does not pass through the button, so its enabled state has to be tested here.
    if (edit->isEnabled()) handler();
  });
  return c;
}

void CloseWindow(QWidget* window) {
  // Inside the main window's area the parent is the frame; closing only the inner widget would not
  // close that frame.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
  else window->close();
}

void NumberRows(platform::Grid& grid) {
  // The number is the row index itself, so with one fixed row the data rows read 1, 2, 3.
  for (int row = grid.FixedRows(); row < grid.Rows(); ++row) grid.SetTextMatrix(row, 0, QString::number(row));
}

void ShowList(platform::Grid& grid, MyClass& list, const db::RecordsetPtr& rows, const QStringList& captions,
              bool numberRows) {
  // rows must not be null, as it is dereferenced on the next line.
  list.Rs = rows;
  SetDataSource(grid, *rows);
  grid.SetTextMatrix(0, 0, QString());
  // Stops at whichever ends first: with 4 columns and 5 captions, only columns 1 to 3 get one.
  for (int col = 0; col < captions.size() && col + 1 < grid.Cols(); ++col) {
    grid.SetTextMatrix(0, col + 1, captions[col]);
    grid.SetColAlignment(col + 1, Qt::AlignRight | Qt::AlignVCenter);
  }
  if (numberRows) NumberRows(grid);
  grid.resizeColumnsToContents();
  // Runs after the automatic sizing, which would undo it: a column of 45 becomes 80 and one of 130
  // stays.
  for (int col = 1; col < grid.Cols(); ++col) grid.SetColWidth(col, std::max(grid.ColWidth(col), 80));
  // An empty result leaves only the caption row, and then there is no row 1 to select.
  if (grid.Rows() > 1) grid.SetRowCol(1, 1);
  grid.viewport()->update();
}

}  // namespace codes

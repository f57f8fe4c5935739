/*
 * Builds the boxes, labels and grids of the party windows, converts between what a cell or date
 * box shows and a usable value, and runs the deletion of a party. The deletion goes through check,
 * question and transaction in that order, and each step can end it.
 */
#include "parties/PartyWidgets.h"

#include "core/ConnectionScope.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "platform/Grid.h"

namespace parties::ui {

QLineEdit* NewBox(QWidget* parent, const char* name, const QString& toolTip) {
  QLineEdit* box = platform::NewBox(parent, name);
  if (!toolTip.isEmpty()) box->setToolTip(toolTip);
  return box;
}

// The pair takes columns col and col + 1, so with a span of 1 the next pair in the row starts at
// col + 2. A grid not yet on a widget gives the label no parent; Qt sets it when the grid joins a
// window's layout.
QLabel* AddField(QGridLayout* grid, int row, int col, const QString& caption, QWidget* field, int span) {
  auto* label = new QLabel(caption, grid->parentWidget());
  label->setBuddy(field);
  grid->addWidget(label, row, col);
  grid->addWidget(field, row, col + 1, 1, span);
  return label;
}

platform::Grid* NewList(QWidget* parent, const char* name) {
  auto* grid = new platform::Grid(parent);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->SetUserSort(true);
  return grid;
}

void NumberRows(platform::Grid& grid) {
  // The numbers follow the position, not the record, so they must be written again after a sort.
  for (int row = grid.FixedRows(); row < grid.Rows(); ++row)
    grid.SetTextMatrix(row, 0, QString::number(row - grid.FixedRows() + 1));
}

qint32 CellCounter(const platform::Grid& grid, int row, int col) {
  // The bounds come first so that TextMatrix is not asked for a cell outside the grid.
  if (row < grid.FixedRows() || row >= grid.Rows() || col >= grid.Cols()) return 0;
  return Numeric::WholeNumber32(Numeric::NumericPrefix(MainModule::RemoveCommas(grid.TextMatrix(row, col))));
}

QString DateText(const QLineEdit* box) {
  const QString text = box->displayText();
  // An untouched mask has no digit and counts as empty; one digit is enough to return the whole
  // shown text, separators included.
  for (const QChar c : text)
    if (c.isDigit()) return text;
  return {};
}

void SetDateText(QLineEdit* box, const QString& text) {
  const QString trimmed = text.trimmed();
  box->setText(trimmed == kEmptyDate ? QString() : trimmed);
}

std::optional<DeleteStatus> DeletePartyAsked(QWidget* form, qint32 counter, const PartyDeletion& deletion) {
  using namespace MainModule;
  bool may = false;
  // The result tells whether the check could run, while may holds its answer; a check that did not
  // run must not lead to the refusal box.
  if (!WithConnection(form, deletion.CheckRoutine, [&] { may = CanYouDelete(*gConnection, counter); })) return {};
  if (!may) {
    MessageBox::MsgBox(kCannotDelete, deletion.RefusedStyle, deletion.RefusedTitle);
    return {};
  }
  if (MessageBox::MsgBox(kDeleteQuestion, MessageBox::vbOKCancel | kInfo) != MessageBox::vbOK) return {};
  std::optional<DeleteStatus> status;
  // The status is kept outside the transaction because the lambda can only return true or false;
  // InUse and a failure would otherwise look alike.
  const bool deleted = WithSharedTransaction(form, deletion.DeleteRoutine, [&](db::Connection& connection) {
    status = DeleteParty(connection, counter);
    return status == DeleteStatus::Deleted;
  });
  if (!deleted && status == DeleteStatus::Deleted) return {};  // its COMMIT failed (reported)
  if (status == DeleteStatus::InUse) MessageBox::MsgBox(kCannotDelete, deletion.RefusedStyle, deletion.RefusedTitle);
  return status;
}

}  // namespace parties::ui

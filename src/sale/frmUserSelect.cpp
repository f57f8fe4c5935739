/*
 * Shows the active users in a grid and writes the picked user's ID and name into the opener's
 * properties. Setup runs on each SetOpener, so the list is read again every time. The picked row
 * number is kept in sale::gUserSelectRow, which outlives the window and places the cursor after
 * the next fill.
 */
#include "sale/frmUserSelect.h"

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "platform/Grid.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleState.h"

using namespace MainModule;

namespace {

const QStringList& Captions() {
  static const QStringList captions = {QStringLiteral("نام کاربر"), QStringLiteral("موقعيت"), QStringLiteral("UserID")};
  return captions;
}

}  // namespace

frmUserSelect::frmUserSelect(QWidget* parent) : ChoiceDialog(QStringLiteral("frmUserSelect"), parent) {
  Grid1->BindRows(Captions(), {});
  Grid1->SetRows(2);
  Grid1->SetStretchCol(1);  // the user's name
  // Column 3 carries the user's ID out of sight; DoSelect reads it from there.
  Grid1->SetColHidden(3, true);
  SetGridSize();
}

void frmUserSelect::SetOpener(QWidget* opener, const QVariantMap&) {
  opener_ = opener;
  Setup();
}

void frmUserSelect::Setup() {
  FillGrid();
  SetGridSize();
  Grid1->setFocus(Qt::OtherFocusReason);
}

void frmUserSelect::SetGridSize() {
  Grid1->SetColWidth(0, 0);
  Grid1->SetColWidth(1, platform::TwipsToPixels(2000));
}

void frmUserSelect::FillGrid() {
  // Set inside the callback, so a query that failed can be told from a connection that never
  // opened.
  bool opened = false;
  const bool filled = WithConnection(this, QStringLiteral("FillGrid"), [&] {
    opened = true;
    auto rows = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(Name, ''), COALESCE(Location, ''), ID FROM Users WHERE Active = 1"));
    Grid1->BindRows(Captions(), rows->Rows());
    // The bind sets the columns up anew, so the ID column is hidden again after it.
    Grid1->SetColHidden(3, true);
  });
  if (opened && !filled) return;
  // The list may have shrunk since the last pick: a saved row 5 with Rows() at 4 falls back to row
  // 0, which DoSelect answers with its message.
  const int row = sale::gUserSelectRow < Grid1->Rows() ? sale::gUserSelectRow : 0;
  Grid1->SetRowCol(row, 1);
}

void frmUserSelect::DoSelect() {
  const int row = Grid1->Row();
  if (row < 1) {
    MessageBox::MsgBox(QStringLiteral("موردي انتخاب نشده است"),
                       MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                       QStringLiteral("اخطار!"));
    return;
  }
  if (opener_) {
    opener_->setProperty("UserIDSelect", static_cast<int>(sale::CellValue(Grid1->TextMatrix(row, 3))));
    opener_->setProperty("userName", Grid1->TextMatrix(row, 1));
  }
  sale::gUserSelectRow = static_cast<qint16>(row);
  accept();
}

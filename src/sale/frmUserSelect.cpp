#include "sale/frmUserSelect.h"

#include <QPushButton>
#include <QVBoxLayout>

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

frmUserSelect::frmUserSelect(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmUserSelect"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  Grid1 = new platform::Grid;
  Grid1->setObjectName(QStringLiteral("Grid1"));
  btnOK = new QPushButton(QStringLiteral("تاييد"));
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnExit = new QPushButton(QStringLiteral("خروج"));
  btnExit->setObjectName(QStringLiteral("btnExit"));
  btnOK->setAutoDefault(false);
  btnExit->setAutoDefault(false);
  layout->addWidget(Grid1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnOK);
  buttons->addWidget(btnExit);
  layout->addLayout(buttons);
  Grid1->BindRows(Captions(), {});
  Grid1->SetRows(2);
  Grid1->SetColHidden(3, true);
  SetGridSize();
  connect(btnOK, &QPushButton::clicked, this, &frmUserSelect::DoSelect);
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(Grid1, &platform::Grid::DblClick, this, &frmUserSelect::DoSelect);
  connect(Grid1, &platform::Grid::KeyDownEvent, this, [this](int key, Qt::KeyboardModifiers modifiers) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier) && Grid1->Row() >= 1)
      DoSelect();
  });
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
  ConnectionScope connection;
  if (connection.OpenOrShowError()) {
    try {
      auto rows = gConnection->Execute(
          QStringLiteral("SELECT COALESCE(Name, ''), COALESCE(Location, ''), ID FROM Users WHERE Active = 1"));
      Grid1->BindRows(Captions(), rows->Rows());
      Grid1->SetColHidden(3, true);
    } catch (const platform::RuntimeError& e) {
      connection.Close();
      MessageBox::ReportFormError(e.Err(), this, QStringLiteral("FillGrid"));
      return;
    }
    connection.Close();
  }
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

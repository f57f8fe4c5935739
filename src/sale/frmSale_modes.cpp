// Sale and sale-return kinds, the price kind, and the lookup lists of the header.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "database/Dialect.h"
#include "platform/Grid.h"
#include "sale/SaleData.h"
#include "sale/SaleRoutines.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;

namespace {

// Switches the sale window between sale and return and fills the lists its header offers. Choosing
// a kind sets kind_ and mode_, recolours the boxes, and then refills the debit and credit accounts
// and proposes a number, both of which depend on the kind. The list loaders share FillList, which
// appends to whatever the box already holds, so a loader that wants a blank first entry adds it
// beforehand. The save later reads these lists by position or item data, so the place of each
// blank entry matters.
QString Background(const QColor& color) {
  return QStringLiteral("background-color: %1;").arg(color.name());
}

// Fills a list from a two-column query: text in the second column, item data the
// number the first column's text starts with.
void FillList(QComboBox* list, const QString& sql) {
  RunOnConnection([&] {
    auto rows = gConnection->Execute(sql);
    for (; !rows->Eof(); rows->MoveNext())
      list->addItem(rows->Fields(1).Text(), static_cast<int>(Numeric::NumericPrefix(rows->Fields(0).Text())));
  });
}

}  // namespace

void frmSale::ApplyKind(int index) {
  kind_ = index;
  // Index 0 gives mode 2, a sale, and index 1 gives mode 3, a return. Numbering, the voucher and
  // the stored header take mode_, not the index.
  mode_ = index == 0 ? 2 : 3;
  rdoType[index]->setChecked(true);
  const QColor sale(128, 169, 255);
  const QColor saleLight(213, 226, 255);
  const QColor ret(255, 192, 128);
  for (QLineEdit* box : {txtBarcode, txtSTOCK}) box->setStyleSheet(Background(index == 0 ? sale : ret));
  for (QLineEdit* box : {txtName, txtQTY, txtFEE, txtPRICE}) box->setStyleSheet(Background(index == 0 ? saleLight : ret));
  // The grid's second colour is its selection colour.
  const QColor grid = index == 0 ? QColor(Qt::white) : palette().color(QPalette::ToolTipBase);
  Grid1->setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; selection-background-color: %2; }")
                           .arg(grid.name(), (index == 0 ? sale : ret).name()));
  lblReturn->setVisible(index == 1);
  lblSumReceived->setText(index == 0 ? QStringLiteral("مبلغ دريافت شده :") : QStringLiteral("مبلغ پرداخت شده :"));
  setWindowTitle(index == 0 ? QStringLiteral("فاکتور فروش") : QStringLiteral("فاکتور مرجوعي فروش"));
}

void frmSale::rdoType_Click(int index) {
  saveKey_.NewDocument();
  try {
    ApplyKind(index);
    // The customer enters the account lists only while something is owed. With a total of 500,000
    // and 300,000 received, a sale passes companyId_ to the debit side and a return passes it to
    // the credit side; fully paid, both sides get 0.
    const bool owing = CellValue(txtSum->text()) > CellValue(txtSumReceived->text());
    if (index == 1) {
      FillComboAccountingGroupDebit(3, 0, true);
      FillComboAccountingGroupCredit(3, owing ? companyId_ : 0, true);
    } else {
      FillComboAccountingGroupDebit(2, owing ? companyId_ : 0, true);
      FillComboAccountingGroupCredit(2, 0, true);
    }
    // Must follow ApplyKind, because the number is asked for the mode_ it has just set.
    txtNo->setText(GetNewDocNo(mode_));
    FormatNumberBox(txtNo);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("rdoType_Click"));
  }
}

bool frmSale::IsWholesale() const { return !rdoSalesType[0]->isChecked(); }

void frmSale::rdoSalesType_GotFocus(int) {
  // Goods already listed were priced under the chosen sale type, so a filled first row brings the
  // notice. The handler itself changes nothing.
  if (Grid1->TextMatrix(1, 2).isEmpty()) return;
  MessageBox::MsgBox(QStringLiteral("ابتدا بايد نحوه فروش تعيين گردد سپس  كالاها انتخاب گردند. ") + QLatin1Char('\n') +
                         QStringLiteral("براي تعيين نحوه فروش كالاهاي اضافه شده به ليست را حذف و مجددا كالاها را انتخاب نماييد"),
                     MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                     QStringLiteral("اخطار!"));
}

void frmSale::FillComboUser() {
  try {
    FillList(cmbUser, QStringLiteral("SELECT ID, COALESCE(UserName, '') FROM Users WHERE Active = 1"));
    const int index = cmbUser->findData(static_cast<int>(gUserID));
    // findData gives -1 when the current user is not among the active ones; the box then shows no
    // one, and SaveChecks refuses the save while the box is visible.
    cmbUser->setCurrentIndex(index);
    const bool shown = gChangeSaler == 2;
    lblUser->setVisible(shown);
    cmbUser->setVisible(shown);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("FillComboUser"));
  }
}

void frmSale::FillComboReturn() {
  try {
    cmbReturnCause->clear();
    // The blank entry stands for no cause: SaveChecks treats position 0 as not chosen, and its
    // item data 0 is what the header stores.
    cmbReturnCause->addItem(QString(), 0);
    FillList(cmbReturnCause, QStringLiteral("SELECT Id, Name FROM ReturnCause"));
    cmbReturnCause->setCurrentIndex(0);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("FillComboReturn"));
  }
}

void frmSale::FillComboPayType() {
  try {
    FillList(cmbPayType, QStringLiteral("SELECT Code, COALESCE(Name, '') FROM tblPaymentType ORDER BY ") +
                             db::Dialect::NullsLowest(QStringLiteral("Code")));
    // The rows come in code order, so the lowest code is the default. A row without a name shows
    // blank, which SaveChecks does not accept as a payment type.
    if (cmbPayType->count() > 0) cmbPayType->setCurrentIndex(0);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("FillComboPayType"));
  }
}

void frmSale::FillComboDiscountType() {
  try {
    cmbDiscountType->clear();
    // Keeps the rows read from position 1 on. SaveChecks and SaveRoutine test for position 4, the
    // gift discount, so without this blank every kind would move up by one.
    cmbDiscountType->addItem(QString(), 0);
    // Qt makes the first item added to an empty box current, so the selection is taken back by
    // hand.
    cmbDiscountType->setCurrentIndex(-1);
    FillList(cmbDiscountType, QStringLiteral("SELECT Id, Name FROM DiscountType"));
    cmbDiscountType->setCurrentIndex(-1);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("FillComboDiscountType"));
  }
}

void frmSale::FillComboOverheadType() {
  try {
    cmbOverhead->clear();
    cmbOverhead->addItem(QString(), 0);
    FillList(cmbOverhead, QStringLiteral("SELECT Id, Name FROM Overhead"));
    cmbOverhead->setCurrentIndex(-1);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("FillComboOverheadType"));
  }
}

void frmSale::FillComboWarehouseSelector() {
  try {
    // Read into a temporary box first, so that an empty result leaves the warehouses already shown
    // in place.
    QComboBox fetched;
    FillList(&fetched, QStringLiteral("SELECT Code, COALESCE(Name, '') AS Name FROM tblWarehouse WHERE ISActive = 1"));
    if (fetched.count() > 0) {
      cmbWarehouseSelector->clear();
      for (int i = 0; i < fetched.count(); ++i) cmbWarehouseSelector->addItem(fetched.itemText(i), fetched.itemData(i));
    }
    if (cmbWarehouseSelector->count() > 0) cmbWarehouseSelector->setCurrentIndex(0);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("FillComboWarehouseSelector"));
  }
}


// The order window's checks, its save and its printout.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduDate.h"
#include "core/mduShellCommand.h"
#include "orders/OrderRecords.h"
#include "orders/OrderTexts.h"
#include "orders/OrderWidgets.h"
#include "orders/frmOrders.h"
#include "platform/ErrObject.h"

using namespace MainModule;

namespace {

// The DovrinAcc command that prints an order's image: the order number and the image file.
const QString kPrintCommand = QStringLiteral("mnuRptOrder");
constexpr int kCopies = 2;

void Trim(QLineEdit* box) { box->setText(box->displayText().trimmed()); }
void Trim(QPlainTextEdit* box) { box->setPlainText(box->toPlainText().trimmed()); }

}  // namespace

bool frmOrders::ValidateOrder() {
  bool valid = true;
  const auto filled = [&](QLineEdit* box) {
    valid &= OrderWidgets::CheckBox(box, !box->text().isEmpty(), OrderTexts::Naming(OrderTexts::kEmpty, box));
  };
  const auto complete = [&](QLineEdit* box) {
    valid &= OrderWidgets::CheckBox(box, !box->displayText().contains(u'_'), OrderTexts::Naming(OrderTexts::kNotValid, box));
  };
  filled(txtCode);
  filled(txtCustomerName);
  filled(txtCustomerTel);
  complete(txtOrderDate);
  complete(txtOrderTime);
  complete(txtDeliverDate);
  complete(txtDeliverTime);
  filled(txtWeight);
  filled(txtDeposit);
  filled(txtGetOrderName);
  filled(txtPicCode);
  return valid;
}

bool frmOrders::SaveOrder() {
  Trim(txtCustomerName);
  Trim(txtCustomerTel);
  Trim(txtCustomerAdd);
  for (QLineEdit* box : {txtOrderDate, txtOrderTime, txtDeliverDate, txtDeliverTime, txtWeight, txtDeposit,
                         txtGetOrderName})
    Trim(box);
  Trim(txtNote);
  Trim(txtPicCode);
  Trim(txtCode);

  if (editMode_ &&
      MessageBox::MsgBox(OrderTexts::kUpdateQuestion, MessageBox::vbYesNo | OrderTexts::kInfoBox, gCompanyName) !=
          MessageBox::vbYes)
    return false;

  orders::Order order;
  try {
    order.code = OrderWidgets::CodeOf(txtCode->text());
    order.picCode = OrderWidgets::CodeOf(txtPicCode->text());
  } catch (const platform::RuntimeError& e) {
    OrderWidgets::ShowError(e.Err().Description);
    return false;
  }
  order.customerName = txtCustomerName->text();
  order.customerTel = txtCustomerTel->text();
  order.customerAdd = txtCustomerAdd->toPlainText();
  order.orderDate = txtOrderDate->displayText();
  // A new order is taken now; an edited one keeps the time it shows.
  order.orderTime = editMode_ ? txtOrderTime->displayText() : mduDate::Now().toString(QStringLiteral("HH:mm"));
  order.deliverDate = txtDeliverDate->displayText();
  order.deliverTime = txtDeliverTime->displayText();
  order.weight = txtWeight->text();
  order.deposit = Numeric::NumericPrefix(RemoveCommas(txtDeposit->text()));
  order.getOrderName = txtGetOrderName->text();
  order.note = txtNote->toPlainText();

  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return false;
  orders::SaveResult result;
  try {
    result = orders::SaveOrder(*gConnection, order, editMode_);
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    OrderWidgets::ShowError(e.Err().Description);
    return false;
  }
  connection.Close();
  switch (result) {
    case orders::SaveResult::Saved:
      txtCode->setText(QString::number(order.code));
      if (!editMode_) txtOrderTime->setText(order.orderTime);
      return true;
    case orders::SaveResult::NoPicture:
      MessageBox::MsgBox(OrderTexts::kNoPicture, OrderTexts::kInfoBox, OrderTexts::kWarning);
      return false;
    case orders::SaveResult::Missing:
      OrderWidgets::ShowError(OrderTexts::kRowGone);
      return false;
  }
  return false;
}

QString frmOrders::PrintFolder() { return mduShellCommand::AppFolder() + QStringLiteral("/Print"); }

// The printout is the window's image on a white ground with the shop's identity; DovrinAcc
// prints the image file, once for each copy.
bool frmOrders::PrintOrder() {
  SetWindowColor(Qt::white);
  btnTop->hide();
  for (QLineEdit* box : {txtCompanyName, txtCompanyAddress, txtCompanyTel}) box->show();
  QCoreApplication::processEvents();
  auto* scroller = findChild<QScrollArea*>(QStringLiteral("contentScroller"));
  QWidget* page = scroller && scroller->widget() ? scroller->widget() : this;
  const QImage image = page->grab().toImage();
  SetWindowColor(kBackColor);
  btnTop->show();
  for (QLineEdit* box : {txtCompanyName, txtCompanyAddress, txtCompanyTel}) box->hide();

  const QString file = QDir(PrintFolder()).filePath(
      QStringLiteral("Order-%1-%2.png")
          .arg(txtCode->text().trimmed().isEmpty() ? QStringLiteral("0") : txtCode->text().trimmed(),
               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"))));
  if (!QDir().mkpath(PrintFolder()) || !image.save(file, "PNG")) {
    MessageBox::ReportFormError({platform::errnum::kPathNotFound, QStringLiteral("Path not found: ") + file,
                                 QStringLiteral("frmOrders")},
                                this, QStringLiteral("PrintOrder"));
    return false;
  }
  for (int copy = 0; copy < kCopies; ++copy) {
    mduShellCommand::SendCommand(kPrintCommand, {txtCode->text().trimmed(), QDir::toNativeSeparators(file)});
    QCoreApplication::processEvents();
  }
  return true;
}

void frmOrders::btnSave_Click() {
  if (!ValidateOrder()) return;
  if (!SaveOrder()) return;
  PrintOrder();
  NewOrder();
}

void frmOrders::btnRePrint_Click() { PrintOrder(); }

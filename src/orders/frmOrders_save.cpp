// The order window's checks, its save and its printout.

#include <QColor>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <array>
#include <functional>

#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduDate.h"
#include "orders/OrderRecords.h"
#include "orders/OrderTexts.h"
#include "orders/OrderWidgets.h"
#include "orders/frmOrders.h"
#include "platform/ErrObject.h"
#include "platform/MaskedBox.h"
#include "platform/PrintForm.h"

using namespace MainModule;

namespace {

constexpr int kCopies = 2;

void Trim(QLineEdit* box) { box->setText(box->displayText().trimmed()); }
void Trim(QPlainTextEdit* box) { box->setPlainText(box->toPlainText().trimmed()); }

}  // namespace

bool frmOrders::ValidateOrder() {
  // Each box is tested once, here: moving the focus to a failing box runs no leave test.
  const platform::LeaveChecksHeld held(this);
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

  orders::SaveResult result = orders::SaveResult::Saved;
  if (!OrderWidgets::OnConnection([&] { result = orders::SaveOrder(*gConnection, order, editMode_); })) return false;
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

namespace {

// The window's look while it is printed: a white ground, the shop's identity shown and
// the top button hidden; the usual look comes back however the print ends.
class PrintLook {
 public:
  explicit PrintLook(frmOrders* window, const std::function<void(const QColor&)>& setColor) : window_(window), setColor_(setColor) {
    setColor_(Qt::white);
    window_->btnTop->hide();
    for (QLineEdit* box : Identity()) box->show();
  }
  ~PrintLook() {
    setColor_(frmOrders::kBackColor);
    window_->btnTop->show();
    for (QLineEdit* box : Identity()) box->hide();
  }
  PrintLook(const PrintLook&) = delete;
  PrintLook& operator=(const PrintLook&) = delete;

 private:
  std::array<QLineEdit*, 3> Identity() const {
    return {window_->txtCompanyName, window_->txtCompanyAddress, window_->txtCompanyTel};
  }
  frmOrders* window_;
  std::function<void(const QColor&)> setColor_;
};

}  // namespace

// Two copies of the window as shown on the default printer, the event loop run once between them.
bool frmOrders::PrintOrder() {
  platform::PrintResult result;
  {
    PrintLook look(this, [this](const QColor& color) { SetWindowColor(color); });
    QCoreApplication::processEvents();
    auto* scroller = findChild<QScrollArea*>(QStringLiteral("contentScroller"));
    QWidget* page = scroller && scroller->widget() ? scroller->widget() : this;
    result = platform::PrintForm(page, kCopies, [] { QCoreApplication::processEvents(); });
  }
  switch (result) {
    case platform::PrintResult::Printed:
      return true;
    case platform::PrintResult::NoPrinter:
      MessageBox::MsgBox(OrderTexts::kNoPrinter, OrderTexts::kInfoBox, OrderTexts::kWarning);
      return false;
    case platform::PrintResult::Failed:
      MessageBox::MsgBox(OrderTexts::kPrintFailed, OrderTexts::kInfoBox, OrderTexts::kWarning);
      return false;
  }
  return false;
}

void frmOrders::btnSave_Click() {
  if (!ValidateOrder()) return;
  if (!SaveOrder()) return;
  if (PrintOrder()) {
    NewOrder();
    return;
  }
  // Saved but not printed: the window keeps the order as saved, as one found by its
  // number, so that a second save updates it and the print can be made again.
  editMode_ = true;
  Timer1->stop();
}

void frmOrders::btnRePrint_Click() { PrintOrder(); }

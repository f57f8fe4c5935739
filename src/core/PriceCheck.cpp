#include "core/PriceCheck.h"

#include <QLineEdit>

#include "core/MessageBox.h"
#include "database/StoredValues.h"

namespace MainModule {

namespace {

const QString& WrongPriceText() {
  static const QString text = QStringLiteral("قيمت وارد شده صحيح نمي باشد");
  return text;
}

bool AllStorable(std::initializer_list<double> amounts) {
  for (const double amount : amounts)
    if (!db::IsStorableAmount(amount)) return false;
  return true;
}

}  // namespace

void SayPriceWrong(QLineEdit* box) {
  MessageBox::MsgBox(WrongPriceText(),
                     MessageBox::vbExclamation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading);
  if (box) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
  }
}

bool AmountsAccepted(std::initializer_list<double> amounts, QLineEdit* box) {
  if (AllStorable(amounts)) return true;
  SayPriceWrong(box);
  return false;
}

bool PriceAccepted(double amount, QLineEdit* box) { return AmountsAccepted({amount}, box); }

void RequireStorable(std::initializer_list<double> amounts, const QString& routine) {
  if (!AllStorable(amounts))
    throw platform::RuntimeError(platform::errnum::kInvalidArgument, WrongPriceText(), routine);
}

bool IsUnstorableAmount(const platform::ErrObject& err) {
  return err.Number == platform::errnum::kInvalidArgument && err.Description == WrongPriceText();
}

}  // namespace MainModule

/*
 * Tests amounts and quantities with the db predicates and refuses bad ones in two ways: the
 * Accepted functions show a message box and return false, the Require functions throw a
 * RuntimeError. The thrown error carries the same text as the box, and the IsUnstorable functions
 * recognise it by that text, which lets TellUnstorable turn a caught error back into the box.
 */
#include "core/PriceCheck.h"

#include <QLineEdit>

#include "core/MessageBox.h"
#include "database/StoredValues.h"

namespace MainModule {

namespace {

// Both the message shown and the mark IsUnstorableAmount looks for, so raising and recognising
// must keep sharing it.
const QString& WrongPriceText() {
  static const QString text = QStringLiteral("قيمت وارد شده صحيح نمي باشد");
  return text;
}

const QString& WrongQuantityText() {
  static const QString text = QStringLiteral("تعداد وارده غير مجاز مي باشد");
  return text;
}

void FocusBox(QLineEdit* box) {
  if (!box) return;
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
}

// An empty list passes.
bool AllStorable(std::initializer_list<double> amounts) {
  for (const double amount : amounts)
    if (!db::IsStorableAmount(amount)) return false;
  return true;
}

}  // namespace

void SayPriceWrong(QLineEdit* box) {
  MessageBox::MsgBox(WrongPriceText(),
                     MessageBox::vbExclamation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading);
  FocusBox(box);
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

// The number alone is not enough: the quantity refusal is raised with kInvalidArgument too, and
// only the text tells them apart.
bool IsUnstorableAmount(const platform::ErrObject& err) {
  return err.Number == platform::errnum::kInvalidArgument && err.Description == WrongPriceText();
}

void SayQuantityWrong(QLineEdit* box) {
  MessageBox::MsgBox(WrongQuantityText(),
                     MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading);
  FocusBox(box);
}

bool QuantityAccepted(double quantity, QLineEdit* box) {
  if (db::IsStorableQuantity(quantity)) return true;
  SayQuantityWrong(box);
  return false;
}

void RequireStorableQuantity(double quantity, const QString& routine) {
  if (!db::IsStorableQuantity(quantity))
    throw platform::RuntimeError(platform::errnum::kInvalidArgument, WrongQuantityText(), routine);
}

bool IsUnstorableQuantity(const platform::ErrObject& err) {
  return err.Number == platform::errnum::kInvalidArgument && err.Description == WrongQuantityText();
}

bool TellUnstorable(const platform::ErrObject& err, bool showMessage) {
  if (IsUnstorableAmount(err)) {
    // No box is passed, so FocusBox returns without moving the focus.
    if (showMessage) SayPriceWrong();
    return true;
  }
  if (IsUnstorableQuantity(err)) {
    if (showMessage) SayQuantityWrong();
    return true;
  }
  return false;
}

}  // namespace MainModule

#include "core/PriceCheck.h"

#include <QLineEdit>

#include "core/MessageBox.h"
#include "database/StoredValues.h"

namespace MainModule {

bool PriceAccepted(double amount, QLineEdit* box) {
  if (db::IsStorableAmount(amount)) return true;
  MessageBox::MsgBox(QStringLiteral("قيمت وارد شده صحيح نمي باشد"),
                     MessageBox::vbExclamation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading);
  if (box) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
  }
  return false;
}

}  // namespace MainModule

// Vehicle service fields: the chassis number looks the vehicle up in Car (its owner
// becomes the customer), the odometer reading and the person who brought it go into
// the sale header; new vehicles are defined in DovrinAcc.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/mduShellCommand.h"
#include "database/Connection.h"
#include "sale/frmSale.h"

using namespace MainModule;

// Enter moves the focus on explicitly: from the odometer box to btnBarcodeSearch and from the
// transporter box to txtBarcode. In the chassis box it starts the look-up, which sets the focus
// itself.
void frmSale::ConnectCarFields() {
  KeyFilter::Attach(txtChassisNo, FieldKind::Text, FieldOption::SelectAllOnFocus)->SetEnterHandler([this] {
    // The handler passes 13, the code of Enter, because txtChassisNo_KeyDown ignores every other
    // key.
    txtChassisNo_KeyDown(13, 0);
    return true;
  });
  KeyFilter::Attach(txtKilometerEntry, FieldKind::Numeric, FieldOption::SelectAllOnFocus | FieldOption::ThousandsWhileTyping)
      ->SetEnterHandler([this] {
        btnBarcodeSearch->setFocus(Qt::OtherFocusReason);
        return true;
      });
  KeyFilter::Attach(txtTransporter, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard)
      ->SetEnterHandler([this] {
        txtBarcode->setFocus(Qt::OtherFocusReason);
        return true;
      });
  connect(btnNewChassis, &QPushButton::clicked, this, &frmSale::btnNewChassis_Click);
}

// A miss sets both carId_ and ownerCounter to 0. found turns true only after both values have been
// read, so false also covers a query that did not finish.
bool frmSale::ValidateChassisNo(const QString& chassisNo, qint32& ownerCounter) {
  bool found = false;
  OnConnection(QStringLiteral("ValidateChassisNo"), [&] {
    const db::RecordsetPtr rows =
        gConnection->Execute(QStringLiteral("SELECT Id, Counter FROM Car WHERE ChassisNo = ? ORDER BY Id LIMIT 1"), {chassisNo});
    if (rows->Eof()) {
      carId_ = 0;
      ownerCounter = 0;
      return;
    }
    carId_ = rows->Int(QStringLiteral("Id"));
    ownerCounter = rows->Int(QStringLiteral("Counter"));  // 0 when NULL
    found = true;
  });
  return found;
}

void frmSale::txtChassisNo_KeyDown(int keyCode, int shift) {
  (void)shift;
  if (keyCode != 13) return;
  // Trimming comes before the test and the query, so a box of blanks counts as empty and
  // surrounding spaces do not spoil the match.
  txtChassisNo->setText(txtChassisNo->text().trimmed());
  if (txtChassisNo->text().isEmpty()) return;
  qint32 owner = 0;
  if (ValidateChassisNo(txtChassisNo->text(), owner)) {
    // The owner's code has to be in the search box first, because SetAccountInfo finds the
    // customer by that text.
    txtAccountSearch->setText(GetAccountCodeByCounter(owner));
    SetAccountInfo();
    txtBarcode->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
  } else {
    MessageBox::MsgBox(QStringLiteral("شماره شاسي مورد نظر يافت نشد"),
                       MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                       QStringLiteral("توجه!"));
    // The rejected number is selected, so the next typing or scan replaces it.
    txtChassisNo->selectAll();
  }
}

void frmSale::btnNewChassis_Click() {
  try {
    mduShellCommand::StartDovrinAcc(QStringLiteral("mnuCar"));
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnNewChassis_Click"));
  }
}

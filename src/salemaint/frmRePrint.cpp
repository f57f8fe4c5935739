/*
 * Finds a saved invoice by kind and number and sends its receipt to the printer again. Form_Load
 * and rdoType_Click propose the newest number of the chosen kind; Enter in the number field or the
 * OK button then runs RePrint, which looks the invoice up, has GetCompany fill the party fields,
 * and builds the print request from both. The party fields are shared state between those two, so
 * GetCompany must run before the request is filled.
 */
#include "salemaint/frmRePrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/ReceiptPrinter.h"
#include "core/SharedState.h"
#include "core/mduPublicMethod_company.h"
#include "core/mduPublicMethod_lookups.h"
#include "platform/ErrObject.h"

using namespace MainModule;

namespace {

void Yield(int times = 1) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

}  // namespace

frmRePrint::frmRePrint(QWidget* parent)
    : InvoiceNumberDialog(QStringLiteral("frmRePrint"), QStringLiteral("چاپ مجدد"), parent) {
  txtDocNo->installEventFilter(this);
  chkA4Prn = new QCheckBox(QStringLiteral("چاپ A4 - فرمت خاص مجموعه"), this);
  chkA4Prn->setObjectName(QStringLiteral("chkA4Prn"));
  Layout()->addWidget(chkA4Prn, 3, 0, 1, 2);
  Label2 = AddWaitRow(QStringLiteral("Label2"), QStringLiteral("...لطفا منتظر بمانيد "), 4);
  // Called after the check box and the wait label exist, since loading hides Label2. Inside a
  // constructor the call reaches this class's own version.
  Form_Load();
}

void frmRePrint::Form_Load() {
  InvoiceNumberDialog::Form_Load();
  Label2->hide();
  SetLastFactorNo();
}

// The base class handles the choice first, because the number lookup depends on kind_.
void frmRePrint::rdoType_Click(int index) {
  InvoiceNumberDialog::rdoType_Click(index);
  SetLastFactorNo();
}

bool frmRePrint::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtDocNo && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      // Returning true afterwards keeps the key from the field and the dialog, so one press cannot
      // also trigger a button.
      RePrint();
      close();
      return true;
    }
    if (key->key() == Qt::Key_M && key->modifiers() == Qt::ControlModifier) {
      ToggleKind();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Proposes the DocNo of the highest Code for this kind at this station. A null DocNo shows as 0,
// no invoice at all empties the field, and a failed read leaves the field as it was. RePrint does
// not filter by station, so a number from another one can still be typed.
void frmRePrint::SetLastFactorNo() {
  if (!WithConnection(this, QStringLiteral("SetLastFactorNo"), [&] {
        auto rows = gConnection->Execute(
            QStringLiteral("SELECT COALESCE(DocNo, '0') AS DocNo FROM Whs_QTYDocH WHERE TransType = ? AND StationID = ? "
                           "ORDER BY Code DESC LIMIT 1"),
            {kind_, gStationID});
        txtDocNo->setText(rows->Eof() ? QString() : rows->Text(QStringLiteral("DocNo")).trimmed());
      }))
    return;
  // With the proposal selected, typing replaces it at once.
  txtDocNo->selectAll();
}

void frmRePrint::GetCompany(qint32 companyId) {
  // Cleared first, so that a party that is not found cannot leave the texts of an earlier one on
  // the receipt.
  CSTCode.clear();
  CompanyName.clear();
  CompanyTel.clear();
  CompanyMobile.clear();
  CompanyAddress.clear();
  WithConnection(this, QStringLiteral("GetCompany"), [&] {
    auto rows = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(Code, '0') AS Code, COALESCE(Name, '') AS Name, COALESCE(Value1, '') AS Value1, "
                       "COALESCE(Value2, '') AS Value2, COALESCE(Value5, '') AS Value5, COALESCE(Value7, '') AS Value7 "
                       "FROM Types WHERE TypeNo = 11 AND Counter = ?"),
        {companyId});
    if (!rows->Eof()) {
      CSTCode = rows->Text(QStringLiteral("Code"));
      CompanyName = rows->Text(QStringLiteral("Name")) + u' ' + rows->Text(QStringLiteral("Value1"));
      CompanyTel = rows->Text(QStringLiteral("Value2"));
      CompanyMobile = rows->Text(QStringLiteral("Value5"));
      CompanyAddress = rows->Text(QStringLiteral("Value7"));
    }
  });
}

void frmRePrint::RePrint() {
  Label2->show();
  // The reading and printing below block the window, so the wait label gets its chance to be
  // painted now.
  Yield(2);
  double code = 0;
  qint32 companyId = 0;
  QString discountDescription;
  QString overheadName;
  // Kept apart from read: a failed query reports its own error, and only a successful query
  // without a row leads to the not-found message.
  bool found = false;
  const bool read = RunOnConnection([&] {
    const QString docNo = txtDocNo->text().trimmed();
    const qint64 count =
        gConnection
            ->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE trim(DocNo) = ? AND TransType = ?"),
                     {docNo, kind_})
            .toLongLong();
    QString sql = QStringLiteral(
        "SELECT h.Code, COALESCE(h.CompanyID, 0) AS CompanyID, COALESCE(dt.Name, '') AS DiscountDescription, "
        "COALESCE(o.Name, '') AS OverheadName FROM Whs_QTYDocH h "
        "LEFT JOIN DiscountType dt ON dt.Id = h.DiscountTypeId LEFT JOIN Overhead o ON o.Id = h.OverheadID "
        "WHERE trim(h.DocNo) = ? AND h.TransType = ?");
    QVariantList params{docNo, kind_};
    // The date counts only when the number is ambiguous. If number 120 exists once in the kind,
    // the date field is ignored; if it exists twice, the date must match too. Should several still
    // remain, the lowest Code wins.
    if (count >= 2) {
      sql += QStringLiteral(" AND h.DocDate = ?");
      // Appended last, to match the position of the third placeholder in the statement.
      params << txtDate->text();
    }
    auto rows = gConnection->Execute(sql + QStringLiteral(" ORDER BY h.Code LIMIT 1"), params);
    if (rows->Eof()) return;
    found = true;
    code = rows->Double(QStringLiteral("Code"));
    companyId = rows->Int(QStringLiteral("CompanyID"));
    discountDescription = rows->Text(QStringLiteral("DiscountDescription"));
    overheadName = rows->Text(QStringLiteral("OverheadName"));
  }, [&](const platform::RuntimeError& e) {
    Label2->hide();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("RePrint"));
  });
  if (!read || !found) {
    Label2->hide();
    if (read)
      MessageBox::MsgBox(QStringLiteral("فاكتور مورد نظر يافت نشد."),
                         MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                         QStringLiteral("اخطار!"));
    return;
  }
  GetCompany(companyId);
  // gFishType is shared state and is settled before PrintReceipt is called. The ticked box sets it
  // directly in place of the usual lookup.
  if (chkA4Prn->isChecked()) gFishType = 2;
  else mduPublicMethod::GetFishType();
  const double balance = mduPublicMethod::GetRemainAccount(companyId);
  mduPublicMethod::ReceiptRequest request;
  request.code = code;
  request.copies = 1;
  request.customerCode = CSTCode;
  request.customerName = CompanyName;
  request.customerTel = CompanyTel;
  request.customerMobile = CompanyMobile;
  request.customerAddress = CompanyAddress;
  request.cashierName = gCashierName;
  request.balance = balance;
  request.textA = QStringLiteral("چاپ مجدد");
  request.textB = discountDescription;
  request.textC = overheadName;
  mduPublicMethod::PrintReceipt(request);
  Yield();
  Label2->hide();
}

void frmRePrint::cmdOk_Click() {
  // An empty number leaves the dialog open; otherwise it closes after RePrint, even when no
  // invoice was found.
  if (txtDocNo->text().trimmed().isEmpty()) return;
  RePrint();
  close();
}

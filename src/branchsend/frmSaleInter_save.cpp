/*
 * Checks, stores and prints the document on screen, then prepares the window for the next one.
 * cmdSave_Click runs the checks and, for a return (mode_ 3), looks for one already stored;
 * SaveRoutine writes the snapshot that DocumentOnScreen takes, and PrintRoutine and NewFactor
 * follow on success. saveKey_ is bound to the fingerprint of the document before the write, so a
 * save that was already stored can be recognised. replaceCode_ carries a confirmed overwrite, and
 * docCode_ carries the stored document to printing. rdoType_Click sets the document kind and
 * proposes its number.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>

#include "branchsend/InterRoutines.h"
#include "branchsend/SendDocuments.h"
#include "branchsend/frmSaleInter.h"
#include "core/ConnectionScope.h"
#include "core/DocumentLines.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Grid.h"

using namespace MainModule;
using branchsend::Value;

namespace {

const QString kWarning = QStringLiteral("اخطار!");

void Yield() { QCoreApplication::processEvents(); }

// The extra flags align the Persian text to the right and set its reading order.
void Warn(const QString& text) {
  MessageBox::MsgBox(text, MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading, kWarning);
}

}  // namespace

// A failed check returns before anything is written and leaves the document on screen.
void frmSaleInter::cmdSave_Click() {
  // A typed branch that matched no branch leaves no branch chosen.
  if (txtSearch->text().trimmed().isEmpty() || branchId_ == 0) {
    Warn(QStringLiteral("!شعبه انتخاب نشده است"));
    txtSearch->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Lines fill from row 1, so an empty barcode there means that there are none.
  if (Grid1->Rows() < 2 || Grid1->TextMatrix(1, 2).trimmed().isEmpty()) {
    Warn(QStringLiteral("!كالايي انتخاب نشده است"));
    txtBarcode->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (txtNo->text().trimmed().isEmpty()) {
    Warn(QStringLiteral(" !شماره فاكتور وارد نشده است"));
    txtNo->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (mode_ == 3 && txtReturnBNo->text().isEmpty()) {
    Warn(QStringLiteral(" !شماره فاكتور مرجوعي خريد مربوطه وارد نشده است"));
    txtNo->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Stock is compared just for goods being sent and while the setting is on; returns skip this
  // check.
  if (mduPublicMethod::IsExistQty() && mode_ == 2 && !ChecKStock()) return;
  // Called before DocumentOnScreen reads the sum boxes for the fingerprint and for the stored
  // document.
  CalculateSumWithoutReceivedPrice();

  // SaveRoutine clears this on success alone. Resetting it here keeps a Yes given in a failed
  // attempt from overwriting a return in the next one.
  replaceCode_ = 0;
  std::optional<QString> storedBefore;
  if (mode_ == 3) {
    // Not opened: the save goes on and tells of the connection itself.
    qint64 existing = 0;
    bool failed = false;
    bool saveToo = false;
    RunOnConnection(
        [&] {
          // A held save is settled first: this same return stored is no return to replace.
          saveKey_.For(branchsend::Fingerprint(DocumentOnScreen()), txtNo->text().trimmed(), Value(txtSum->text()));
          // A reference found under this key means that this very document is already stored.
          // SaveRoutine then takes the result from the reference and does not write again.
          storedBefore = db::HeldSaveRef(*gConnection, saveKey_.Key());
          if (!storedBefore) existing = branchsend::ExistingReturnCode(*gConnection, txtReturnBNo->text());
        },
        [&](const platform::RuntimeError& e) {
          failed = true;
          // SaveToo starts the save over, NotHeld is reported as an ordinary error, and any other
          // answer just ends this attempt.
          const HeldSaves::Keeper::Answer answer = saveKey_.Answered(e.Err(), this);
          if (answer == HeldSaves::Keeper::Answer::SaveToo) saveToo = true;
          if (answer == HeldSaves::Keeper::Answer::NotHeld) ReportError(e, QStringLiteral("CheckRepeatedFactor"));
        });
    // Starts again from the top, so the checks and the lookup are repeated.
    if (saveToo) return cmdSave_Click();
    if (failed) return;
    if (existing != 0) {
      const int answer = MessageBox::MsgBox(QStringLiteral("فاکتور مرجوعي شماره ") + txtReturnBNo->text() +
                                                QStringLiteral("قبلا ثبت شده است,آيا دوباره Overwrite شود؟"),
                                            MessageBox::vbYesNo | MessageBox::vbCritical, QStringLiteral("توجه!"));
      if (answer != MessageBox::vbYes) return;
      // DocumentOnScreen copies this code into the document, which tells SaveDocument which return
      // is to be replaced.
      replaceCode_ = existing;
    }
  }
  lblWait->show();
  Yield();
  // Disabled before the next Yield, so a click handled while events run cannot start a second
  // save. A failed save enables it again.
  cmdSave->setEnabled(false);
  Yield();
  if (!SaveRoutine(storedBefore)) {
    lblWait->hide();
    cmdSave->setEnabled(true);
    return;
  }
  Yield();
  // Has to come before NewFactor, which sets docCode_ back to 0.
  PrintRoutine(docCode_);
  Yield();
  cmdSave->setEnabled(true);
  Yield();
  NewFactor();
  Yield();
  txtBarcode->setFocus(Qt::OtherFocusReason);
}

// Copies the screen into one document and changes nothing. docTime is read from the clock, so two
// snapshots of an unchanged screen can differ in it.
branchsend::InternalDocument frmSaleInter::DocumentOnScreen() const {
  branchsend::InternalDocument document;
  document.transType = mode_;
  document.docNo = txtNo->text().trimmed();
  // True as long as the number is still the one rdoType_Click proposed, false once the user has
  // typed another.
  document.docNoProposed = document.docNo == proposedDocNo_;
  document.companyId = branchId_;
  document.docDate = txtDate1->text().trimmed();
  // With gChangeSaler at 2 the user comes from the combo box, or is 0 if none is selected;
  // otherwise it is the logged-in gUserID.
  document.userId = gChangeSaler == 2 ? (cmbUser->currentIndex() < 0 ? 0 : cmbUser->currentData().toInt()) : gUserID;
  document.docSum = Value(txtSum->text());
  document.discount = Value(txtDiscount->text());
  document.sarbar = Value(txtOther->text());
  document.receivedPrice = Value(txtSumReceived->text());
  document.docTime = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  document.stationId = gStationID;
  document.note = txtNote->toPlainText().trimmed();
  document.salesType = rdoSalesType[0]->isChecked() ? 1 : 2;
  if (mode_ == 3) document.returnNo = txtReturnBNo->text().trimmed();
  document.replaceCode = replaceCode_;
  for (int row = 1; row < Grid1->Rows(); ++row) {
    const QString barcode = Grid1->TextMatrix(row, 2).trimmed();
    if (barcode.isEmpty()) continue;
    document.lines.append({barcode, Value(Grid1->TextMatrix(row, 4)), Value(Grid1->TextMatrix(row, 5)),
                           Value(Grid1->TextMatrix(row, 6))});
  }
  return document;
}

// Returns true when the document is stored, whether by this call or an earlier one, and leaves its
// code in docCode_. On false the screen keeps the document, so the user can try again.
bool frmSaleInter::SaveRoutine(const std::optional<QString>& storedBefore) {
  const branchsend::InternalDocument document = DocumentOnScreen();
  // For mode_ 2 this is the first binding. A return was bound in cmdSave_Click too, but before
  // replaceCode_ was known.
  saveKey_.For(branchsend::Fingerprint(document), document.docNo, document.docSum);
  branchsend::SaveResult result;
  if (storedBefore) {
    FromSaveRef(*storedBefore, result);
  } else {
    std::optional<branchsend::SaveResult> written;
    lines_->Run(QStringLiteral("SaveRoutine"), [&](db::Connection& connection) {
      written = saveKey_.Run(this, [&] { return branchsend::SaveDocument(connection, document, &saveKey_.Key()); });
    });
    // written stays empty if the connection or the save did not go through.
    if (!written) return false;
    result = *written;
  }
  if (result.outcome == branchsend::SaveOutcome::RepeatedNumber) {
    MessageBox::MsgBox(QStringLiteral("شماره وارد شده تکراري است"), MessageBox::vbInformation, kWarning);
    txtNo->setFocus(Qt::OtherFocusReason);
    return false;
  }
  replaceCode_ = 0;
  docCode_ = static_cast<double>(result.code);
  // Shows the number under which the document was really stored, which the result supplies.
  txtNo->setText(result.docNo);
  return true;
}

// Gives an empty string on failure. rdoType_Click puts that into txtNo, and cmdSave_Click then
// asks for a number.
QString frmSaleInter::GetNewDocNo(qint16 transType) {
  QString next;
  lines_->Run(QStringLiteral("GetNewDocNo"),
              [&](db::Connection& connection) { next = branchsend::NextDocNo(connection, transType); });
  return next;
}

// Leaves a heading row and one empty entry row, the state from which AddToList starts filling.
void frmSaleInter::SetGridHeader() {
  Grid1->Clear();
  Grid1->SetCols(7);
  Grid1->SetRows(2);
  Grid1->SetFixedRows(1);
  Grid1->SetFixedCols(1);
  const QString headings[] = {QStringLiteral("S-NO "), QStringLiteral("CODE                 "),
                              QStringLiteral("    DESCRIPTION                       "), QStringLiteral("  QTY      "),
                              QStringLiteral("  UNIT PRICE    "), QStringLiteral(" PRICE       ")};
  // Divided by 15 below: 465 becomes 31 and 3660 becomes 244.
  const int widths[] = {465, 1845, 3660, 900, 1410, 1725};
  for (int col = 1; col <= 6; ++col) {
    Grid1->SetTextMatrix(0, col, headings[col - 1]);
    Grid1->SetColWidth(col, widths[col - 1] / 15);
  }
  Grid1->SetColWidth(0, 10);
  Grid1->SetRowHeight(1, 27);
  // Quantities and amounts are shown with thousands separators; the cells keep plain numbers.
  for (int col = 4; col <= 6; ++col) Grid1->SetColFormat(col, QStringLiteral("#,##0.###"));
}

void frmSaleInter::NewFactor() {
  // Separates the next document from the last save, so their results are not confused.
  saveKey_.NewDocument();
  SetGridHeader();
  editRow_ = 0;
  entryRow_ = 0;
  barcode_.clear();
  weightText_.clear();
  goodPrice_ = 0;
  docCode_ = 0;
  branchId_ = 0;
  // gToday is renewed before it is read, so a window kept open past midnight dates the next
  // document correctly.
  mduDate::RefreshToday();
  txtDate1->setText(gToday);
  mode_ = 2;
  rdoType[0]->setChecked(true);
  // setChecked emits no clicked signal, so the mode, colours and new number need this direct call.
  rdoType_Click(0);
  proposedDocNo_ = txtNo->text();
  txtCustomerName->clear();
  txtSearch->clear();
  rdoSalesType[0]->setVisible(gSaleTypeSit == 2);
  rdoSalesType[1]->setVisible(gSaleTypeSit == 2);
  // Set even when the buttons are hidden, because DocumentOnScreen reads them regardless.
  rdoSalesType[gSalesType == 1 ? 0 : 1]->setChecked(true);
  txtNote->clear();
  txtDiscount->clear();
  txtOther->clear();
  txtSum->clear();
  txtSumReceived->clear();
  txtBarcode->clear();
  txtName->clear();
  txtQTY->clear();
  txtFEE->clear();
  txtPRICE->clear();
  txtSTOCK->clear();
  Yield();
  lblWait->hide();
  lblQty->clear();
  ShowPreviousDocument();
}

// Shows the number and received amount of this station's newest document, sent or returned, by
// highest Code. Both labels read 0 if there is none.
void frmSaleInter::ShowPreviousDocument() {
  lines_->Run(QStringLiteral("NewFactor"), [&](db::Connection& connection) {
    auto rows = connection.Execute(
        QStringLiteral("SELECT COALESCE(DocNo, '0') AS DocNo, COALESCE(ReceivedPrice, 0) AS ReceivedPrice "
                       "FROM Whs_QTYDocHInternal WHERE StationID = ? AND (TransType = 2 OR TransType = 3) "
                       "ORDER BY Code DESC LIMIT 1"),
        {gStationID});
    if (rows->Eof()) {
      lblPrevFactor->setText(QStringLiteral("0"));
      lblPrevPrice->setText(QStringLiteral("0"));
    } else {
      lblPrevFactor->setText(rows->Text(QStringLiteral("DocNo")));
      lblPrevPrice->setText(branchsend::Shown(rows->Double(QStringLiteral("ReceivedPrice"))));
    }
  });
}

// Index 1 selects returns (mode_ 3), any other index sending (mode_ 2). Colours, labels, the
// return number box and the title follow, and a number already typed is replaced by a new
// proposal.
void frmSaleInter::rdoType_Click(int index) {
  const auto paint = [](QWidget* w, const QString& colour) {
    w->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour));
  };
  if (index == 1) {
    mode_ = 3;
    for (QWidget* w : {txtBarcode, txtName, txtQTY, txtFEE, txtPRICE, txtSTOCK}) paint(w, QStringLiteral("rgb(255, 192, 128)"));
    Grid1->setStyleSheet(QStringLiteral("QTableWidget { background-color: palette(tooltip-base); }"));
    lblReturn->show();
    Label13->show();
    txtReturnBNo->show();
    Label15->setText(QStringLiteral(": مبلغ پرداخت شده "));
    setWindowTitle(QStringLiteral("مرجوعي از شعب"));
  } else {
    mode_ = 2;
    for (QWidget* w : {txtBarcode, txtSTOCK}) paint(w, QStringLiteral("rgb(128, 169, 255)"));
    for (QWidget* w : {txtName, txtQTY, txtFEE, txtPRICE}) paint(w, QStringLiteral("rgb(213, 226, 255)"));
    Grid1->setStyleSheet(QStringLiteral("QTableWidget { background-color: white; }"));
    lblReturn->hide();
    Label13->hide();
    txtReturnBNo->hide();
    Label15->setText(QStringLiteral(": مبلغ دريافت شده "));
    setWindowTitle(QStringLiteral("ارسال به شعب"));
  }
  // Asked for after mode_ is set, since the next number is looked up by document kind.
  const QString next = GetNewDocNo(mode_);
  txtNo->setText(next);
  proposedDocNo_ = next;
}

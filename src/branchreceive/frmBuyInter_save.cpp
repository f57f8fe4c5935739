#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTime>

#include "branchreceive/BoxNumbers.h"
#include "branchreceive/ReceiptSave.h"
#include "branchreceive/frmBuyInter.h"
#include "core/ConnectionScope.h"
#include "core/ConnectionTrouble.h"
#include "core/InternalDocuments.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/mduDate.h"
#include "database/InsertRows.h"
#include "database/Procedure.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;
using branchreceive::BoxNumber;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
const QString kNoLine = QStringLiteral("!كالايي جهت رسيد انتخاب نشده است");
const QString kNoNumber = QStringLiteral(" !شماره فاكتور وارد نشده است");
const QString kNumberUsed = QStringLiteral(" !شماره فاكتور تكراري است");
const QString kNoBase = QStringLiteral(" !شماره فاكتور فروش وارد نشده است");
const QString kDone = QStringLiteral("عمليات با موفقيت انجام شد");
constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

double CellNumber(const platform::Grid* grid, int row, int col) {
  return Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, col)));
}


// The first typed receipt carrying the centre's sale invoice number; 0 when none.
// Imported receipts hold the centre's document key in Atf and never count here.
qint64 ReceivedBefore(db::Connection& connection, const QString& base) {
  const QVariant code = connection.Scalar(
      QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal WHERE TransType = 1 AND COALESCE(IsImported, 0) = 0 "
                     "AND Atf = ? ORDER BY Code LIMIT 1"),
      {base});
  return code.isValid() ? code.toLongLong() : 0;
}

}  // namespace

int frmBuyInter::PayType() const {
  for (int i = 0; i < 4; ++i)
    if (rdoType[i]->isChecked()) return i + 1;
  return 0;
}

void frmBuyInter::btnFinalSave_Click() {
  const QString question = QStringLiteral("بعد از ثبت نهايي ") + QStringLiteral("\r\n") +
                           QStringLiteral("ديگر قادر به ويرايش اين فاکتور نخواهيد بود") + QStringLiteral("\r\n") +
                           QStringLiteral("آيا ادامه مي دهيد ؟");
  if (MessageBox::MsgBox(question, MessageBox::vbYesNo | kInfo) == MessageBox::vbNo) return;
  isUpdatable_ = false;
  btnTemporarySave_Click();
}

void frmBuyInter::btnTemporarySave_Click() {
  const bool receipt = rdoType2[0]->isChecked();
  const int kind = receipt ? 1 : 4;
  const QString docNo = txtNo->text().trimmed();
  const QString base = txtBase->text().trimmed();
  bool replace = false;

  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return;
  try {
    if (txtSearch->text().trimmed().isEmpty()) {
      const QVariant id =
          gConnection->Scalar(QStringLiteral("SELECT ID FROM tblCenterBranches WHERE TypeNo = 1 ORDER BY ID LIMIT 1"));
      companyId_ = id.isValid() ? id.toLongLong() : 0;
    }
    // A save whose outcome was left open is settled first: stored, this same receipt is
    // neither a number taken nor a receipt to replace; another one stored is told.
    CalculateSum();
    const branchreceive::Receipt shown = ReceiptOnScreen();
    saveKey_.For(branchreceive::Fingerprint(shown), docNo, shown.docSum);
    if (db::HeldSaveStored(*gConnection, saveKey_.Key())) {
      connection.Close();
      return Saved();
    }
    const auto refuse = [&connection](const QString& text) {
      connection.Close();
      MessageBox::MsgBox(text, kInfo, kWarning);
    };
    if (Grid1->TextMatrix(1, 2).trimmed().isEmpty()) return refuse(kNoLine);
    if (docNo.isEmpty()) return refuse(kNoNumber);
    // The suggested number is taken afresh under the lock at saving; a typed one must be free.
    if (docNo != suggestedNo_ && InternalDocuments::DocNoTaken(*gConnection, kind, docNo)) return refuse(kNumberUsed);
    if (receipt && base.isEmpty()) return refuse(kNoBase);
    mode_ = kind;
    replace = receipt && ReceivedBefore(*gConnection, base) != 0;
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    const HeldSaves::Keeper::Answer answer = saveKey_.Answered(e.Err(), this);
    if (answer == HeldSaves::Keeper::Answer::SaveToo) return btnTemporarySave_Click();
    if (answer == HeldSaves::Keeper::Answer::Keep) return;
    if (!MessageBox::ReportConnectionTrouble(e.Err(), this, QStringLiteral("btnTemporarySave_Click")))
      MessageBox::ReportFormError(e.Err(), this, QStringLiteral("btnTemporarySave_Click"));
    return;
  }
  connection.Close();

  if (replace) {
    const QString question = QStringLiteral("فاکتور شماره ") + txtBase->text() +
                             QStringLiteral("قبلا ثبت شده است, آيا دوباره Overwrite شود؟");
    if (MessageBox::MsgBox(question, MessageBox::vbYesNo | MessageBox::vbCritical | MessageBox::vbMsgBoxRight |
                                         MessageBox::vbMsgBoxRtlReading,
                           QStringLiteral("توجه!")) != MessageBox::vbYes)
      return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  lblWait->show();
  QCoreApplication::processEvents();
  const bool saved = SaveRoutine(replace);
  lblWait->hide();
  QApplication::restoreOverrideCursor();
  if (saved) Saved();
}

void frmBuyInter::Saved() {
  MessageBox::MsgBox(kDone, kInfo, kWarning);
  CloseWindow();
}

branchreceive::Receipt frmBuyInter::ReceiptOnScreen() const {
  branchreceive::Receipt r;
  r.kind = rdoType2[0]->isChecked() ? 1 : 4;
  r.companyId = companyId_;
  r.date = txtDate1->text().trimmed();
  r.docSum = BoxNumber(txtSum);
  r.discount = BoxNumber(txtDiscount);
  r.sarbar = BoxNumber(txtOther);
  r.payType = PayType();
  if (r.kind == 1) r.base = txtBase->text().trimmed();
  r.note = txtNote->text().trimmed();
  r.updatable = isUpdatable_;
  for (int row = 1; row < Grid1->Rows(); ++row) {
    const QString barcode = Grid1->TextMatrix(row, 2).trimmed();
    if (barcode.isEmpty()) continue;
    r.lines.append({barcode, CellNumber(Grid1, row, 4), CellNumber(Grid1, row, 5), CellNumber(Grid1, row, 6),
                    CellNumber(Grid1, row, 7)});
  }
  return r;
}

bool frmBuyInter::SaveRoutine(bool replaceReceived) {
  CalculateSum();  // the total saved is the one the lines give now
  const QString typedNo = txtNo->text().trimmed();
  mduDate::RefreshToday();
  const branchreceive::Receipt r = ReceiptOnScreen();
  const bool receipt = r.kind == 1;
  saveKey_.For(branchreceive::Fingerprint(r), typedNo, r.docSum);

  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return false;
  bool numberUsed = false;
  const auto write = [&] {
    branchreceive::SavedReceipt saved;
    // The replaced receipt under its row lock; then the numbers, held to the commit.
    if (replaceReceived) {
      if (const qint64 old = ReceivedBefore(*gConnection, r.base))
        InternalDocuments::DeleteReplaced(*gConnection, old, InternalDocuments::kReceiptFromCentre);
    }
    saved.docNo = typedNo;
    if (typedNo == suggestedNo_) {
      saved.docNo = QString::number(InternalDocuments::TakeNextDocNo(*gConnection, kSeries));
    } else if (InternalDocuments::DocNoTaken(*gConnection, r.kind, typedNo)) {
      numberUsed = true;
      return saved;
    }
    numberUsed = false;
    saved.code = InternalDocuments::TakeNextCode(*gConnection);
    QVariantList values{saved.code,
                        saved.docNo,
                        r.kind,
                        r.companyId,
                        r.date,
                        gUserID,
                        r.docSum,
                        r.discount,
                        QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                        r.sarbar,
                        r.payType};
    if (receipt) values.append(r.base);
    values.append(r.note);
    values.append(r.updatable ? 1 : 0);
    gSQL = QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, UserID, DocSum, "
                          "Discount, DocTime, Sarbar, PayType, %1Note, IsUpdatable) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %2?, ?)")
               .arg(receipt ? QStringLiteral("Atf, ") : QString(), receipt ? QStringLiteral("?, ") : QString());
    gConnection->Execute(gSQL, values);
    gConnection->Execute(QStringLiteral("DELETE FROM Whs_QTYDocDInternal WHERE Code = ?"), {saved.code});
    QList<QVariantList> rows;
    for (const branchreceive::ReceiptLine& line : r.lines)
      rows.append({saved.code, line.barcode, line.qty, line.mfee, line.discountPercent,
                   line.mfee * (100 - line.discountPercent) / 100, line.price});
    db::InsertRows(*gConnection, QStringLiteral("Whs_QTYDocDInternal"),
                   {QStringLiteral("Code"), QStringLiteral("EAN_Code"), QStringLiteral("Qty"), QStringLiteral("MFee"),
                    QStringLiteral("Discount"), QStringLiteral("Fee"), QStringLiteral("Price")},
                   rows);
    db::CallProcedure(*gConnection, QStringLiteral("sp_StockRepair"));
    return saved;
  };
  try {
    const auto written = saveKey_.Run(this, [&] {
      return db::RunWrite(*gConnection, saveKey_.Key(), write,
                          [](const branchreceive::SavedReceipt& saved) { return saved.code != 0; });
    });
    if (!written) return false;
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    if (!MessageBox::ReportConnectionTrouble(e.Err(), this, QStringLiteral("SaveRoutine")))
      MessageBox::ReportFormError(e.Err(), this, QStringLiteral("SaveRoutine"));
    return false;
  }
  if (numberUsed) {
    connection.Close();
    MessageBox::MsgBox(kNumberUsed, kInfo, kWarning);
    return false;
  }
  return true;
}

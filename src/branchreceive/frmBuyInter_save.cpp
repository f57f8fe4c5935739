/*
 * Saves the receipt shown in the window, in two passes over the database. btnTemporarySave_Click
 * first runs its checks inside one connection callback, which leaves its findings in local
 * variables; messages and questions follow once that callback has ended. SaveRoutine then builds
 * the receipt again and writes it. btnFinalSave_Click takes the same path after clearing
 * isUpdatable_. Both passes build the receipt with ReceiptOnScreen and tie saveKey_ to its
 * fingerprint, so a save whose outcome was left open can be recognised at the next try.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTime>
#include <optional>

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

// Commas go first, so a cell showing 1,250 is handed on as 1250 and the number is not cut at the
// separator.
double CellNumber(const platform::Grid* grid, int row, int col) {
  return Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, col)));
}

}  // namespace

// The answer is the button's index plus one: rdoType[2] checked gives 3. 0 means that none of the
// four is checked.
int frmBuyInter::PayType() const {
  for (int i = 0; i < 4; ++i)
    if (rdoType[i]->isChecked()) return i + 1;
  return 0;
}

// isUpdatable_ has to be cleared before the shared save runs, because ReceiptOnScreen copies it
// into the receipt. Answering No leaves before anything has changed.
void frmBuyInter::btnFinalSave_Click() {
  const QString question = QStringLiteral("بعد از ثبت نهايي ") + QStringLiteral("\r\n") +
                           QStringLiteral("ديگر قادر به ويرايش اين فاکتور نخواهيد بود") + QStringLiteral("\r\n") +
                           QStringLiteral("آيا ادامه مي دهيد ؟");
  if (MessageBox::MsgBox(question, MessageBox::vbYesNo | kInfo) == MessageBox::vbNo) return;
  isUpdatable_ = false;
  btnTemporarySave_Click();
}

void frmBuyInter::btnTemporarySave_Click() {
  // ReceiptOnScreen repeats this choice of 1 or 4. The two must agree, or the number would be
  // checked under one kind and saved under another.
  const bool receipt = rdoType2[0]->isChecked();
  const int kind = receipt ? 1 : 4;
  const QString docNo = txtNo->text().trimmed();
  const QString base = txtBase->text().trimmed();
  bool replace = false;
  bool storedBefore = false;
  bool saveToo = false;
  QString refusal;

  const bool checked = RunOnConnection(
      [&] {
        // With the search box empty, the company is the TypeNo 1 row with the lowest ID, or 0 when
        // there is none. This comes before ReceiptOnScreen, which puts companyId_ into the receipt
        // that is fingerprinted.
        if (txtSearch->text().trimmed().isEmpty()) {
          const QVariant id = gConnection->Scalar(
              QStringLiteral("SELECT ID FROM tblCenterBranches WHERE TypeNo = 1 ORDER BY ID LIMIT 1"));
          companyId_ = id.isValid() ? id.toLongLong() : 0;
        }
        // A save whose outcome was left open is settled first: stored, this same receipt is
        // neither a number taken nor a receipt to replace; another one stored is told.
        CalculateSum();
        const branchreceive::Receipt shown = ReceiptOnScreen();
        saveKey_.For(branchreceive::Fingerprint(shown), docNo, shown.docSum);
        if (db::HeldSaveStored(*gConnection, saveKey_.Key())) {
          storedBefore = true;
          return;
        }
        // Row 0 holds the headings, so row 1 is the first line; a blank barcode there is taken as
        // no line chosen.
        if (Grid1->TextMatrix(1, 2).trimmed().isEmpty()) {
          refusal = kNoLine;
        } else if (docNo.isEmpty()) {
          refusal = kNoNumber;
          // The suggested number is taken afresh under the lock at saving; a typed one must be free.
        } else if (docNo != suggestedNo_ && InternalDocuments::DocNoTaken(*gConnection, kind, docNo)) {
          refusal = kNumberUsed;
        } else if (receipt && base.isEmpty()) {
          refusal = kNoBase;
        } else {
          // Reached when no check has refused. An earlier receipt is looked up by its base number,
          // which kind 4 does not carry, so replace stays false for that kind.
          mode_ = kind;
          replace = receipt && branchreceive::ReceivedBefore(*gConnection, base) != 0;
        }
      },
      [&](const platform::RuntimeError& e) {
        // The keeper's answer decides how a failed check ends: SaveToo starts the save over, Keep
        // ends it without a further message, and otherwise the error is reported here.
        const HeldSaves::Keeper::Answer answer = saveKey_.Answered(e.Err(), this);
        if (answer == HeldSaves::Keeper::Answer::SaveToo) {
          saveToo = true;
          return;
        }
        if (answer == HeldSaves::Keeper::Answer::Keep) return;
        if (!MessageBox::ReportConnectionTrouble(e.Err(), this, QStringLiteral("btnTemporarySave_Click")))
          MessageBox::ReportFormError(e.Err(), this, QStringLiteral("btnTemporarySave_Click"));
      });
  // Tested before checked, since saveToo is set in the error handler. The restart is made out
  // here, after the connection callback has ended, and reads the boxes and the grid afresh.
  if (saveToo) return btnTemporarySave_Click();
  if (!checked) return;
  if (storedBefore) return Saved();
  if (!refusal.isEmpty()) {
    MessageBox::MsgBox(refusal, kInfo, kWarning);
    return;
  }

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
  // Lets the label and the wait cursor appear before SaveRoutine occupies the thread.
  QCoreApplication::processEvents();
  const bool saved = SaveRoutine(replace);
  lblWait->hide();
  QApplication::restoreOverrideCursor();
  if (saved) Saved();
}

// Shared by a save just written and by one found to be stored already, so both end with the same
// message and a closed window.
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
  // For kind 4 the base stays empty even if txtBase holds text.
  if (r.kind == 1) r.base = txtBase->text().trimmed();
  r.note = txtNote->text().trimmed();
  r.updatable = isUpdatable_;
  r.userId = gUserID;
  r.time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  // Starts below the heading row and passes over rows without a barcode, so the trailing blank row
  // does not become a line.
  for (int row = 1; row < Grid1->Rows(); ++row) {
    const QString barcode = Grid1->TextMatrix(row, 2).trimmed();
    if (barcode.isEmpty()) continue;
    r.lines.append({barcode, CellNumber(Grid1, row, 4), CellNumber(Grid1, row, 5), CellNumber(Grid1, row, 6),
                    CellNumber(Grid1, row, 7)});
  }
  return r;
}

// Returns true only when the receipt was written under a number; on false the window stays open
// with its contents.
bool frmBuyInter::SaveRoutine(bool replaceReceived) {
  CalculateSum();  // the total saved is the one the lines give now
  const QString typedNo = txtNo->text().trimmed();
  mduDate::RefreshToday();
  const branchreceive::Receipt r = ReceiptOnScreen();
  // Tied again to the receipt built just above, after the sum and today's date were refreshed, so
  // that the key belongs to exactly what SaveReceipt is given.
  saveKey_.For(branchreceive::Fingerprint(r), typedNo, r.docSum);

  std::optional<branchreceive::SavedReceipt> written;
  RunOnConnection(
      [&] {
        written = saveKey_.Run(this, [&] {
          return branchreceive::SaveReceipt(*gConnection, r, typedNo, suggestedNo_, replaceReceived, saveKey_.Key());
        });
      },
      [&](const platform::RuntimeError& e) {
        if (!MessageBox::ReportConnectionTrouble(e.Err(), this, QStringLiteral("SaveRoutine")))
          MessageBox::ReportFormError(e.Err(), this, QStringLiteral("SaveRoutine"));
      });
  // Still empty when the save gave no result, as after an error, which the handler has dealt with.
  // A result with code 0 is different: the save ran, but the number was refused as taken.
  if (!written) return false;
  if (written->code == 0) {
    MessageBox::MsgBox(kNumberUsed, kInfo, kWarning);
    return false;
  }
  return true;
}

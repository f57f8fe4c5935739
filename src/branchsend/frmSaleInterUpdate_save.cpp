/*
 * Checks the header boxes and writes them to the stored document. cmdSave_Click first stops on a
 * repeated or empty number, a blank date or a missing branch, then fills a HeaderSave and hands it
 * to SaveHeader, whose outcome decides whether the window closes. The lines are not written here,
 * as they are stored when they are confirmed.
 */
#include <QLineEdit>

#include "branchsend/InterRoutines.h"
#include "branchsend/InternalEdit.h"
#include "branchsend/frmSaleInterUpdate.h"
#include "core/ConnectionScope.h"
#include "core/DocumentLines.h"
#include "core/InternalDocuments.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"

using namespace MainModule;
using branchsend::Value;

namespace {

const QString kWarning = QStringLiteral("اخطار!");

void Warn(const QString& text) { MessageBox::MsgBox(text, MessageBox::vbInformation, kWarning); }

}  // namespace

// The result counts only when failed is false: a check that did not run also returns false. Code
// is passed along so that the document's own number is not taken for a repeat.
bool frmSaleInterUpdate::DocNORepeated(bool& failed) {
  bool repeated = false;
  failed = !lines_->Run(QStringLiteral("DocNORepeated"), [&](db::Connection& connection) {
    repeated = InternalDocuments::DocNoTakenByAnother(connection, static_cast<qint16>(mode), txtNo->text(),
                                                      static_cast<qint64>(Code));
  });
  return repeated;
}

void frmSaleInterUpdate::cmdSave_Click() {
  if (!lines_->DocumentCurrent()) return;
  const QString repeated = QStringLiteral(" !شماره فاكتور تكراري است");
  // A check that could not be made stops the save: the number is not known to be free.
  bool failed = false;
  // A failed check stops here too, but without the message about a repeated number, since that is
  // not known.
  if (DocNORepeated(failed) || failed) {
    if (!failed) Warn(repeated);
    txtNo->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (txtNo->text().trimmed().isEmpty()) {
    Warn(QStringLiteral(" !شماره فاكتور وارد نشده است"));
    txtNo->setFocus(Qt::OtherFocusReason);
    return;
  }
  // displayText keeps the blanks of the mask, so an untouched date box gives this string and not
  // an empty one.
  if (txtDate1->displayText() == QLatin1String("____/__/__")) {
    Warn(QStringLiteral("تاريخ را وارد نمائيد!"));
    txtDate1->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString noBranch = QStringLiteral("!شعبه انتخاب نشده است");
  if (CompanyId == 0) {
    Warn(noBranch);
    txtCompany->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Asks only when less was received than the total: 100 against 145 brings the question, 145
  // against 145 does not. Answering No returns before anything is written.
  if (Value(txtSum->text()) > Value(txtReceivedPrice->text()) &&
      MessageBox::MsgBox(QStringLiteral("مبلغ دريافت شده کمتر از قيمت کل بوده و فاکتور جاري بدهکار خواهد شد , آيا "
                                        "ادامه مي دهيد ؟"),
                         MessageBox::vbYesNo | MessageBox::vbInformation, CompanyName) == MessageBox::vbNo)
    return;

  branchsend::HeaderSave save;
  save.code = static_cast<qint64>(Code);
  // The mode is also the stored kind of the document: 2 for a send, 3 for a return.
  save.kind = static_cast<qint16>(mode);
  save.docNo = txtNo->text();
  save.docDate = txtDate1->displayText();
  save.discount = Value(txtDiscount->text());
  save.docSum = Value(txtSum->text());
  save.receivedPrice = Value(txtReceivedPrice->text());
  save.companyId = static_cast<qint32>(CompanyId);
  save.note = txtNote->text();
  save.sarbar = Value(txtOther->text());
  branchsend::HeaderOutcome outcome = branchsend::HeaderOutcome::Saved;
  double total = save.docSum;
  if (!lines_->Run(QStringLiteral("cmdSave_Click"), [&](db::Connection&) {
        outcome = branchsend::SaveHeader(*gConnection, save, &total);
      }))
    return;
  // The number, the branch or the document may have changed at another station since the checks
  // above, so the answer of the write itself decides. Each refusal leaves the window open with its
  // contents.
  switch (outcome) {
    case branchsend::HeaderOutcome::NumberTaken:
      Warn(repeated);
      txtNo->setFocus(Qt::OtherFocusReason);
      return;
    case branchsend::HeaderOutcome::NoBranch:
      Warn(noBranch);
      txtCompany->setFocus(Qt::OtherFocusReason);
      return;
    case branchsend::HeaderOutcome::NoDocument:
      Warn(QStringLiteral("فاكتور مورد نظر يافت نشد."));
      return;
    case branchsend::HeaderOutcome::Saved: break;
  }
  // The total of the stored lines, which a line change at another station may have moved.
  txtSum->setText(QString::number(total, 'g', 15));
  SetTextFormatting();
  close();
}

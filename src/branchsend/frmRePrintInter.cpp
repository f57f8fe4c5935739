/*
 * Finds a saved send or return by its number and hands it to branchsend::PrintDocument. Form_Load
 * proposes the newest number, so pressing Enter at once prints the latest document again. Enter in
 * the number box and cmdOk_Click both go through RePrint and then close the dialog, whether or not
 * something was printed.
 */
#include "branchsend/frmRePrintInter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "branchsend/InterRoutines.h"
#include "core/ConnectionScope.h"
#include "core/InternalDocuments.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"

using namespace MainModule;

frmRePrintInter::frmRePrintInter(QWidget* parent)
    : InvoiceNumberDialog(QStringLiteral("frmRePrintInter"), QStringLiteral("چاپ مجدد"), parent, 0) {
  lblDocNo->setText(QStringLiteral("شماره فاکتور را وارد کرده وسپس کليد تاييد را بزنيد "));
  txtDocNo->installEventFilter(this);
  Label2 = AddWaitRow(QStringLiteral("Label2"), QStringLiteral("...لطفا منتظر بمانيد "), 3);
  // Label2 must exist before this call, because Form_Load hides it.
  Form_Load();
}

void frmRePrintInter::Form_Load() {
  InvoiceNumberDialog::Form_Load();
  Label2->hide();
  txtDocNo->clear();
  // The newest document is the one with the highest Code, whichever of the two kinds it is. With
  // no document at all the box stays empty, and after a failure the selection below is skipped.
  if (!WithConnection(this, QStringLiteral("Form_Load"), [&] {
        auto rows = gConnection->Execute(
            QStringLiteral("SELECT COALESCE(DocNo, '0') AS DocNo FROM Whs_QTYDocHInternal WHERE TransType IN (?, ?) "
                           "ORDER BY Code DESC LIMIT 1"),
            {InternalDocuments::kSendToBranch, InternalDocuments::kReturnFromBranch});
        if (!rows->Eof()) txtDocNo->setText(rows->Text(QStringLiteral("DocNo")).trimmed());
      }))
    return;
  txtDocNo->selectAll();
}

bool frmRePrintInter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtDocNo && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      RePrint();
      close();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frmRePrintInter::RePrint() {
  Label2->show();
  QCoreApplication::processEvents();
  // 0 stands for not found. It is told apart from a failed search by found, which is false when
  // the error handler has already reported the problem.
  double code = 0;
  const bool found = RunOnConnection(
      [&] {
        // The dialog offers no choice of kind, so the number is looked for among sends and returns
        // together.
        code = static_cast<double>(InternalDocuments::FindByDocNo(
            *gConnection, {InternalDocuments::kSendToBranch, InternalDocuments::kReturnFromBranch}, txtDocNo->text()));
      },
      [&](const platform::RuntimeError& e) {
        Label2->hide();
        MessageBox::ReportFormError(e.Err(), this, QStringLiteral("RePrint"));
      });
  if (!found) {
    Label2->hide();
    return;
  }
  if (code == 0) {
    Label2->hide();
    MessageBox::MsgBox(QStringLiteral("فاكتور مورد نظر يافت نشد."), MessageBox::vbInformation, QStringLiteral("اخطار!"));
    return;
  }
  // Called after RunOnConnection has returned, outside the search; the wait label stays visible
  // until printing comes back.
  branchsend::PrintDocument(code, this);
  Label2->hide();
}

void frmRePrintInter::cmdOk_Click() {
  if (txtDocNo->text().trimmed().isEmpty()) return;
  RePrint();
  close();
}

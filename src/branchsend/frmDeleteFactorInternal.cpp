/*
 * Asks for a send or return by kind and number and deletes it after one or two confirmations.
 * cmdOk_Click searches for the document and reads its sent mark within one connection, asks again
 * if it was sent, and then calls DelRoutine, which leaves the work to branchsend::DeleteDocument.
 * The outcome of the search is carried in one code: -1 for a failure, 0 for not found, a positive
 * value for a document.
 */
#include "branchsend/frmDeleteFactorInternal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "branchsend/InternalEdit.h"
#include "core/ConnectionScope.h"
#include "core/InternalDocuments.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"

using namespace MainModule;

namespace {

const QString kWarning = QStringLiteral("اخطار!");

void Yield() { QCoreApplication::processEvents(); }

void Inform(const QString& text) { MessageBox::MsgBox(text, MessageBox::vbInformation, kWarning); }

}  // namespace

frmDeleteFactorInternal::frmDeleteFactorInternal(QWidget* parent)
    : InvoiceNumberDialog(QStringLiteral("frmDeleteFactorInternal"), QStringLiteral("حذف فاکتور ارسال به شعبه"), parent,
                          KindRow) {
  lblDocNo->setObjectName(QStringLiteral("lblInvoiceNo"));
  lblDocNo->setText(QStringLiteral("شماره فاکتور را وارد کرده وسپس کليد تاييد را بزنيد "));
  // Ctrl+M is caught in eventFilter, so it works from the kind buttons only because they are
  // watched as well as the number box.
  for (QRadioButton* option : rdoType) {
    option->installEventFilter(this);
    KeyFilter::Attach(option, FieldKind::Numeric);
  }
  txtDocNo->installEventFilter(this);
  lblWait = AddWaitRow(QStringLiteral("lblWait"), QStringLiteral("...لطفا منتظر بمانيد "), 3);
  // Comes last because Form_Load hides lblWait, which must exist by then. The base constructor
  // cannot reach this override, as virtual calls there stay in the base class.
  Form_Load();
}

void frmDeleteFactorInternal::Form_Load() {
  InvoiceNumberDialog::Form_Load();
  rdoType_Click(0);
  lblWait->hide();
}

bool frmDeleteFactorInternal::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == txtDocNo && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers() == Qt::NoModifier) {
      Yield();
      cmdOk_Click();
      // The key is used up here, so the dialog does not also press its default button for the same
      // Enter.
      return true;
    }
    if (key->key() == Qt::Key_M && key->modifiers() == Qt::ControlModifier) {
      ToggleKind();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool frmDeleteFactorInternal::DelRoutine(double code) {
  // Stays false unless DeleteDocument ran to its end, so a connection or database error counts as
  // not deleted.
  bool deleted = false;
  WithConnection(this, QStringLiteral("DelRoutine"),
                 [&] { deleted = branchsend::DeleteDocument(*gConnection, static_cast<qint64>(code)); });
  return deleted;
}

void frmDeleteFactorInternal::cmdOk_Click() {
  if (MessageBox::MsgBox(QStringLiteral("آيا براي حذف اطمينان داريد؟"), MessageBox::vbOKCancel | MessageBox::vbInformation) !=
      MessageBox::vbOK)
    return;
  // Disabled before the first Yield, which runs queued events: a second click on the button could
  // otherwise start the deletion again inside this one.
  cmdOk->setEnabled(false);
  Yield();
  lblWait->show();
  Yield();
  // Not opened or failed: -1, nothing more is asked.
  qint64 code = -1;
  bool sent = false;
  WithConnection(this, QStringLiteral("cmdOk_Click"), [&] {
    const qint64 found = InternalDocuments::FindByDocNo(*gConnection, {kind_}, txtDocNo->text());
    // The sent mark is read only for a document that was found.
    sent = found != 0 && branchsend::IsSent(*gConnection, found);
    // Assigned last: if IsSent raises an error, code is still -1 and nothing is deleted without
    // the sent mark being known.
    code = found;
  });
  if (code == 0) {
    Inform(QStringLiteral("فاكتور مورد نظر يافت نشد."));
    txtDocNo->setFocus(Qt::OtherFocusReason);
  } else if (code > 0) {
    // The branch already has a send written to its transfer file: deleting it here
    // leaves the branch with goods the centre no longer records as sent.
    const bool confirmed =
        !sent || MessageBox::MsgBox(QStringLiteral("اين فاکتور قبلا در فايل ارسال نوشته شده و شعبه آن را دريافت کرده "
                                                   "است.") +
                                        QStringLiteral("\r\n") + QStringLiteral("آيا براي حذف اطمينان داريد؟"),
                                    MessageBox::vbYesNo | MessageBox::vbExclamation, kWarning) == MessageBox::vbYes;
    if (confirmed && DelRoutine(static_cast<double>(code))) Inform(QStringLiteral("فاكتور مورد نظر حذف گرديد."));
  }
  lblWait->hide();
  Yield();
  cmdOk->setEnabled(true);
  Yield();
  close();
}

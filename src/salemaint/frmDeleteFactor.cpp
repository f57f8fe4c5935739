/*
 * Asks for confirmation, then finds, checks and deletes the invoice given by kind, date and
 * number. cmdOk_Click drives this on one connection and keeps the outcome in local flags, so its
 * own result messages appear after the connection's work. CanFactorDelete and DelRoutine wrap the
 * salemaint functions of the same names, and can also be called alone, when they open a connection
 * themselves. Enter and Ctrl+M are caught by an event filter before the controls see them.
 */
#include "salemaint/frmDeleteFactor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"
#include "salemaint/InvoiceDeletion.h"

using namespace MainModule;

namespace {

const QString kWarning = QStringLiteral("اخطار!");

// Lets Qt handle pending events, so the wait label can be painted although the work that follows
// blocks the event loop.
void Yield(int times = 1) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

void Inform(const QString& text) {
  MessageBox::MsgBox(text, MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                     kWarning);
}

}  // namespace

frmDeleteFactor::frmDeleteFactor(QWidget* parent)
    : InvoiceNumberDialog(QStringLiteral("frmDeleteFactor"), QStringLiteral("حذف فاكتور"), parent) {
  // The options are watched for Enter and Ctrl+M like the other controls.
  for (QRadioButton* option : rdoType) {
    option->installEventFilter(this);
    KeyFilter::Attach(option, FieldKind::Numeric);
  }
  lblWait = AddWaitRow(QStringLiteral("lblWait"), QStringLiteral("لطفا منتظر بمانيد..."), 3);
  // The form sees the keys before its controls.
  for (QWidget* w : std::initializer_list<QWidget*>{txtDocNo, txtDate, cmdOk}) w->installEventFilter(this);
  // Within the constructor this runs this class's version, which hides lblWait and so needs
  // AddWaitRow to have been called.
  Form_Load();
}

void frmDeleteFactor::Form_Load() {
  InvoiceNumberDialog::Form_Load();
  lblWait->hide();
}

// True means the key is used up: the filter then stops it, and keyPressEvent does not pass it on
// to QDialog.
bool frmDeleteFactor::HandleKey(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier) {
    cmdOk_Click();
    return true;
  }
  if (event->key() == Qt::Key_M && event->modifiers() == Qt::ControlModifier) {
    ToggleKind();
    return true;
  }
  return false;
}

void frmDeleteFactor::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(event)) QDialog::keyPressEvent(event);
}

bool frmDeleteFactor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

bool frmDeleteFactor::CanFactorDelete(double code, int transType, int documentHID) {
  // Called by name, also from routines that hold the connection: a level of its own only when none is open.
  std::unique_ptr<ConnectionScope> connection;
  if (!gConnection || gConnection->State() != db::adStateOpen) {
    connection = std::make_unique<ConnectionScope>();
    if (!connection->OpenOrShowError()) return false;
  }
  try {
    // The salemaint:: prefix is needed; without it the name would mean this member function.
    return salemaint::CanFactorDelete(*gConnection, static_cast<qint64>(code), static_cast<qint16>(transType),
                                       documentHID);
  } catch (const platform::RuntimeError& e) {
    // A connection opened here is closed before the message box waits for the user. A borrowed one
    // is left alone, as the pointer is then empty.
    connection.reset();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("CanFactorDelete"));
    return false;
  }
}

bool frmDeleteFactor::DelRoutine(double code, int transType, int documentHID, int discountTypeId, int companyId) {
  // Stays empty while a caller's connection is open, so the deletion runs on that one, as it does
  // from cmdOk_Click.
  std::unique_ptr<ConnectionScope> connection;
  if (!gConnection || gConnection->State() != db::adStateOpen) {
    connection = std::make_unique<ConnectionScope>();
    if (!connection->OpenOrShowError()) return false;
  }
  try {
    return salemaint::DelRoutine(*gConnection, static_cast<qint64>(code), static_cast<qint16>(transType), documentHID,
                                  static_cast<qint16>(discountTypeId), companyId);
  } catch (const platform::RuntimeError& e) {
    connection.reset();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("DelRoutine"));
    return false;
  }
}

void frmDeleteFactor::cmdOk_Click() {
  if (MessageBox::MsgBox(QStringLiteral("آيا براي حذف اطمينان داريد؟"),
                         MessageBox::vbOKCancel | MessageBox::vbInformation | MessageBox::vbMsgBoxRight |
                             MessageBox::vbMsgBoxRtlReading) != MessageBox::vbOK)
    return;
  lblWait->show();
  Yield(2);
  // The look-up, the check and the deletion on one connection; their messages after it.
  std::optional<salemaint::InvoiceKey> invoice;
  // Tells a look-up that failed from a connection that never opened. The first closes the window
  // at once; the second goes on to the common ending below, without a result message from here.
  bool opened = false;
  bool movable = false;
  bool deleted = false;
  const bool looked = RunOnConnection(
      [&] {
        opened = true;
        invoice = salemaint::FindInvoice(*gConnection, kind_, txtDate->text(), txtDocNo->text());
        if (!invoice) return;
        // The connection is open at this point, so both wrappers use it and open none. Deletion is
        // tried only after the check has answered true.
        movable = CanFactorDelete(static_cast<double>(invoice->code), kind_, static_cast<int>(invoice->documentHID));
        if (movable)
          deleted = DelRoutine(static_cast<double>(invoice->code), kind_, static_cast<int>(invoice->documentHID),
                               invoice->discountTypeId, invoice->companyId);
      },
      [&](const platform::RuntimeError& e) { MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdOk_Click")); });
  if (!looked) {
    // The look-up failed: the window closes at once.
    if (opened) {
      lblWait->hide();
      close();
      return;
    }
  } else if (!invoice) {
    Inform(QStringLiteral("فاكتور مورد نظر يافت نشد."));
  } else if (!movable) {
    // Payments block the deletion, and the user is told to remove what depends on the invoice
    // first.
    Inform(QStringLiteral("رکورد مورد نظر داراي گردش مي باشد .") + QStringLiteral("\r\n") +
           QStringLiteral("ابتدا وابستگي ها را حذف نماييد ."));
  } else if (deleted) {
    // Shown only when DelRoutine returned true; on false no message is added here.
    Inform(QStringLiteral("عمليات حذف با موفقيت انجام شد"));
  }
  Yield();
  lblWait->hide();
  // The window closes after every result that gets this far, so another deletion starts from a
  // freshly loaded form.
  close();
}

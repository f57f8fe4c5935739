/*
 * Runs the deletion of one invoice from a small dialog. cmdOk_Click asks for confirmation, opens
 * the shared connection, looks the invoice up by kind_, date and number, and then passes it
 * through CanFactorDelete and DelRoutine, which hand the database work to the branchsend functions
 * of the same names. Both also work without the dialog's own connection, opening one when
 * gConnection is not open. kind_ is 2 for a sale and 3 for a return and has to agree with the
 * checked radio button; loaded_ tells whether Form_Load has run since the last close.
 */
#include "branchsend/frmDeleteFactor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "branchsend/InvoiceDeletion.h"
#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"

using namespace MainModule;

namespace {

const QString kWarning = QStringLiteral("اخطار!");

// Runs the queued events so that a label just shown gets painted before a blocking call. Handlers
// of other queued events run here too.
void Yield(int times = 1) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

void Inform(const QString& text) {
  MessageBox::MsgBox(text, MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                     kWarning);
}

}  // namespace

frmDeleteFactor::frmDeleteFactor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDeleteFactor"));
  setWindowTitle(QStringLiteral("حذف فاكتور"));
  auto* grid = new QGridLayout(this);
  Frame1 = new QGroupBox(QStringLiteral("نوع فاکتور : Ctrl + M"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* options = new QHBoxLayout(Frame1);
  rdoType[0] = new QRadioButton(QStringLiteral("فروش"), Frame1);
  rdoType[1] = new QRadioButton(QStringLiteral("مرجوعي فروش"), Frame1);
  for (int i = 0; i < 2; ++i) {
    rdoType[i]->setObjectName(QStringLiteral("rdoType%1").arg(i));
    options->addWidget(rdoType[i]);
    // clicked comes from the user only; setChecked does not emit it, so code that switches the
    // buttons itself must also set kind_ or call rdoType_Click.
    connect(rdoType[i], &QRadioButton::clicked, this, [this, i] { rdoType_Click(i); });
    rdoType[i]->installEventFilter(this);
    KeyFilter::Attach(rdoType[i], FieldKind::Numeric);
  }
  grid->addWidget(Frame1, 0, 0, 1, 2);
  txtDocNo = new QLineEdit(this);
  txtDocNo->setObjectName(QStringLiteral("txtDocNo"));
  txtDate = new QLineEdit(this);
  txtDate->setObjectName(QStringLiteral("txtDate"));
  txtDate->setInputMask(QStringLiteral("9999/99/99;_"));
  grid->addWidget(new QLabel(QStringLiteral("شماره فاکتور :"), this), 1, 0);
  grid->addWidget(txtDocNo, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("تاريخ :"), this), 2, 0);
  grid->addWidget(txtDate, 2, 1);
  lblWait = new QLabel(QStringLiteral("لطفا منتظر بمانيد..."), this);
  lblWait->setObjectName(QStringLiteral("lblWait"));
  lblWait->hide();
  cmdOk = new QPushButton(QStringLiteral("تاييد"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  // Enter is handled by HandleKey, so the button must not become the dialog's automatic default as
  // well.
  cmdOk->setAutoDefault(false);
  grid->addWidget(lblWait, 3, 0);
  grid->addWidget(cmdOk, 3, 1);
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  // The form sees the keys before its controls.
  for (QWidget* w : std::initializer_list<QWidget*>{txtDocNo, txtDate, cmdOk}) w->installEventFilter(this);
  Form_Load();
}

void frmDeleteFactor::SetOpener(QWidget* opener, const QVariantMap& options) {
  (void)opener;
  (void)options;
  // The constructor has already loaded the form, so this loads again only after closeEvent has
  // cleared loaded_.
  if (!loaded_) Form_Load();
}

void frmDeleteFactor::Form_Load() {
  // Set by hand beside the button, because setChecked below does not reach rdoType_Click.
  kind_ = 2;
  rdoType[0]->setChecked(true);
  txtDate->setText(gToday);
  lblWait->hide();
  loaded_ = true;
}

void frmDeleteFactor::showEvent(QShowEvent* event) {
  if (!loaded_) Form_Load();
  QDialog::showEvent(event);
  gActiveForm = this;
}

void frmDeleteFactor::closeEvent(QCloseEvent* event) {
  // Closing unloads: the next showing starts afresh.
  loaded_ = false;
  // Another form may have become the active one meanwhile; its entry must stay.
  if (gActiveForm == this) gActiveForm = nullptr;
  QDialog::closeEvent(event);
}

void frmDeleteFactor::rdoType_Click(int index) {
  if (index == 1) {
    kind_ = 3;
    txtDocNo->setStyleSheet(QStringLiteral("background-color: rgb(255, 192, 128);"));
  } else {
    kind_ = 2;
    txtDocNo->setStyleSheet(QStringLiteral("background-color: rgb(128, 169, 255);"));
  }
}

// Returns true when the key is used up: plain Enter starts the deletion and Ctrl+M switches
// between sale and return. It is reached from eventFilter for the watched controls and from
// keyPressEvent for keys that arrive at the dialog itself, so both ways behave alike.
bool frmDeleteFactor::HandleKey(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && event->modifiers() == Qt::NoModifier) {
    cmdOk_Click();
    return true;
  }
  if (event->key() == Qt::Key_M && event->modifiers() == Qt::ControlModifier) {
    const int other = rdoType[0]->isChecked() ? 1 : 0;
    rdoType[other]->setChecked(true);
    // Called directly, since setChecked emits no click; without it the button would change but
    // kind_ would keep the old kind.
    rdoType_Click(other);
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

// The code arrives as a double and is cut back to a 64-bit integer, which is exact for whole
// numbers up to 2^53. False means either that the invoice may not be deleted or that the check
// could not be made; in the second case a caught error has been reported here.
bool frmDeleteFactor::CanFactorDelete(double code, int transType, int documentHID) {
  // Called by name, also from routines that hold the connection: a level of its own only when none is open.
  std::unique_ptr<ConnectionScope> connection;
  if (!gConnection || gConnection->State() != db::adStateOpen) {
    connection = std::make_unique<ConnectionScope>();
    if (!connection->OpenOrShowError()) return false;
  }
  try {
    return branchsend::CanFactorDelete(*gConnection, static_cast<qint64>(code), static_cast<qint16>(transType),
                                       documentHID);
  } catch (const platform::RuntimeError& e) {
    // Lets go of a connection opened here before the message box waits for the user. When the
    // caller holds the connection the pointer is empty and this does nothing.
    connection.reset();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("CanFactorDelete"));
    return false;
  }
}

// transType plays no part in the deletion; it is in the signature for those who call by name. The
// connection is handled as in CanFactorDelete: borrowed when open, otherwise opened for this call
// and released before an error is shown.
bool frmDeleteFactor::DelRoutine(double code, int transType, int documentHID, int discountTypeId, int companyId) {
  (void)transType;
  std::unique_ptr<ConnectionScope> connection;
  if (!gConnection || gConnection->State() != db::adStateOpen) {
    connection = std::make_unique<ConnectionScope>();
    if (!connection->OpenOrShowError()) return false;
  }
  try {
    return branchsend::DelRoutine(*gConnection, static_cast<qint64>(code), documentHID,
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
  // Held across the search, the guard and the deletion, so that the two methods called below find
  // gConnection open and do not open a level of their own.
  ConnectionScope connection;
  if (connection.OpenOrShowError()) {
    std::optional<branchsend::InvoiceKey> invoice;
    try {
      invoice = branchsend::FindInvoice(*gConnection, kind_, txtDate->text(), txtDocNo->text());
    } catch (const platform::RuntimeError& e) {
      // Closed before the report, so the connection is not held while the message box waits.
      connection.Close();
      MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdOk_Click"));
      invoice.reset();
      lblWait->hide();
      close();
      return;
    }
    if (!invoice) {
      Inform(QStringLiteral("فاكتور مورد نظر يافت نشد."));
    } else if (!CanFactorDelete(static_cast<double>(invoice->code), kind_, static_cast<int>(invoice->documentHID))) {
      connection.Close();
      Inform(QStringLiteral("رکورد مورد نظر داراي گردش مي باشد .") + QStringLiteral("\r\n") +
             QStringLiteral("ابتدا وابستگي ها را حذف نماييد ."));
    } else if (DelRoutine(static_cast<double>(invoice->code), kind_, static_cast<int>(invoice->documentHID),
                          invoice->discountTypeId, invoice->companyId)) {
      connection.Close();
      Inform(QStringLiteral("عمليات حذف با موفقيت انجام شد"));
    }
    connection.Close();
  }
  Yield();
  lblWait->hide();
  // Once the user has confirmed, the dialog closes whatever the outcome; only a cancelled question
  // leaves it open.
  close();
}

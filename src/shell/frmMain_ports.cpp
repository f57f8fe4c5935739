// The main window's serial devices: the two ports, the serial barcode reader, the
// caller-ID poll, and the routines other windows call on the main window.

#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QTimer>

#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_company.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"
#include "platform/ErrObject.h"
#include "platform/SerialPort.h"
#include "shell/MainCommands.h"
#include "shell/DailyMessages.h"
#include "shell/SerialDevices.h"
#include "shell/frmMain.h"

using namespace MainModule;

namespace {

constexpr int kCallerIDInterval = 1500;
constexpr int kHeldScansInterval = 50;  // ms between looks while a dialog holds the scans
constexpr int kNoCode = 380;  // "Invalid property value": what the reader sent is no code
const QByteArray kPortFarewell("\r\n\r\n\r\n");
const QString kUnitUnplugged =
    QStringLiteral("دستگاه شماره انداز از سيستم جدا شده بعد از اتصال از نرم افزار خارج شده دوباره وارد شويد");

// A port number of the settings: a whole number, else type mismatch.
qint16 PortNumber(const QString& text) { return Numeric::WholeOfText(text); }

void Open(platform::SerialPort& port, qint16 number) {
  if (number == 0 || port.PortOpen()) return;
  port.SetCommPort(number);
  port.SetPortOpen(true);
}

void Close(platform::SerialPort& port) {
  if (!port.PortOpen()) return;
  port.Output(kPortFarewell);
  port.SetPortOpen(false);
}

}  // namespace

void frmMain::BuildSerialPorts() {
  msComm1_ = new platform::SerialPort(this);
  msComm1_->setObjectName(QStringLiteral("MSComm1"));
  msComm2_ = new platform::SerialPort(this);
  msComm2_->setObjectName(QStringLiteral("MSComm2"));
  msComm2_->SetCommPort(2);
  connect(msComm1_, &platform::SerialPort::OnComm, this, &frmMain::MSComm1_OnComm);
  tmCallerID_ = new QTimer(this);
  tmCallerID_->setObjectName(QStringLiteral("tmCallerID"));
  tmCallerID_->setInterval(kCallerIDInterval);
  connect(tmCallerID_, &QTimer::timeout, this, &frmMain::tmCallerID_Timer);
  tmHeldScans_ = new QTimer(this);
  tmHeldScans_->setObjectName(QStringLiteral("tmHeldScans"));
  tmHeldScans_->setInterval(kHeldScansInterval);
  tmHeldScans_->setSingleShot(true);
  connect(tmHeldScans_, &QTimer::timeout, this, &frmMain::MSComm1_OnComm);
}

void frmMain::SetUpPorts() {
  if (!gIsActivePort) return;
  if (mduPublicMethod::IsActiveCallerID()) {
    msComm2_->SetSettings(mduPublicMethod::IsCallerIDOtherModel() ? QStringLiteral("57600,n,8,1")
                                                                  : QStringLiteral("115200,n,8,1"));
    tmCallerID_->start();
  }
  // The first port serves the reader or the pole display whether or not the caller ID
  // is on: both ports receive.
  if (mduPublicMethod::IsBarcodeReaderSerial()) msComm1_->SetRThreshold(3);
  else if (mduPublicMethod::GetPoolDisplayLine() == 1) msComm1_->SetSettings(QStringLiteral("2400,n,8,1"));
}

void frmMain::OpenPort() {
  if (!gIsActivePort) return;
  try {
    Open(*msComm1_, PortNumber(mduPublicMethod::GetPortNo()));
    Open(*msComm2_, PortNumber(mduPublicMethod::GetPortNo2()));
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("OpenPort"));
  }
}

void frmMain::ClosePort() {
  if (!gIsActivePort) return;
  try {
    Close(*msComm1_);
    Close(*msComm2_);
  } catch (const platform::RuntimeError& e) {
    if (e.Err().Number == platform::serialerr::kPortAlreadyOpen) {
      msComm1_->SetPortOpen(false);
      msComm2_->SetPortOpen(false);
    }
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("ClosePort"));
  }
}

int frmMain::SecondPortNumber() const { return msComm2_->CommPort(); }

void frmMain::TakeReaderInput() {
  if (!msComm1_->PortOpen()) return;
  // A reader that sends no line end keeps no more than a code's length.
  if (mSerialBuffer_.Append(msComm1_->Input()))
    MessageBox::ReportFormError(
        platform::ErrObject{kNoCode,
                            QStringLiteral("The barcode reader sent a line longer than any code (over %1 bytes); it is "
                                           "dropped up to its end")
                                .arg(shell::SerialLineBuffer::kLongestLine),
                            QStringLiteral("frmMain")},
        this, QStringLiteral("MSComm1_OnComm"), false);
}

bool frmMain::ScanWaits() const {
  const QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return false;
  const QWidget* receiver = gActiveForm.data();
  return !receiver || !(receiver == modal || modal->isAncestorOf(receiver));
}

// Scans are taken in the order they came, each once, and one at a time: while a
// delivery runs (its window may show a dialog) or a dialog holds the receiving window,
// further lines wait in mSerialBuffer_. The held-scans timer looks again while a dialog
// holds them; a running delivery takes them when its handler returns.
void frmMain::MSComm1_OnComm() {
  try {
    TakeReaderInput();
    if (!mduPublicMethod::IsBarcodeReaderSerial()) return;
    if (delivering_) return;
    delivering_ = true;
    for (;;) {
      if (ScanWaits()) {
        if (mSerialBuffer_.Size() > 0) tmHeldScans_->start();
        break;
      }
      std::optional<QString> code = mSerialBuffer_.TakeLine();
      if (!code) break;
      // Noise on the port is logged, never offered to a window as a code.
      if (!shell::IsScannedCode(*code)) {
        MessageBox::ReportFormError(platform::ErrObject{kNoCode,
                                                        QStringLiteral("The barcode reader sent a line that is no code (%1 characters): %2")
                                                            .arg(code->size())
                                                            .arg(shell::ShownLine(*code)),
                                                        QStringLiteral("frmMain")},
                                    this, QStringLiteral("MSComm1_OnComm"), false);
        continue;
      }
      shell::DeliverScannedCode(gActiveForm ? gActiveForm.data() : this, *code);
      // The port raises no receive event while the handler of one runs (a dialog it
      // showed included): what came meanwhile waits in the port.
      TakeReaderInput();
    }
    delivering_ = false;
  } catch (const platform::RuntimeError& e) {
    delivering_ = false;
    mSerialBuffer_.Clear();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("MSComm1_OnComm"));
  }
}

void frmMain::tmCallerID_Timer() {
  if (!msComm2_->PortOpen()) {
    SetStatusBarItem(QStringLiteral("Not Found!"));
    return;
  }
  try {
    const QString text = shell::CallerIDText(msComm2_->Input());
    if (text.isEmpty() || !shell::IsCallerText(text)) return;
    const QString number = shell::ParseCallerID(text);
    if (number.isEmpty()) return;
    OpenSaleForm(number);
    OpenCallerIDForm(number);
  } catch (const platform::RuntimeError& e) {
    if (e.Err().Number == platform::serialerr::kDeviceLost) {
      tmCallerID_->stop();
      MessageBox::MsgBox(kUnitUnplugged,
                         MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                         gCompanyName);
      return;
    }
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("tmCallerID_Timer"));
  }
}

QWidget* frmMain::OpenSaleForm(const QString& number) {
  try {
    QWidget* window = WindowRegistry::NewInstance(QStringLiteral("frmSale"));
    if (!window)
      throw platform::RuntimeError(platform::errnum::kFileNotFound, QStringLiteral("The sale window is not available"),
                                   QStringLiteral("frmMain"));
    MainCommands::ShowModeless(window, this);
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtAccountSearch"));
    if (!box)
      throw platform::RuntimeError(438, QStringLiteral("Object doesn't support this property or method: txtAccountSearch"),
                                   QStringLiteral("frmMain"));
    box->setText(number);
    if (!QMetaObject::invokeMethod(window, "txtAccountSearch_KeyDown", Qt::DirectConnection, Q_ARG(int, 13),
                                   Q_ARG(int, 0)))
      throw platform::RuntimeError(
          438, QStringLiteral("Object doesn't support this property or method: txtAccountSearch_KeyDown"),
          QStringLiteral("frmMain"));
    return window;
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("OpenSaleForm"));
  }
  return nullptr;
}

void frmMain::OpenCallerIDForm(const QString& number) {
  try {
    if (!WindowRegistry::IsRegistered(QStringLiteral("frmCallerID"))) return;
    QWidget* window = WindowRegistry::Instance(QStringLiteral("frmCallerID"));
    if (!window) return;
    QMetaObject::invokeMethod(window, "AddToGrid", Qt::DirectConnection, Q_ARG(QString, number.trimmed()));
    MainCommands::ShowModeless(window, this);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("OpenCallerIDForm"));
  }
}

void frmMain::SetSMSFactor(const QString& mobile, const QString& text) { shell::SetSMSFactor(mobile, text); }

void frmMain::SetBuyFactorByCounter(int counter) {
  try {
    RunOnConnection([&] {
      const db::RecordsetPtr rs = gConnection->Execute(
          QStringLiteral("SELECT COALESCE(cg.BuyFactor, 0) AS BuyFactor, COALESCE(cg.AmountRebate, 0) AS AmountRebate "
                         "FROM Types t LEFT OUTER JOIN tblCustomerGroup cg ON t.CstGrpCode = cg.Code "
                         "WHERE t.Counter = ?"),
          {counter});
      if (rs->Eof()) {
        gBuyFactor = 0;
        gAmountRebate = 0;
      } else {
        const qint32 buyFactor = Numeric::WholeNumber32(rs->Double(QStringLiteral("BuyFactor")));
        const qint32 amountRebate = Numeric::WholeNumber32(rs->Double(QStringLiteral("AmountRebate")));
        gBuyFactor = buyFactor;
        gAmountRebate = amountRebate;
      }
    });
    if (gBuyFactor == 0 && gAmountRebate == 0) mduPublicMethod::SetBuyFactor();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("SetBuyFactorByCounter"));
  }
}

// The sale window's devices: the pole display (its own port for the ZQ model, the main
// window's first port for the others), the customer monitor, the cash-drawer button
// and the Parsian card terminal.

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/Monitors.h"
#include "platform/SerialPort.h"
#include "sale/PecTerminal.h"
#include "sale/PoleDisplay.h"
#include "sale/SaleRoutines.h"
#include "sale/frmSale.h"
#include "sale/frmSaleMonitor.h"

using namespace MainModule;
using namespace sale;

namespace {

const QString kMonitorClass = QStringLiteral("frmSaleMonitor");
constexpr int kBoxRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
constexpr int kPecDefaultTimeout = 60;  // seconds

// Handles pending events a given number of times. SendToDisPlay uses it as a pause, so windows and
// ports can change while it runs.
void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

// The seconds of PortNo/PecTimeout in milliseconds; the default when not above 0.
int PecTimeoutMs() {
  const int seconds = mduPublicMethod::GetPecTimeout();
  // A setting of 45 gives 45000 ms; 0 or a negative value gives 60000 ms.
  return (seconds > 0 ? seconds : kPecDefaultTimeout) * 1000;
}


}  // namespace

// Returns null when there is no main window or it has no child of that name, so callers must test
// the result.
QObject* frmSale::MainWindowChild(const QWidget* from, const QString& name) {
  QWidget* mainWindow = WindowRegistry::MainWindow(from);
  return mainWindow ? mainWindow->findChild<QObject*>(name) : nullptr;
}

// Has to run before the other device methods, which use both port objects without a null test. It
// opens no port: SetMSCommCustomerDisplay and btnParsianPos_Click do that.
void frmSale::BuildDevices() {
  MSCommCustomerDisplay = new platform::SerialPort(this);
  MSCommCustomerDisplay->setObjectName(QStringLiteral("MSCommCustomerDisplay"));
  MSCommPec = new PecTerminal(this);
  // A terminal request ends through signals, not through a return value: a reply, a timeout or a
  // port error each have their own handler.
  connect(MSCommPec, &PecTerminal::Replied, this, &frmSale::MSCommPec_OnComm);
  connect(MSCommPec, &PecTerminal::TimedOut, this, &frmSale::MSCommPec_TimedOut);
  connect(MSCommPec, &PecTerminal::Failed, this, [this](const platform::ErrObject& error) {
    MessageBox::ReportFormError(error, this, QStringLiteral("MSCommPec_OnComm"));
  });
  connect(btnOpenCash, &QPushButton::clicked, this, &frmSale::btnOpenCash_Click);
  connect(btnParsianPos, &QPushButton::clicked, this, &frmSale::btnParsianPos_Click);
}

void frmSale::CloseDevices() {
  // Drops a terminal request that is still waiting, so no reply is handled for a window that is
  // closing.
  MSCommPec->Cancel();
  if (QWidget* monitor = WindowRegistry::Existing(kMonitorClass)) monitor->close();
}

// ---- pole display

void frmSale::SendToDisPlay(const QString& text) {
  try {
    using namespace mduPublicMethod;
    if (!IsActivePoolDisplay()) return;
    const PoleDisplayModel model = PoleDisplayModelOf(GetPoolDisplayLine());
    if (model == PoleDisplayModel::Zq) {
      // With its own port closed, the ZQ display is skipped without a message, unlike the one-line
      // model below.
      if (MSCommCustomerDisplay->PortOpen()) MSCommCustomerDisplay->Output(ZqDisplayFrame(text));
      return;
    }
    // The models from here on share the main window's port, so they depend on gIsActivePort rather
    // than on MSCommCustomerDisplay.
    if (!gIsActivePort) return;
    auto* port = qobject_cast<platform::SerialPort*>(MainWindowChild(this, QStringLiteral("MSComm1")));
    if (model == PoleDisplayModel::OneLine) {
      // Written whether or not the port is open: a closed port reports its error.
      if (!port)
        throw platform::RuntimeError(platform::serialerr::kPortNotOpen,
                                     QStringLiteral("Operation valid only when the port is open"), QStringLiteral("MSComm"));
      // The display is cleared first and the amount follows after a pause. The pause is counted in
      // turns of the event loop, not in a fixed time.
      port->Output(QByteArray(1, kOneLineClear));
      const int turns = OneLinePauseTurns(GetPoolDisplayDelay());
      // The port belongs to the main window, and the events handled in Yield could destroy it. The
      // guarded pointer turns null in that case and the amount is not sent.
      const QPointer<platform::SerialPort> alive(port);
      Yield(turns);
      if (alive) alive->Output(OneLineDisplayAmount(text));
      return;
    }
    // This model skips a missing or closed port silently. gDisplayText is passed along with the
    // sale text to build the frame.
    if (port && port->PortOpen()) port->Output(TwoLineDisplayFrame(text, gDisplayText));
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("SendToDisPlay"));
  }
}

// Sets the number and line settings before opening the port. Calling it again with the port open
// does no harm: the open is skipped and the error for an open port is ignored in the catch block.
void frmSale::SetMSCommCustomerDisplay() {
  try {
    MSCommCustomerDisplay->SetCommPort(Numeric::WholeOfText(mduPublicMethod::GetPoolDisplayPort()));
    MSCommCustomerDisplay->SetSettings(QStringLiteral("2400,N,8,1"));
    MSCommCustomerDisplay->SetRThreshold(0);
    if (!MSCommCustomerDisplay->PortOpen()) MSCommCustomerDisplay->SetPortOpen(true);
  } catch (const platform::RuntimeError& e) {
    // A wrong port number gets its own message that points to the settings; other errors, except
    // an already open port, go to ReportError.
    if (e.Err().Number == platform::serialerr::kInvalidPortNumber) {
      MessageBox::MsgBox(QStringLiteral("تنظيمات پورت سريال مربوط به نمايشگر مشتري به درستي تنظيم نشده است."),
                         MessageBox::vbInformation | kBoxRight, QStringLiteral("توجه!"));
    } else if (e.Err().Number != platform::serialerr::kPortAlreadyOpen) {
      ReportError(e, QStringLiteral("MSCommCustomerDisplay"));
    }
  }
}

// ---- customer monitor

frmSaleMonitor* frmSale::SaleMonitor() {
  // A monitor that exists but is hidden counts as none. ShowSaleMonitor can therefore show it
  // again, and RefreshSaleMonitor does no work for it.
  auto* monitor = qobject_cast<frmSaleMonitor*>(WindowRegistry::Existing(kMonitorClass));
  return monitor && monitor->isVisible() ? monitor : nullptr;
}

void frmSale::ShowSaleMonitor() {
  if (!mduPublicMethod::IsSaleMonitor() || SaleMonitor()) return;
  // A workstation without a customer screen opens no monitor and says nothing.
  const std::optional<platform::clsMonitor> screen = platform::clsMonitors().CustomerMonitor();
  if (!screen) return;
  auto* monitor = qobject_cast<frmSaleMonitor*>(WindowRegistry::Instance(kMonitorClass));
  if (!monitor) return;
  // The customer's screen, all of its work area.
  monitor->setGeometry(screen->WorkLeft, screen->WorkTop, screen->WorkRight - screen->WorkLeft,
                       screen->WorkBottom - screen->WorkTop);
  // Must come before the refresh, because RefreshSaleMonitor finds the monitor through
  // SaleMonitor, which returns only a visible one.
  monitor->show();
  RefreshSaleMonitor();
}

// Copies the whole sale grid each time instead of single changes, so the monitor matches the sale
// after added, changed and removed lines alike.
void frmSale::RefreshSaleMonitor() {
  frmSaleMonitor* monitor = SaleMonitor();
  if (!monitor) return;
  platform::Grid* grid = monitor->Grid1;
  monitor->SetGridFormat();
  // The first and the last row are not counted as sale lines. A grid of 7 rows gives 5 lines,
  // copied from rows 1 to 5, and the monitor gets 7 rows too. With fewer than 2 rows the count
  // stays at 0.
  const int lines = std::max(Grid1->Rows() - 2, 0);
  grid->SetRows(lines + 2);
  for (int r = 1; r <= lines; ++r) {
    grid->SetTextMatrix(r, 1, QString::number(r));
    // Column 8 is left out and so does not reach the customer's screen. Column 1 gets the row
    // number instead of the sale grid's text.
    for (int c : {2, 3, 4, 5, 6, 7, 9, 10}) grid->SetTextMatrix(r, c, Grid1->TextMatrix(r, c));
  }
  monitor->Grid1_RowColChange();
  // Scrolls to the end, so that the last lines stay in view when the sale is longer than the
  // screen.
  grid->SetTopRow(grid->Rows() - 1);
  monitor->txtSumReceived->setText(txtSumReceived->text());
}

// ---- cash drawer

void frmSale::btnOpenCash_Click() {
  // The main window's drawer command, as its Ctrl+K runs it.
  if (QWidget* mainWindow = WindowRegistry::MainWindow(this)) QMetaObject::invokeMethod(mainWindow, "mnuOpenCash_Click");
}

// ---- Parsian terminal

void frmSale::btnParsianPos_Click() {
  try {
    // The port is opened before the amount is checked, so every early exit below has to call
    // Cancel.
    MSCommPec->OpenPort(mduPublicMethod::GetPecPort());
    const std::optional<double> amount = PecAmount(txtSumReceived->text());
    // An amount that cannot be read from the box and one that the terminal cannot take are refused
    // separately, each with its own message, and nothing is sent.
    if (!amount) {
      MSCommPec->Cancel();
      MessageBox::MsgBox(QStringLiteral("خطا در ارسال اطلاعات به دستگاه پوز"), MessageBox::vbInformation | kBoxRight,
                         QStringLiteral("اخطار!"));
      return;
    }
    if (!PecAmountSendable(*amount)) {
      MSCommPec->Cancel();
      MessageBox::MsgBox(QStringLiteral("مبلغ دريافتي قابل ارسال به دستگاه پوز نمي باشد"),
                         MessageBox::vbInformation | kBoxRight, QStringLiteral("اخطار!"));
      return;
    }
    const QByteArray request = PecRequestBytes(PecRequestFrame(*amount, txtNo->text()));
    // The approval is logged for this request, whatever the window shows when it comes.
    pecAmount_ = *amount;
    pecDocNo_ = txtNo->text();
    // Sent last: MSCommPec_OnComm reads pecAmount_ and pecDocNo_ when the reply comes, so both
    // must be stored by now.
    MSCommPec->Send(request, PecTimeoutMs());
  } catch (const platform::RuntimeError& e) {
    // An error while opening or sending also ends the request, so the next click starts anew.
    MSCommPec->Cancel();
    ReportError(e, QStringLiteral("btnParsianPos_Click"));
  }
}

// Sorts the reply three ways: no response code is ignored, a code other than an approval shows its
// message if it has one, and an approval is written to the log.
void frmSale::MSCommPec_OnComm(const QByteArray& reply) {
  const std::optional<QString> code = PecResponseCode(reply);
  if (!code) return;
  if (!IsPecApproval(*code)) {
    const QString message = PecResponseMessage(*code);
    if (!message.isEmpty()) MessageBox::MsgBox(message, MessageBox::vbInformation | kBoxRight);
    return;
  }
  OnConnection(QStringLiteral("MSCommPec_OnComm"), [&] {
    const QString dateTime = gToday + QStringLiteral(" - ") + mduDate::Now().toString(QStringLiteral("HH:mm"));
    // Uses the number and amount stored at sending time. The invoice on screen may already be
    // another one when the approval arrives.
    LogPecApproval(*gConnection, qRound64(CellValue(pecDocNo_)), dateTime, pecAmount_);
  });
}

// Only informs the user; without an approval from the terminal nothing is logged.
void frmSale::MSCommPec_TimedOut() {
  MessageBox::MsgBox(QStringLiteral("پاسخي از دستگاه پوز دريافت نشد"), MessageBox::vbInformation | kBoxRight,
                     QStringLiteral("اخطار!"));
}

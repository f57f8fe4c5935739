// The exit sequence and the main window's own window events.

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMdiArea>

#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/ErrObject.h"
#include "platform/Launcher.h"
#include "shell/StartupJobs.h"
#include "shell/frmMain.h"

namespace {

// Function-local static, built on first use. While the function it holds is empty, ExitApplication
// takes the real ending, EndCompanionsAndProcess.
frmMain::ProcessEnder& Ender() {
  static frmMain::ProcessEnder ender;
  return ender;
}

// Each pass handles the events pending at that moment and returns without waiting for new ones, so
// this is no fixed delay.
void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The companion programs, then every other copy of the system; this one quits last.
void EndCompanionsAndProcess() {
  const char* const images[] = {"Gremba", "DovrinAcc", "Fenwik", "VastorinScale", "DovrinCoreWindowsForm", "Dovrin"};
  for (const char* image : images) {
    platform::TerminateProcessesByImageName(QString::fromLatin1(image));
    Yield(6);
  }
  Yield(12);
  // Only asks the event loop to return. Control still comes back through ExitApplication, which
  // returns true, so closeEvent can accept its event.
  QCoreApplication::exit(0);
}

}  // namespace

void frmMain::SetProcessEnder(ProcessEnder ender) { Ender() = std::move(ender); }

bool frmMain::ExitApplication(bool confirm) {
  using namespace MainModule;
  // An exit already under way answers true at once, without a second question or a second round of
  // ending programs.
  if (exiting_) return true;
  Yield(1000);
  if (confirm) {
    gMsgResult = MessageBox::MsgBox(QStringLiteral("آيا از برنامه خارج مي شويد ؟"),
                                    MessageBox::vbYesNo | MessageBox::vbInformation | MessageBox::vbMsgBoxRight |
                                        MessageBox::vbMsgBoxRtlReading);
    if (gMsgResult == MessageBox::vbNo) return false;
  }
  try {
    // With IsFreezCash on, leaving needs the password window to have set gRePassOK; otherwise the
    // exit is refused while exiting_ is still false, so it can be tried again.
    if (mduPublicMethod::IsFreezCash()) {
      mduPublicMethod::ShowRePass();
      if (!gRePassOK) return false;
    }
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("ExitApplication"));
  }
  // Set before the ending starts, because Yield runs the event loop there: a close event arriving
  // meanwhile is accepted by closeEvent instead of starting the sequence again.
  exiting_ = true;
  if (StartupJobs::Current().closePorts) StartupJobs::Current().closePorts();
  if (Ender()) Ender()();
  else EndCompanionsAndProcess();
  return true;
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (exiting_) {
    event->accept();
    return;
  }
  // The child windows close first; the question comes after them.
  mdiArea_->closeAllSubWindows();
  if (ExitApplication(true)) event->accept();
  else event->ignore();
}

void frmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Qt sends ActivationChange on losing activation as well as on gaining it; isActiveWindow() lets
  // only the gain through, so gActiveForm is not rewritten when the user leaves.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) MDIForm_Activate();
}

void frmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  MDIForm_Resize();
}

/*
 * Holds one process-wide set of start and exit routines, which SetJobs replaces whole and Current
 * reads. StandardJobs only builds the program's own set; it takes effect once passed to SetJobs.
 */
#include "shell/StartupJobs.h"

#include <QDialog>
#include <QMetaObject>

#include "core/WindowRegistry.h"
#include "shell/DailyMessages.h"
#include "shell/frmMain.h"

namespace StartupJobs {

namespace {
Jobs& TheJobs() {
  static Jobs jobs;
  return jobs;
}

void ShowShift(frmMain& mainWindow) {
  auto* dialog = qobject_cast<QDialog*>(WindowRegistry::Instance(QStringLiteral("frmShift")));
  if (!dialog) return;
  // The flags are passed along because setParent without them would turn the dialog into a plain
  // child widget.
  if (dialog->parentWidget() != &mainWindow) dialog->setParent(&mainWindow, dialog->windowFlags());
  // Called by name, so no header of the shift window is needed, and directly, so the loading is
  // finished before exec shows the window.
  QMetaObject::invokeMethod(dialog, "Form_Load", Qt::DirectConnection);
  dialog->exec();
}
}  // namespace

void SetJobs(Jobs jobs) { TheJobs() = std::move(jobs); }
const Jobs& Current() { return TheJobs(); }

Jobs StandardJobs() {
  Jobs jobs;
  jobs.openPorts = [](frmMain& mainWindow) {
    mainWindow.SetUpPorts();
    mainWindow.OpenPort();
  };
  jobs.closePorts = [] {
    if (frmMain* mainWindow = frmMain::Shared()) mainWindow->ClosePort();
  };
  jobs.secondPortNumber = [] {
    const frmMain* mainWindow = frmMain::Shared();
    return mainWindow ? mainWindow->SecondPortNumber() : kInitialSecondPort;
  };
  jobs.showShift = ShowShift;
  jobs.sendDailySMS = shell::SendDailySMS;
  jobs.sendDailySMSUserGroup = shell::SendDailySMSUserGroup;
  jobs.sendDailyEmail = shell::SendDailyEmail;
  return jobs;
}

}  // namespace StartupJobs

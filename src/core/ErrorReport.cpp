#include "core/ErrorReport.h"

#include <QFile>
#include <QPointer>
#include <QTime>
#include <QWidget>

#include "core/ConnectionTrouble.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/PriceCheck.h"
#include "core/SharedState.h"
#include "database/WriteLocks.h"
#include "platform/Settings.h"

namespace MessageBox {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Lines 1 to 3: what the box shows.
QString ErrorLines(const platform::ErrObject& err) {
  return QStringLiteral("ErrNumber : ") + QString::number(err.Number) + kCrLf +
         QStringLiteral("ErrDescription : ") + err.Description + kCrLf +
         QStringLiteral("ErrSource : ") + err.Source + kCrLf;
}

// Lines 4 to 9, read at the moment they are written.
QString ContextLines(const QString& routineName, const QString& placeLine) {
  using namespace MainModule;
  return QStringLiteral("RoutineName : ") + routineName + kCrLf +
         placeLine + kCrLf +
         QStringLiteral("UserName : ") + gUserName + kCrLf +
         QStringLiteral("ErrTime : ") + gToday + QStringLiteral("  ") +
         QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + kCrLf +
         QStringLiteral("Exe ") + gVersionText + kCrLf +
         QStringLiteral("*----------------------------------------------*") + kCrLf;
}

void ShowError(const QString& lines) {
  MsgBox(lines, vbOKOnly + vbCritical + vbMsgBoxRtlReading, MainModule::gCompanyName);
}

// A server out of reach is told by the connection box, never by the driver's text,
// which goes to the log only.
void ShowError(const platform::ErrObject& err) {
  if (db::IsConnectionLoss(err))
    ShowConnectionBox(err);
  else
    ShowError(ErrorLines(err));
}

// A change refused because its row went at another station meanwhile: the clerk is told
// in the module's words the refusal carries; nothing is logged.
bool SaidRowGone(const platform::ErrObject& err, bool showMessage) {
  if (!db::RowGone(err)) return false;
  if (showMessage)
    MsgBox(err.Description, vbCritical | vbMsgBoxRight | vbMsgBoxRtlReading, QStringLiteral("اخطار!"));
  return true;
}

}  // namespace

void ReportFormError(const platform::ErrObject& err, QWidget* form, const QString& routineName,
                     bool showMessage) {
  if (MainModule::TellUnstorable(err, showMessage)) return;
  if (SaidRowGone(err, showMessage)) return;
  const QPointer<QWidget> window(form);
  QString record = ErrorLines(err);
  if (showMessage) ShowError(err);
  const QString name = window ? window->objectName() : QString();
  const QString caption = window ? window->windowTitle() : QString();
  record += ContextLines(routineName, QStringLiteral("Form : ") + name + QStringLiteral("  ") + caption);
  WriteErrorLog(record);
}

QString ModuleErrorRecord(const platform::ErrObject& err, const QString& moduleName, const QString& routineName) {
  return ErrorLines(err) + ContextLines(routineName, QStringLiteral("Module : ") + moduleName + QStringLiteral("  "));
}

void ReportModuleError(const platform::ErrObject& err, const QString& moduleName, const QString& routineName) {
  if (MainModule::TellUnstorable(err)) return;
  if (SaidRowGone(err, true)) return;
  ShowError(err);
  WriteErrorLog(ModuleErrorRecord(err, moduleName, routineName));
}

void WriteErrorLog(const QString& record) {
  QFile file(MainModule::ProgramFolder() + QStringLiteral("/ErrorLog.txt"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write((QLatin1Char('"') + record + QLatin1Char('"') + kCrLf).toUtf8());
  file.close();
}

void FormInit(QWidget*) {}

namespace {

// A settings file with a line that cannot be read goes into the log, once per file;
// the write itself goes on.
[[maybe_unused]] const bool kSettingsFaultsLogged = [] {
  platform::SetSettingsFaultLogger([](const QString& description) {
    WriteErrorLog(ModuleErrorRecord({75, description, QStringLiteral("Settings")}, QStringLiteral("Settings"),
                                    QStringLiteral("SaveSetting")));
  });
  return true;
}();

}  // namespace

}  // namespace MessageBox

#include "core/mduShellCommand.h"

#include <QSet>

#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "platform/Launcher.h"

namespace mduShellCommand {

QString AppFolder() {
  QString folder = MainModule::gAppPath;
  while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
  return folder.isEmpty() ? MainModule::ProgramFolder() : folder;
}

QString DovrinAccPath() { return AppFolder() + QStringLiteral("/DovrinAcc/DovrinAcc"); }

QString Field(const QString& text) {
  QString field = text;
  field.replace(u',', u';');
  return field;
}

QString Number(double value) { return QString::number(value, 'g', 15); }

QString KeySeparator(const QString& key) {
  const bool spaced = key.compare(QLatin1String("mnuRptCardReceipt"), Qt::CaseInsensitive) == 0 ||
                      key.compare(QLatin1String("mnuRptCashByStation"), Qt::CaseInsensitive) == 0;
  return spaced ? QStringLiteral(", ") : QStringLiteral(",");
}

QString CommandLine(const QString& key, const QStringList& fields) {
  if (fields.isEmpty()) return key;
  QStringList mended;
  mended.reserve(fields.size());
  for (const QString& field : fields) mended.append(Field(field));
  return key + KeySeparator(key) + mended.join(u',');
}

bool StartDovrinAcc(const QString& commandLine) {
  MainModule::gShellParams = commandLine;
  return StartDovrinAcc();
}

bool StartDovrinAcc() {
  const QString program = DovrinAccPath();
  if (platform::StartProgram(program, MainModule::gShellParams, AppFolder())) return true;
  // Every refused command is logged, so a shop can see which jobs were not done; the
  // box only once per run, or a missing program would speak at every receipt.
  MessageBox::WriteErrorLog(MessageBox::ModuleErrorRecord(
      {53, QStringLiteral("File not found: ") + program + QStringLiteral(" (") + MainModule::gShellParams + u')',
       QStringLiteral("mduShellCommand")},
      QStringLiteral("mduShellCommand"), QStringLiteral("StartDovrinAcc")));
  static QSet<QString> told;
  if (told.contains(program)) return false;
  told.insert(program);
  MessageBox::MsgBox(QStringLiteral("برنامه DovrinAcc در مسير برنامه موجود نيست!") + QStringLiteral("\r\n") + program,
                     MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                     QStringLiteral("اخطار!"));
  return false;
}

bool SendCommand(const QString& key, const QStringList& fields) { return StartDovrinAcc(CommandLine(key, fields)); }

}  // namespace mduShellCommand

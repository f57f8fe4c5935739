#include "core/mduShellCommand.h"

#include "core/MainModule.h"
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

bool StartDovrinAcc() { return platform::StartProgram(DovrinAccPath(), MainModule::gShellParams, AppFolder()); }

bool SendCommand(const QString& key, const QStringList& fields) { return StartDovrinAcc(CommandLine(key, fields)); }

}  // namespace mduShellCommand

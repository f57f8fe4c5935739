/*
 * Turns a command key and its fields into one line of text, leaves it in gShellParams and starts
 * the sibling program with it. SendCommand builds the line through CommandLine and passes it to
 * the StartDovrinAcc overload that stores it, which then calls the overload that launches. A
 * failed launch is logged each time; the box depends on the unaskedDepth counter and on the
 * program paths already told.
 */
#include "core/mduShellCommand.h"

#include <QSet>

#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "platform/Launcher.h"

namespace mduShellCommand {

QString AppFolder() {
  // The loop keeps at least one character, so a root folder "/" survives, while "/shop//" becomes
  // "/shop".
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

// Fifteen significant digits drop binary noise: 0.1 + 0.2 travels as "0.3".
QString Number(double value) { return QString::number(value, 'g', 15); }

QString KeySeparator(const QString& key) {
  const bool spaced = key.compare(QLatin1String("mnuRptCardReceipt"), Qt::CaseInsensitive) == 0 ||
                      key.compare(QLatin1String("mnuRptCashByStation"), Qt::CaseInsensitive) == 0;
  return spaced ? QStringLiteral(", ") : QStringLiteral(",");
}

QString CommandLine(const QString& key, const QStringList& fields) {
  // Returning early keeps a separator from trailing the key. With fields, key "k" and the texts
  // "a,b" and "c" give "k,a;b,c".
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

namespace {

// A count, not a flag, so that the end of an inner Unasked does not switch the notice back on
// while an outer one still lives.
int unaskedDepth = 0;

}  // namespace

Unasked::Unasked() { ++unaskedDepth; }
Unasked::~Unasked() { --unaskedDepth; }

QString MissingNotice(const QString& program) {
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral("برنامه DovrinAcc در مسير برنامه موجود نيست!") + crlf + program + crlf + crlf +
         QStringLiteral("بدون آن چاپ رسيد فروش، چاپ مجدد فاکتور، چاپ بارکد، گزارش ها، ارسال پيامک و ايميل، "
                        "مجوز هاي ويرايش و پوزهاي بانکي (به جز پوز پارسيان) انجام نمي شود.") +
         crlf +
         QStringLiteral("فرمان هاي انجام نشده در فايل ErrorLog.txt ثبت مي شوند و اين پيام تا اجراي بعدي برنامه "
                        "تکرار نمي شود.") +
         crlf + QStringLiteral("براي رفع اين پيام، برنامه DovrinAcc يا برنامه اي به جاي آن را در اين مسير قرار دهيد.");
}

bool StartDovrinAcc() {
  const QString program = DovrinAccPath();
  if (platform::StartProgram(program, MainModule::gShellParams, AppFolder())) return true;
  // Every refused command is logged, so a shop can see which jobs were not done; the
  // box only once per run, at the first command a user asked for: the start-up jobs
  // would spend it at every sign-in, and a missing program would speak at every receipt.
  MessageBox::WriteErrorLog(MessageBox::ModuleErrorRecord(
      {53, QStringLiteral("File not found: ") + program + QStringLiteral(" (") + MainModule::gShellParams + u')',
       QStringLiteral("mduShellCommand")},
      QStringLiteral("mduShellCommand"), QStringLiteral("StartDovrinAcc")));
  // Lives as long as the process and is keyed by path, so a changed program folder is reported
  // afresh.
  static QSet<QString> told;
  if (unaskedDepth > 0 || told.contains(program)) return false;
  told.insert(program);
  MessageBox::MsgBox(MissingNotice(program),
                     MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                     QStringLiteral("اخطار!"));
  return false;
}

bool SendCommand(const QString& key, const QStringList& fields) { return StartDovrinAcc(CommandLine(key, fields)); }

}  // namespace mduShellCommand

/*
 * Starts programs through QProcess and finds running ones by reading /proc. Checks on the file and
 * folder come first, so a bad path is refused before anything is started. The search walks the
 * numbered folders of /proc, drops other users' processes and dead ones, and compares the rest by
 * ImageKey; termination signals what that search returns. A process can end between two of these
 * steps, so a failed read means no match and a failed signal is not counted.
 */
#include "platform/Launcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace platform {
namespace {

// The kernel keeps at most 15 characters of a process name.
constexpr qsizetype kCommLength = 15;

// File name without folder and without its last extension, case-folded.
QString ImageKey(const QString& name) {
  // "/opt/till/Till.exe" gives "till", while "till.v2.sh" gives "till.v2".
  return QFileInfo(name).completeBaseName().toCaseFolded();
}

// Empty when the file cannot be opened, as when the process has just ended.
QByteArray ReadProcFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// "pid (comm) S ...": the state letter follows the last ")".
bool IsZombie(const QByteArray& stat) {
  // The last ")" is the one to look for, because the name may hold brackets itself: in "12 (a) b)
  // Z 1" the state is Z, two places after the second ")".
  const qsizetype close = stat.lastIndexOf(')');
  return close >= 0 && close + 2 < stat.size() && (stat[close + 2] == 'Z' || stat[close + 2] == 'X');
}

bool Matches(const QString& procDir, const QString& wanted) {
  const QString comm = QString::fromUtf8(ReadProcFile(procDir + QLatin1String("/comm"))).trimmed();
  if (comm.isEmpty()) return false;  // the process has ended
  if (ImageKey(comm) == wanted) return true;

  QString exe = QFile::symLinkTarget(procDir + QLatin1String("/exe"));
  // The kernel adds this suffix to the link when the program's file was removed or replaced while
  // it runs.
  exe.remove(QLatin1String(" (deleted)"));
  if (!exe.isEmpty() && ImageKey(exe) == wanted) return true;

  // The arguments in cmdline are separated by zero bytes, so argv[0] is the word the program was
  // started with.
  const QList<QByteArray> argv = ReadProcFile(procDir + QLatin1String("/cmdline")).split('\0');
  if (!argv.isEmpty() && !argv[0].isEmpty() && ImageKey(QString::fromUtf8(argv[0])) == wanted) return true;
  // A script with a long name: the kernel's name is cut, the interpreter's first
  // argument is the script.
  if (comm.size() == kCommLength && wanted.startsWith(comm.toCaseFolded()) && argv.size() > 1 &&
      ImageKey(QString::fromUtf8(argv[1])) == wanted)
    return true;
  return false;
}

}  // namespace

bool StartProgram(const QString& programPath, const QString& arguments, const QString& workingFolder, bool hidden) {
  const QFileInfo program(programPath);
  if (programPath.isEmpty() || !program.isFile() || !program.isExecutable()) return false;
  if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir()) return false;

  QProcess process;
  process.setProgram(program.absoluteFilePath());
  process.setArguments(arguments.isEmpty() ? QStringList() : QStringList{arguments});
  if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
  process.setStandardInputFile(QProcess::nullDevice());
  if (hidden) {
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Setting an environment replaces the inherited one whole, so the new variable is added to a
    // copy of ours.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DOVRIN_HIDDEN"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
  }
  return process.startDetached();
}

bool OpenWithDefaultProgram(const QString& path) {
  if (path.isEmpty()) return false;
  const QUrl asUrl(path, QUrl::StrictMode);
  // The longer scheme keeps a drive letter such as "C:" from passing as a URL, and "://" keeps a
  // file named "note:1.txt" a file.
  const bool isUrl = asUrl.isValid() && asUrl.scheme().size() > 1 && path.contains(QLatin1String("://"));
  if (!isUrl && !QFileInfo::exists(path)) return false;
  const QString target = isUrl ? path : QFileInfo(path).absoluteFilePath();

  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (!opener.isEmpty()) {
    QProcess process;
    process.setProgram(opener);
    process.setArguments({target});
    process.setStandardInputFile(QProcess::nullDevice());
    // True here means that xdg-open was started, not that it managed to open the target.
    return process.startDetached();
  }
  return QDesktopServices::openUrl(isUrl ? asUrl : QUrl::fromLocalFile(target));
}

QList<qint64> FindProcessesByImageName(const QString& imageName) {
  QList<qint64> found;
  const QString wanted = ImageKey(imageName);
  if (wanted.isEmpty()) return found;
  const uint me = geteuid();
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool isPid = false;
    const qint64 pid = entry.toLongLong(&isPid);
    // /proc also holds entries that are no process, such as "sys".
    if (!isPid) continue;
    const QString procDir = QLatin1String("/proc/") + entry;
    if (QFileInfo(procDir).ownerId() != me) continue;
    if (IsZombie(ReadProcFile(procDir + QLatin1String("/stat")))) continue;
    if (Matches(procDir, wanted)) found.append(pid);
  }
  return found;
}

int TerminateProcessesByImageName(const QString& imageName, bool includeSelf) {
  const qint64 self = QCoreApplication::applicationPid();
  const QList<qint64> pids = FindProcessesByImageName(imageName);
  int count = 0;
  for (const qint64 pid : pids) {
    // SIGTERM can be handled or delayed by its receiver, so the count tells how many were
    // signalled, not how many have ended.
    if (pid != self && ::kill(static_cast<pid_t>(pid), SIGTERM) == 0) ++count;
  }
  // Ourselves last, so that every other copy has been signalled.
  if (includeSelf && pids.contains(self) && ::kill(static_cast<pid_t>(self), SIGTERM) == 0) ++count;
  return count;
}

}  // namespace platform

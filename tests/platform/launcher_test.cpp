/*
 * Starts programs through the platform launcher and checks what reached them, then finds and
 * terminates running processes by image name. The launch tests share one fixture: a shell script
 * in a temporary folder writes its argument count, working folder and first argument to an output
 * file, which the test polls for because the program runs detached. The process tests copy a real
 * executable or write scripts under names that carry the test's own process id. A run must be read
 * and its output removed before the next one starts.
 */
#include "platform/Launcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The file is closed before it gets its execute permission and is run: closing flushes the text,
// and Linux refuses to execute a file still open for writing. Read permission stays on because the
// shell has to read the script.
bool WriteScript(const QString& path, const QByteArray& body) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write("#!/bin/sh\n" + body);
  file.close();
  return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Waits for a file that a detached program writes; empty when it never came.
QByteArray WaitForFile(const QString& path, int timeoutMs = 5000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    QFile file(path);
    // A successful open is enough to take the content as complete, since the scripts write under
    // another name and rename at the end.
    if (file.open(QIODevice::ReadOnly)) return file.readAll();
    QThread::msleep(5);
  }
  return {};
}

// GoogleTest builds a new fixture for each test, so every test has its own folder, script and
// output file.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    out = dir.filePath(QStringLiteral("out.txt"));
    // argc, working folder, then argv[1] as it arrived; renamed so it appears whole.
    program = dir.filePath(QStringLiteral("Tool"));
    // No newline follows the last field, so the argument is stored exactly as received. The output
    // path is written into the script, so the file lands in the same place whatever the working
    // folder.
    ASSERT_TRUE(WriteScript(program, "printf '%s\\n%s\\n%s' \"$#\" \"$(pwd)\" \"$1\" > \"" + out.toUtf8() +
                                         ".part\"\nmv \"" + out.toUtf8() + ".part\" \"" + out.toUtf8() + "\"\n"));
  }

  struct Run {
    QString argc, folder, argv1;
  };
  // Removes the output after reading, so a later run in the same test cannot be answered by an old
  // file. When nothing arrived, all fields stay empty.
  Run Result() {
    const QString text = QString::fromUtf8(WaitForFile(out));
    QFile::remove(out);
    const qsizetype first = text.indexOf(u'\n');
    // Only the first two newlines separate fields; later ones belong to the argument. From
    // "1\n/tmp/x\ntwo\nlines" the breaks are at 1 and 8, and argv1 is "two\nlines".
    const qsizetype second = text.indexOf(u'\n', first + 1);
    if (first < 0 || second < 0) return {};
    return {text.left(first), text.mid(first + 1, second - first - 1), text.mid(second + 1)};
  }

  QTemporaryDir dir;
  QString out, program;
};

TEST_F(LauncherTest, ArgumentStringArrivesAsOneUnchangedArgument) {
  const QString arguments[] = {
      QStringLiteral("mnuPrintFactor,1402/05/01,12"),
      QStringLiteral("فروش,کاربر ارشد;نقدی,۱۲۳"),
      QStringLiteral("  blanks  around  "),
      QStringLiteral("\"double\" 'single' \\back"),
      QStringLiteral("a;b|c&d>e<f"),
      QStringLiteral("$HOME `id` $(id) * ?"),
      QStringLiteral("two\nlines"),
      QStringLiteral("-x"),
  };
  for (const QString& argument : arguments) {
    ASSERT_TRUE(StartProgram(program, argument, dir.path())) << argument.toStdString();
    const Run run = Result();
    EXPECT_EQ(run.argc, QStringLiteral("1")) << argument.toStdString();
    EXPECT_EQ(run.argv1.toStdString(), argument.toStdString());
  }

  // With true as the fourth argument, an empty string is expected to add no argument at all, so
  // the script counts 0.
  ASSERT_TRUE(StartProgram(program, QString(), dir.path(), true));
  EXPECT_EQ(Result().argc, QStringLiteral("0"));
}

TEST_F(LauncherTest, WorkingFolder) {
  const QString folder = dir.filePath(QStringLiteral("پوشه کار"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(StartProgram(program, QStringLiteral("x"), folder));
  // Canonical paths are compared because the temporary folder may be reached through a symbolic
  // link that pwd spells differently.
  EXPECT_EQ(QDir(Result().folder).canonicalPath(), QDir(folder).canonicalPath());

  // An empty folder means the program inherits the caller's current folder.
  ASSERT_TRUE(StartProgram(program, QStringLiteral("x"), QString()));
  EXPECT_EQ(QDir(Result().folder).canonicalPath(), QDir::current().canonicalPath());
}

TEST_F(LauncherTest, RefusesWhatCannotBeStarted) {
  // Created without execute permission, so it exists but cannot be run.
  const QString plain = dir.filePath(QStringLiteral("Plain"));
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const struct {
    QString program, folder;
  } cases[] = {
      {dir.filePath(QStringLiteral("Missing")), dir.path()},
      {program + QStringLiteral(".exe"), dir.path()},
      {plain, dir.path()},
      {dir.path(), dir.path()},
      {QString(), dir.path()},
      {program, dir.filePath(QStringLiteral("NoSuchFolder"))},
  };
  for (const auto& tc : cases) {
    EXPECT_FALSE(StartProgram(tc.program, QStringLiteral("x"), tc.folder))
        << tc.program.toStdString() << " in " << tc.folder.toStdString();
  }
  EXPECT_FALSE(QFile::exists(out));
}

TEST_F(LauncherTest, OpenWithDefaultProgramUsesXdgOpen) {
  const QString bin = dir.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  ASSERT_TRUE(WriteScript(bin + QStringLiteral("/xdg-open"),
                          "printf '%s' \"$1\" > \"" + out.toUtf8() + ".part\"\nmv \"" + out.toUtf8() + ".part\" \"" +
                              out.toUtf8() + "\"\n"));
  const QByteArray savedPath = qgetenv("PATH");
  qputenv("PATH", bin.toUtf8() + ':' + savedPath);

  const QString help = dir.filePath(QStringLiteral("راهنما Help.chm"));
  QFile file(help);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(OpenWithDefaultProgram(help));
  EXPECT_EQ(QString::fromUtf8(WaitForFile(out)), help);
  QFile::remove(out);
  EXPECT_FALSE(OpenWithDefaultProgram(dir.filePath(QStringLiteral("missing.chm"))));
  EXPECT_FALSE(OpenWithDefaultProgram(QString()));

  qputenv("PATH", savedPath);
}

// A running process under a name of its own, so no other process matches it.
class NamedProcess {
 public:
  NamedProcess(const QString& path) {
    process.setProgram(path);
    process.setArguments({QStringLiteral("30")});  // seconds, for the copy of sleep
    process.start();
    started = process.waitForStarted(5000);
  }
  // A failed assertion can leave the test while the process runs; killing and then waiting ends it
  // and collects its exit status.
  ~NamedProcess() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
  QProcess process;
  bool started = false;
};

// Waits until the kernel shows the process under its new image (after exec).
bool WaitUntilFound(const QString& name, qint64 pid) {
  QDeadlineTimer deadline(5000);
  while (!deadline.hasExpired()) {
    if (FindProcessesByImageName(name).contains(pid)) return true;
    QThread::msleep(5);
  }
  return false;
}

TEST_F(LauncherTest, FindAndTerminateByImageName) {
  const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
  ASSERT_FALSE(sleep.isEmpty());
  // The process id keeps the names apart from those of another test run on the same machine.
  const QString tag = QString::number(QCoreApplication::applicationPid());
  const QString binary = dir.filePath(QStringLiteral("dvs") + tag);            // a copied executable
  const QString script = dir.filePath(QStringLiteral("dvsh") + tag);           // a script, short name
  // Linux keeps 15 characters of a process name, here "DovrinLongScrip", so the tag is lost and
  // the short name alone cannot identify this script.
  const QString longScript = dir.filePath(QStringLiteral("DovrinLongScriptName") + tag);  // name cut by the kernel
  ASSERT_TRUE(QFile::copy(sleep, binary));
  ASSERT_TRUE(QFile::setPermissions(binary, QFile::ReadOwner | QFile::ExeOwner));
  // The shell waits in a builtin on its open input: no child process shares its name.
  const QByteArray body = "read line\n";
  ASSERT_TRUE(WriteScript(script, body));
  ASSERT_TRUE(WriteScript(longScript, body));

  // Queries differ from the file names in case or by an added ".exe": with tag 4321, "DVS4321.exe"
  // must find dvs4321.
  struct {
    QString path, query;
  } cases[] = {
      {binary, QStringLiteral("DVS") + tag + QStringLiteral(".exe")},
      {script, QStringLiteral("dvsh") + tag},
      {longScript, QStringLiteral("dovrinlongscriptname") + tag},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.path.toStdString());
    NamedProcess running(tc.path);
    ASSERT_TRUE(running.started);
    const qint64 pid = running.process.processId();
    ASSERT_TRUE(WaitUntilFound(tc.query, pid));
    EXPECT_EQ(FindProcessesByImageName(tc.query), QList<qint64>{pid});
    EXPECT_TRUE(FindProcessesByImageName(tc.query.left(4)).isEmpty());  // no partial names

    EXPECT_EQ(TerminateProcessesByImageName(tc.query), 1);
    // Until its parent waits for it, an ended child stays in the process table, so this comes
    // before the check that the name is gone.
    ASSERT_TRUE(running.process.waitForFinished(5000));
    EXPECT_TRUE(FindProcessesByImageName(tc.query).isEmpty());
    EXPECT_EQ(TerminateProcessesByImageName(tc.query), 0);
  }
}

// The caller is listed like any other process, but terminating by its name must skip it and count
// 0. An empty name matches nothing.
TEST_F(LauncherTest, OwnProcessIsFoundButNotTerminated) {
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const qint64 pid = QCoreApplication::applicationPid();
  EXPECT_TRUE(FindProcessesByImageName(self).contains(pid));
  EXPECT_TRUE(FindProcessesByImageName(self.toUpper() + QStringLiteral(".EXE")).contains(pid));
  EXPECT_EQ(TerminateProcessesByImageName(self), 0);
  EXPECT_TRUE(FindProcessesByImageName(QString()).isEmpty());
}

}  // namespace

/*
 * Runs a private X display, with a window manager if asked, and repeats single tests of this
 * executable on it. The constructor starts the programs in turn and stores the display name only
 * when those it started have answered, so an early return leaves display_ unset. RunChildTest then
 * passes the server's display to a child process. XDoTool runs one command on a given display and
 * also serves the constructor as its readiness check.
 */
#include "support/XServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace testsupport {

namespace {

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

void Stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  // Five seconds to end by request, then a kill; the last wait collects the killed process.
  if (!process.waitForFinished(5000)) process.kill();
  process.waitForFinished(5000);
}

}  // namespace

QString XServer::Missing(bool windowManager) {
  QStringList missing;
  for (const char* name : {"Xvfb", "xdotool"})
    if (Tool(name).isEmpty()) missing << QString::fromLatin1(name);
  if (windowManager && Tool("openbox").isEmpty()) missing << QStringLiteral("openbox");
  return missing.join(QStringLiteral(", "));
}

XServer::XServer(const QString& screen, bool windowManager) {
  if (!Missing(windowManager).isEmpty()) return;
  server_.start(Tool("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                               QStringLiteral("0"), screen});
  // With -displayfd 1 the server picks a free display and writes its number and a newline to
  // standard output. The text may come in pieces, so only the newline shows that 9 is not the
  // start of 99.
  QByteArray number;
  while (!number.contains('\n') && server_.waitForReadyRead(10000)) number += server_.readAllStandardOutput();
  if (number.trimmed().isEmpty()) return;
  const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  if (windowManager) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    manager_.setProcessEnvironment(env);
    manager_.setStandardOutputFile(QProcess::nullDevice());
    manager_.setStandardErrorFile(QProcess::nullDevice());
    manager_.start(Tool("openbox"), {QStringLiteral("--sm-disable")});
    // The manager is there once it has published its desktops.
    const QDeadlineTimer deadline(10000);
    while (!XDoTool({QStringLiteral("get_num_desktops")}, display)) {
      if (deadline.hasExpired() || manager_.state() == QProcess::NotRunning) return;
      QThread::msleep(20);
    }
  }
  display_ = display;
}

XServer::~XServer() {
  // The window manager is a client of the server, so it goes first.
  Stop(manager_);
  Stop(server_);
}

bool XServer::XDoTool(const QStringList& arguments, const QString& display) {
  QProcess tool;
  if (!display.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
  }
  tool.setStandardOutputFile(QProcess::nullDevice());
  tool.setStandardErrorFile(QProcess::nullDevice());
  tool.start(Tool("xdotool"), arguments);
  return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

ChildRun RunChildTest(const XServer& server, const QString& testName) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // main replaces only an empty or offscreen platform, so xcb stays in force in the child.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), server.Display());
  env.insert(QStringLiteral("DOVRIN_WM_CHILD"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
  ChildRun run;
  const bool finished = child.waitForFinished(60000);
  run.output = QString::fromLocal8Bit(child.readAll());
  // The exit code alone is not enough: a filter that matches no test also exits with 0, but
  // reports 0 tests passed.
  run.passed = finished && child.exitCode() == 0 && run.output.contains(QStringLiteral("[  PASSED  ] 1 test"));
  return run;
}

}  // namespace testsupport

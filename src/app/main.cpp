#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <memory>

#include "app/Program.h"
#include "shell/IntroPicture.h"
#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "database/Connection.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "shell/MainCommands.h"
#include "shell/frmLogo.h"
#include "shell/frmMain.h"
#include "shell/Printing.h"

namespace {

// Persian texts of Qt's own buttons and dialogs, when the translations are installed.
void LoadQtTranslations(QApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_fa"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(translator);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dovrin"));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  app::SetProgramFont(app);

  QCommandLineParser parser;
  const QCommandLineOption drawIntro(QStringLiteral("draw-intro"),
                                     QStringLiteral("Draw the splash picture into <path> and exit."),
                                     QStringLiteral("path"));
  parser.addOption(drawIntro);
  parser.parse(QApplication::arguments());
  if (parser.isSet(drawIntro)) {
    const QString path = parser.value(drawIntro);
    if (shell::WriteIntroPicture(path)) return 0;
    std::fprintf(stderr, "Dovrin: cannot write %s\n", qUtf8Printable(path));
    return 1;
  }

  LoadQtTranslations(app);

  frmLogo splash;
  // Windows and routines the main window's commands reach by name.
  app::RegisterAllWindows();
  MainCommands::Hooks hooks;
  hooks.showRePass = [] { mduPublicMethod::ShowRePass(); };
  hooks.loadListLimit = [] { mduPublicMethod::LoadListLimit(); };
  hooks.codeParameterName = [](qint16 typeNo) { return mduPublicMethod::GetCodeParameterName(typeNo); };
  hooks.exitApplication = [](bool confirm) {
    frmMain* mainWindow = frmMain::Shared();
    return mainWindow ? mainWindow->ExitApplication(confirm) : false;
  };
  hooks.layOut = [](QWidget* window) {
    if (auto* mainWindow = qobject_cast<frmMain*>(window)) mainWindow->MDIForm_Resize();
  };
  hooks.openCashDrawer = [] { shell::OpenCashDrawer(); };
  hooks.printerSetup = [](QWidget* window) { shell::PrinterSetup(window); };
  MainCommands::SetHooks(hooks);

  splash.onFinished = [] {
    // The first connection of a run creates the catalogue's tables when it is new.
    MainModule::ConnectionScope connection;
    if (!connection.OpenOrShowError()) {
      QCoreApplication::exit(1);
      return;
    }
    connection.Close();
    QWidget* login = WindowRegistry::Instance(QStringLiteral("frmLogin"));
    login->setProperty("Sender", QString());
    login->show();
  };
  if (!splash.Start()) return 1;
  const int result = app.exec();
  frmMain::DestroyShared();
  WindowRegistry::DestroyAll();
  db::CloseAllSessions();
  return result;
}

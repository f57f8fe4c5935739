/*
 * Starts the program. Two command-line switches each do one job and exit without the main event
 * loop; otherwise translations, the keyboard rule, the window registry and the command hooks are
 * set up before the splash starts. The splash's finish callback opens the first database
 * connection and then shows the login window. When the loop ends, the windows are destroyed before
 * the database sessions are closed.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

#include "app/DemoShop.h"
#include "app/Program.h"
#include "app/QtTranslations.h"
#include "platform/ErrObject.h"
#include "platform/KeyboardRule.h"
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
#include "shell/DesktopWindows.h"
#include "shell/Printing.h"
#include "shell/StartupJobs.h"

namespace {

// --seed-demo: the demo shop into the catalogue of the program folder's Provider.txt.
// Messages go to the terminal; no window is shown.
int SeedDemo() {
  try {
    // Comes first because the connection string below is built from gYearDatabase.
    MainModule::LoadYearDatabase();
    MainModule::gConnectionString = MainModule::BuildConnectionString(
        MainModule::ReadProviderValues(MainModule::ProgramPath(QStringLiteral("Provider.txt")), 6),
        MainModule::gYearDatabase);
    // A catalogue that is not new is no failure: the message differs, but the exit code is 0
    // either way.
    const app::DemoSeed seeded = app::SeedDemoShop();
    std::printf("Dovrin: %s\n", seeded == app::DemoSeed::Seeded ? "demo shop written"
                                                                : "the catalogue is not new: demo shop not written");
    db::CloseAllSessions();
    return 0;
  } catch (const platform::RuntimeError& e) {
    std::fprintf(stderr, "Dovrin: demo shop not written: %s\n", qUtf8Printable(e.Err().Description));
  }
  db::CloseAllSessions();
  return 1;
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
  const QCommandLineOption seedDemo(QStringLiteral("seed-demo"),
                                    QStringLiteral("Write the demo shop into a new catalogue and exit."));
  parser.addOption(drawIntro);
  parser.addOption(seedDemo);
  // parse() notes an unknown option without ending the program, where process() would exit with an
  // error.
  parser.parse(QApplication::arguments());
  if (parser.isSet(drawIntro)) {
    const QString path = parser.value(drawIntro);
    if (shell::WriteIntroPicture(path)) return 0;
    std::fprintf(stderr, "Dovrin: cannot write %s\n", qUtf8Printable(path));
    return 1;
  }
  if (parser.isSet(seedDemo)) return SeedDemo();

  app::InstallQtTranslations(app);
  platform::InstallKeyboardRule(app);

  frmLogo splash;
  // Windows and routines the main window's commands reach by name.
  app::RegisterAllWindows();
  MainCommands::Hooks hooks;
  hooks.showRePass = [] { mduPublicMethod::ShowRePass(); };
  hooks.loadListLimit = [] { mduPublicMethod::LoadListLimit(); };
  hooks.codeParameterName = [](qint16 typeNo) { return mduPublicMethod::GetCodeParameterName(typeNo); };
  hooks.exitApplication = [](bool confirm) {
    frmMain* mainWindow = frmMain::Shared();
    // Without a main window there is nothing to exit, and the command gets false.
    return mainWindow ? mainWindow->ExitApplication(confirm) : false;
  };
  hooks.layOut = [](QWidget* window) {
    // The hook takes any QWidget; one that is no frmMain is passed over.
    if (auto* mainWindow = qobject_cast<frmMain*>(window)) mainWindow->MDIForm_Resize();
  };
  hooks.openCashDrawer = [] { shell::OpenCashDrawer(); };
  hooks.printerSetup = [](QWidget* window) { shell::PrinterSetup(window); };
  hooks.isWindowOpen = shell::IsWindowOpen;
  MainCommands::SetHooks(hooks);
  StartupJobs::SetJobs(StartupJobs::StandardJobs());

  // Set before Start(), so the callback is in place whenever the splash finishes.
  splash.onFinished = [] {
    // The first connection of a run creates the catalogue's tables when it is new.
    if (!MainModule::RunOnConnection([] {})) {
      // Ends the event loop with code 1, so app.exec() returns it and the cleanup at the end of
      // main still runs.
      QCoreApplication::exit(1);
      return;
    }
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

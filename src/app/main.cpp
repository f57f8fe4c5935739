#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <cstdio>
#include <memory>

#include "app/DemoShop.h"
#include "app/QtTranslations.h"
#include "platform/ErrObject.h"
#include "shell/IntroPicture.h"
#include "core/MainModule.h"
#include "database/Connection.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "shell/MainCommands.h"
#include "shell/frmLogo.h"
#include "shell/frmRePass.h"
#include "shell/frmMain.h"
#include "shell/frmLogin.h"
#include "shell/Printing.h"
#include "codes/RegisterWindows.h"
#include "goods/RegisterWindows.h"
#include "parties/RegisterWindows.h"
#include "purchase/RegisterWindows.h"
#include "sale/RegisterWindows.h"
#include "branchsend/RegisterWindows.h"
#include "management/RegisterWindows.h"
#include "branchreceive/RegisterWindows.h"

namespace {

void SetProgramFont(QApplication& app) {
  QFont font = app.font();
  font.setFamilies({QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic"),
                    QStringLiteral("Nazli"), font.family()});
  font.setPointSize(10);
  app.setFont(font);
}

// --seed-demo: the demo shop into the catalogue of the program folder's Provider.txt.
// Messages go to the terminal; no window is shown.
int SeedDemo() {
  try {
    MainModule::LoadYearDatabase();
    MainModule::gConnectionString = MainModule::BuildConnectionString(
        MainModule::ReadProviderValues(MainModule::ProgramPath(QStringLiteral("Provider.txt")), 6),
        MainModule::gYearDatabase);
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
  SetProgramFont(app);

  QCommandLineParser parser;
  const QCommandLineOption drawIntro(QStringLiteral("draw-intro"),
                                     QStringLiteral("Draw the splash picture into <path> and exit."),
                                     QStringLiteral("path"));
  const QCommandLineOption seedDemo(QStringLiteral("seed-demo"),
                                    QStringLiteral("Write the demo shop into a new catalogue and exit."));
  parser.addOption(drawIntro);
  parser.addOption(seedDemo);
  parser.parse(QApplication::arguments());
  if (parser.isSet(drawIntro)) {
    const QString path = parser.value(drawIntro);
    if (shell::WriteIntroPicture(path)) return 0;
    std::fprintf(stderr, "Dovrin: cannot write %s\n", qUtf8Printable(path));
    return 1;
  }
  if (parser.isSet(seedDemo)) return SeedDemo();

  app::InstallQtTranslations(app);

  frmLogo splash;
  // Windows and routines the main window's commands reach by name.
  WindowRegistry::Register(QStringLiteral("frmRePass"), [] { return new frmRePass; });
  WindowRegistry::Register(QStringLiteral("frmLogin"), [] { return new frmLogin; });
  codes::RegisterWindows();
  goods::RegisterWindows();
  parties::RegisterWindows();
  purchase::RegisterWindows();
  sale::RegisterWindows();
  branchsend::RegisterWindows();
  management::RegisterWindows();
  branchreceive::RegisterWindows();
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
    if (!MainModule::OpenConnection()) {
      MainModule::ShowConnectionError();
      QCoreApplication::exit(1);
      return;
    }
    MainModule::CloseConnection();
    QWidget* login = WindowRegistry::Instance(QStringLiteral("frmLogin"));
    login->setProperty("Sender", QString());
    login->show();
  };
  if (!splash.Start()) return 1;
  const int result = app.exec();
  frmMain::DestroyShared();
  db::CloseAllSessions();
  return result;
}

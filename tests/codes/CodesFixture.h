#pragma once

// The fixture of the code-structure tests: a catalogue, the program's windows as
// main registers them, an optional signed-in main window, and helpers to drive the
// modal windows (a step runs inside the modal loop of the window it waits for).

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/Program.h"
#include "codes/frmParametersList.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "shell/MainCommands.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "support/Modal.h"
#include "support/TestSupport.h"

namespace codestest {

using namespace MainModule;

inline const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

class CodesTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    platform::SaveSetting(platform::kAppName, QStringLiteral("Installation"), QStringLiteral("FirstUserName"),
                          QStringLiteral("admin"));
    platform::SaveSetting(platform::kAppName, QStringLiteral("Installation"), QStringLiteral("FirstUserPassword"),
                          QStringLiteral("pw"));
    // The menu of the code structure is shown.
    platform::SaveSetting(platform::kAppName, QStringLiteral("mnuParaSetup"), QStringLiteral("Enable"), QStringLiteral("1"));
    frmMain::SetProcessEnder([] {});
    app::RegisterAllWindows();
    // As main wires it: a level item's window is captioned with the level's name.
    MainCommands::Hooks hooks;
    hooks.codeParameterName = [](qint16 typeNo) { return mduPublicMethod::GetCodeParameterName(typeNo); };
    MainCommands::SetHooks(hooks);
  }

  void TearDown() override {
    for (const QString& name : WindowRegistry::RegisteredNames()) delete WindowRegistry::Existing(name);
    frmMain::DestroyShared();
    frmMain::SetProcessEnder({});
    MainCommands::SetHooks({});
    DatabaseTest::TearDown();
  }

  frmMain* SignIn() {
    auto* login = qobject_cast<frmLogin*>(WindowRegistry::Instance(QStringLiteral("frmLogin")));
    login->show();
    QTest::keyClicks(login->txtPass, QStringLiteral("pw"));
    QTest::mouseClick(login->cmdOk, Qt::LeftButton);
    frmMain* mainWindow = frmMain::Shared();
    if (mainWindow) QApplication::setActiveWindow(mainWindow);
    boxes->Clear();
    return mainWindow;
  }

  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }
  qint64 Number(const QString& sql, const QVariantList& params = {}) { return Scalar(sql, params).toLongLong(); }

  void AddLevel(int typeNo, const QString& name, int digits) {
    Exec(QStringLiteral("INSERT INTO Code_Parameters (TypeNo, Name, DigitQty, ParameterLevel) VALUES (?, ?, ?, ?)"),
         {typeNo, name, digits, typeNo % 100});
  }
  void AddValue(qint64 counter, int typeNo, const QString& code, const QString& name) {
    Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (?, ?, ?, ?)"), {counter, typeNo, code, name});
  }
  void AddLink(qint64 child, qint64 parent) {
    Exec(QStringLiteral("INSERT INTO TypesLink (Counter, Link) VALUES (?, ?)"), {child, parent});
  }
  void AddGood(const QString& barcode, const QString& name, const QString& specCode = {}) {
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Spec_Code, Cost, TaxValue, Type, GType, ISActive) "
                        "VALUES (?, ?, ?, 1000, 0, 2, 1, 1)"),
         {barcode, name, specCode});
  }

  // Types the text as a keyboard would, Persian letters included.
  static void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
      const Qt::Key key = ch.unicode() < 0x80 ? static_cast<Qt::Key>(ch.toUpper().unicode()) : Qt::Key_unknown;
      QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
    }
  }

  template <typename T>
  static T* Child(QWidget* window, const char* name) {
    return window->findChild<T*>(QLatin1String(name));
  }
  static void Click(QWidget* window, const char* button) {
    QPushButton* target = Child<QPushButton>(window, button);
    ASSERT_NE(target, nullptr) << button;
    QTest::mouseClick(target, Qt::LeftButton);
  }

  // Runs step once the modal window of the class shows; trigger is what opens it.
  // False when it never showed.
  static bool WhenShown(const QString& className, const std::function<void(QWidget*)>& step,
                        const std::function<void()>& trigger) {
    return testsupport::WhenShown(className, step, trigger).shown;
  }

  // The codes the picker lists (column 2), in order; a blank row gives "".
  static QStringList PickerCodes(QWidget* picker) {
    auto* grid = Child<platform::Grid>(picker, "Grid1");
    QStringList codes;
    for (int row = 1; row < grid->Rows(); ++row) codes << grid->TextMatrix(row, 2);
    return codes;
  }
  // Confirms the picker's row of the code.
  static void Pick(QWidget* picker, const QString& code) {
    auto* grid = Child<platform::Grid>(picker, "Grid1");
    const int row = grid->FindRow(code, 2);
    ASSERT_GE(row, 1) << code.toStdString();
    grid->SetRowCol(row, 2);
    Click(picker, "cmdOk");
  }
};

}  // namespace codestest

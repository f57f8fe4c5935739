// A list window of the code structure whose reading fails: one critical box, the
// window stays, and the error log names the window and the routine that failed.

#include <QAction>
#include <QLineEdit>

#include "CodesFixture.h"
#include "codes/frmCodeParameters.h"
#include "codes/frmParameters.h"

namespace {

using namespace codestest;

class ListFailures : public CodesTest {};

TEST_F(ListFailures, AFailedReadIsReportedUnderItsRoutine) {
  AddLevel(501, QStringLiteral("گروه"), 2);
  AddValue(1, 501, QStringLiteral("01"), QStringLiteral("لباس"));
  frmMain* mainWindow = SignIn();
  ASSERT_NE(mainWindow, nullptr);
  const auto open = [mainWindow](const char* item, const char* form) {
    mainWindow->MenuItem(QString::fromLatin1(item))->trigger();
    return WindowRegistry::Existing(QString::fromLatin1(form));
  };
  const auto search = [](QWidget* window) {
    window->findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QStringLiteral("x"));
  };
  struct Case {
    const char* table;  // renamed away before the step
    const char* item;   // the menu item that opens the window
    const char* form;
    bool searched;      // false: the failure is in the first listing
    const char* routine;
  };
  const Case cases[] = {
      {"Code_Parameters", "mnuCodeStructure", "frmCodeParameters", false, "frmCodeParametersSetup"},
      {"Code_Parameters", "mnuCodeStructure", "frmCodeParameters", true, "txtSearch_Change"},
      {"Types", "mnuPropertiesCode(1)", "frmParameters", false, "frmParametersSetup"},
      {"Types", "mnuPropertiesCode(1)", "frmParameters", true, "txtSearch_Change"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.routine);
    const QString table = QString::fromLatin1(c.table);
    QWidget* window = c.searched ? open(c.item, c.form) : nullptr;
    boxes->Clear();
    const qsizetype logged = folder->ErrorLog().size();
    Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1Away").arg(table));
    if (c.searched) search(window);
    else window = open(c.item, c.form);
    Exec(QStringLiteral("ALTER TABLE %1Away RENAME TO %1").arg(table));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_EQ(boxes->Boxes()[0].Icon(), MessageBox::vbCritical);
    const QString record = folder->ErrorLog().mid(logged);
    EXPECT_TRUE(record.contains(QString::fromLatin1(c.routine))) << record.toStdString();
    EXPECT_TRUE(record.contains(QStringLiteral("Form : ") + QString::fromLatin1(c.form))) << record.toStdString();
    window->close();
  }
}

}  // namespace

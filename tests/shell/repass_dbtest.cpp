// The supervisor password prompt, driven as a user drives it.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/Passwords.h"
#include "core/SharedState.h"
#include "shell/frmRePass.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Drives the modal frmRePass prompt with simulated keys and clicks and checks whom it accepts,
// what it writes to Users and what it shows. AddUser stores the rows, RunPrompt opens the prompt,
// types, leaves it and returns gRePassOK, and StoredPassword shows whether a row was rewritten.
// The prompt reaches the database through the global gConnectionString, so users must be added
// while that string is valid.
const QString kConnectionMessage = QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي");

enum class Leave { Ok, Enter, Exit, Escape };

class RePassTest : public testsupport::DatabaseTest {
 protected:
  // Closes the connection again, so the prompt has to open its own. The new ID is looked up by
  // user name, which must therefore be unique within a test. A null QVariant stores NULL as the
  // password.
  qint64 AddUser(const QString& userName, const QVariant& password, const QString& permissionLevel, int active = 1) {
    EXPECT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("INSERT INTO Users (Name, UserName, Password, PermissionLevel, Active) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {userName, userName, password, permissionLevel, active});
    const qint64 id = gConnection->Scalar(QStringLiteral("SELECT ID FROM Users WHERE UserName = ?"), {userName}).toLongLong();
    CloseConnection();
    return id;
  }

  QString StoredPassword(qint64 id) {
    return Scalar(QStringLiteral("SELECT Password FROM Users WHERE ID = ?"), {id}).toString();
  }

  // Opens the prompt modally as the guarded actions do, types `typed` into txtPass
  // and leaves it as asked. Returns gRePassOK once the prompt has closed.
  bool RunPrompt(const QString& typed, Leave leave = Leave::Ok) {
    gRePassOK = true;  // what an earlier guarded action may have left
    frmRePass prompt;
    bool closedByUser = true;
    // Queued before exec, which blocks; the event loop inside exec then runs it with the prompt
    // open.
    QTimer::singleShot(0, &prompt, [&] {
      auto* txtPass = prompt.findChild<QLineEdit*>(QStringLiteral("txtPass"));
      EXPECT_FALSE(gRePassOK) << "opening clears the flag";
      EXPECT_TRUE(txtPass->text().isEmpty());
      QTest::keyClicks(txtPass, typed);
      switch (leave) {
        case Leave::Ok:
          QTest::mouseClick(prompt.findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
          break;
        case Leave::Enter: QTest::keyClick(txtPass, Qt::Key_Return); break;
        case Leave::Exit:
          QTest::mouseClick(prompt.findChild<QPushButton*>(QStringLiteral("cmdExit")), Qt::LeftButton);
          break;
        case Leave::Escape: QTest::keyClick(txtPass, Qt::Key_Escape); break;
      }
    });
    // Closes a prompt that the chosen way of leaving did not close, so the test fails after 20
    // seconds instead of hanging. With the prompt as context, the timer dies with it.
    QTimer::singleShot(20000, &prompt, [&] {
      closedByUser = false;
      prompt.reject();
    });
    prompt.exec();
    EXPECT_TRUE(closedByUser) << "the prompt stayed open";
    return gRePassOK;
  }
};

TEST_F(RePassTest, Contents) {
  frmRePass prompt;
  EXPECT_EQ(prompt.objectName(), QStringLiteral("frmRePass"));
  EXPECT_TRUE(prompt.windowTitle().isEmpty());
  EXPECT_TRUE(prompt.isModal());
  EXPECT_EQ(prompt.findChild<QLabel*>(QStringLiteral("lblPass"))->text(), QStringLiteral("کلمه عبور :"));
  EXPECT_EQ(prompt.findChild<QLineEdit*>(QStringLiteral("txtPass"))->echoMode(), QLineEdit::Password);
  EXPECT_EQ(prompt.findChild<QPushButton*>(QStringLiteral("cmdOk"))->text(), QStringLiteral("تائيد"));
  EXPECT_EQ(prompt.findChild<QPushButton*>(QStringLiteral("cmdExit"))->text(), QStringLiteral("خروج"));
}

TEST_F(RePassTest, OnlyActiveSupervisorsCount) {
  AddUser(QStringLiteral("admin"), EncodeText(QStringLiteral("1111")), QStringLiteral("8"));
  AddUser(QStringLiteral("main"), HashPassword(QStringLiteral("2222"), 1000), QStringLiteral("2;4"));
  AddUser(QStringLiteral("both"), EncodeText(QStringLiteral("3333")), QStringLiteral("2;8"));
  AddUser(QStringLiteral("retired"), EncodeText(QStringLiteral("4444")), QStringLiteral("4;8"), 0);
  AddUser(QStringLiteral("retired2"), HashPassword(QStringLiteral("5555"), 1000), QStringLiteral("8"), 0);
  // Contains the digits 4 and 8 but neither as a whole element, so searching the text for a digit
  // would wrongly accept this user.
  AddUser(QStringLiteral("other"), EncodeText(QStringLiteral("6666")), QStringLiteral("1;14;18"));
  AddUser(QStringLiteral("cashier"), HashPassword(QStringLiteral("7777"), 1000), QStringLiteral("2"));
  // Groups are compared as text, not as numbers: "04" is not 4, and " 8" in the next row is not 8.
  AddUser(QStringLiteral("zero"), EncodeText(QStringLiteral("8888")), QStringLiteral("04"));
  AddUser(QStringLiteral("blank"), EncodeText(QStringLiteral("9999")), QStringLiteral(" 8"));
  AddUser(QStringLiteral("none"), EncodeText(QStringLiteral("1212")), QString());

  struct Case {
    const char* who;
    QString typed;
    bool accepted;
  };
  // Refusals first: each checks every supervisor, and accepted old rows become slow hashes.
  const Case cases[] = {
      {"inactive, old form", QStringLiteral("4444"), false},
      {"inactive, hashed", QStringLiteral("5555"), false},
      {"groups 1, 14, 18", QStringLiteral("6666"), false},
      {"cashier", QStringLiteral("7777"), false},
      {"group written 04", QStringLiteral("8888"), false},
      {"group written with a blank", QStringLiteral("9999"), false},
      {"no groups", QStringLiteral("1212"), false},
      {"wrong password", QStringLiteral("1112"), false},
      {"administrator", QStringLiteral("1111"), true},
      {"main user, hashed", QStringLiteral("2222"), true},
      {"groups 2 and 8", QStringLiteral("3333"), true},
  };
  // Each case opens a new prompt on the same rows, so the order of the table counts.
  for (const Case& c : cases) EXPECT_EQ(RunPrompt(c.typed), c.accepted) << c.who;
  EXPECT_EQ(boxes->Count(), 0) << "a refusal shows nothing";
}

TEST_F(RePassTest, OldRowIsRewrittenAsHash) {
  const QString legacy = EncodeText(QStringLiteral("Chief.1"));
  // The blanks around the stored text must not keep an old password from matching.
  const qint64 chief = AddUser(QStringLiteral("chief"), QStringLiteral(" ") + legacy + QStringLiteral(" "), QStringLiteral("4"));
  // Has the same stored password as the chief but is no supervisor, so a rewrite that went by
  // password instead of by row would show here.
  const qint64 clerk = AddUser(QStringLiteral("clerk"), legacy, QStringLiteral("2"));
  const qint64 other = AddUser(QStringLiteral("other"), EncodeText(QStringLiteral("2468")), QStringLiteral("8"));

  EXPECT_FALSE(RunPrompt(QStringLiteral("Chief.2")));
  EXPECT_FALSE(IsHashedPassword(StoredPassword(chief))) << "a refusal rewrites nothing";

  EXPECT_TRUE(RunPrompt(QStringLiteral("CHIEF.1"), Leave::Enter)) << "old rows ignore case; Enter confirms";
  const QString rewritten = StoredPassword(chief);
  ASSERT_TRUE(IsHashedPassword(rewritten)) << rewritten.toStdString();
  // Starts as true, so the false expected below has to come from VerifyPassword.
  bool upgrade = true;
  // Typed as CHIEF.1 and checked as chief.1: the new hash ignores case as the old form did.
  EXPECT_TRUE(VerifyPassword(QStringLiteral("chief.1"), rewritten, &upgrade));
  EXPECT_FALSE(upgrade);
  EXPECT_EQ(StoredPassword(clerk), legacy) << "only the matched supervisor's row";
  EXPECT_EQ(StoredPassword(other), EncodeText(QStringLiteral("2468")));

  EXPECT_TRUE(RunPrompt(QStringLiteral("Chief.1"))) << "the hashed row is accepted, as before ignoring case";
  // Identical text shows that a successful entry did not hash the password again.
  EXPECT_EQ(StoredPassword(chief), rewritten) << "a current hash is left alone";
  EXPECT_FALSE(RunPrompt(QStringLiteral("Chief.2")));
  EXPECT_EQ(boxes->Count(), 0);
}

// Four supervisors whose passwords are empty, blanks, NULL and an encoded single blank. Each of
// three blank entries is tried with the button and with Enter, and none may match.
TEST_F(RePassTest, EmptyPasswordNeverMatches) {
  AddUser(QStringLiteral("empty"), QString(""), QStringLiteral("8"));
  AddUser(QStringLiteral("blanks"), QStringLiteral("   "), QStringLiteral("4"));
  AddUser(QStringLiteral("null"), QVariant(), QStringLiteral("8"));
  AddUser(QStringLiteral("space"), EncodeText(QStringLiteral(" ")), QStringLiteral("8"));
  for (const QString& typed : {QString(), QStringLiteral(" "), QStringLiteral("   ")}) {
    EXPECT_FALSE(RunPrompt(typed)) << '"' << typed.toStdString() << '"';
    EXPECT_FALSE(RunPrompt(typed, Leave::Enter)) << '"' << typed.toStdString() << '"';
  }
  EXPECT_EQ(boxes->Count(), 0);
}

// The right password is typed every time, so the two refusals come from the way of leaving; the
// last run proves that the password itself is accepted.
TEST_F(RePassTest, LeavingWithoutOkRefuses) {
  AddUser(QStringLiteral("admin"), HashPassword(QStringLiteral("1357"), 1000), QStringLiteral("8"));
  EXPECT_FALSE(RunPrompt(QStringLiteral("1357"), Leave::Exit));
  EXPECT_FALSE(RunPrompt(QStringLiteral("1357"), Leave::Escape));
  EXPECT_TRUE(RunPrompt(QStringLiteral("1357")));
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(RePassTest, ConnectionFailureShowsTheMessage) {
  // Added first, since AddUser needs the connection string that is about to be replaced.
  AddUser(QStringLiteral("admin"), EncodeText(QStringLiteral("1357")), QStringLiteral("8"));
  const QString good = gConnectionString;
  gConnectionString = QStringLiteral("Provider=QNONE;Data Source=x;Initial Catalog=y;");
  EXPECT_FALSE(RunPrompt(QStringLiteral("1357")));
  // Restored before the assertion below, which leaves the test on failure and would otherwise hand
  // the broken global string to later code.
  gConnectionString = good;
  ASSERT_EQ(boxes->Count(), 1);
  const MessageBox::BoxRecord& box = boxes->Boxes()[0];
  EXPECT_EQ(box.prompt, kConnectionMessage);
  EXPECT_EQ(box.title, QStringLiteral("اخطار!"));
  EXPECT_EQ(box.Icon(), MessageBox::vbCritical);
}

}  // namespace

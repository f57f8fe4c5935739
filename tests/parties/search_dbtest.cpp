// The party search and the account search, driven as a user drives them, with
// callers that take their results through the opener interfaces.

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "parties/PartySearch.h"
#include "parties/RegisterWindows.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

struct Party {
  int id;
  QString name;
  QString code;
  bool operator==(const Party&) const = default;
};

struct Account {
  int id;
  QString name;
  bool operator==(const Account&) const = default;
};

void PrintTo(const Party& p, std::ostream* out) {
  *out << p.id << " '" << p.name.toStdString() << "' '" << p.code.toStdString() << "'";
}
void PrintTo(const Account& a, std::ostream* out) { *out << a.id << " '" << a.name.toStdString() << "'"; }

// A calling window: its name is the caller's window name the dialogs see.
class FakeCaller : public QWidget, public Openers::PartyOpener, public Openers::AccountOpener {
 public:
  explicit FakeCaller(const QString& name) { setObjectName(name); }
  void SetParty(int id, const QString& name, const QString& code) override { parties.append({id, name, code}); }
  void SetAccount(int id, const QString& name) override { accounts.append({id, name}); }
  QList<Party> parties;
  QList<Account> accounts;
};

class Searches : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    parties::RegisterWindows();
    gSearchCustomerTypeNo = 11;
    gSearchSupplierTypeNo = 10;
    gListLimit = QStringLiteral(" 100 ");
    gSelectedCounter = 0;
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Active) VALUES "
        "(1, 11, '1001', 'مريم', 'احمدي', 1), (2, 11, ' 1002 ', ' علي ', NULL, 1), "
        "(3, 10, '0012', 'پخش', 'البرز', 1), (4, 10, '12-345', 'تامين', 'کالا', 1), "
        "(5, 11, '1005', 'غيرفعال', 'x', 0), (6, 11, '1006', 'بي وضعيت', 'x', NULL), "
        "(7, 12, '1007', 'رابط', 'x', 1), (8, 501, '1008', 'مقدار', 'x', 1), (9, 10, '1,200', 'Zagros', NULL, 1)"));
    // This chart replaces the accounts a new catalogue starts with.
    gConnection->Execute(QStringLiteral("DELETE FROM tblAccountingGroup"));
    gConnection->Execute(QStringLiteral(
        "INSERT INTO tblAccountingGroup (ID, Code, ParentCode, Name, IsOpen) VALUES "
        "(1, 1, 0, 'دارايي', 1), (2, 11, 1, 'مشتريان', 1), (3, 14, 1, 'تامين کنندگان', 1), "
        "(4, 11000001, 11, 'مشتري الف', 1), (5, 14000001, 14, 'تامين ب', 1), (6, 110000011, 11000001, 'زير حساب', 1), "
        "(7, 61, 6, 'خريد کالا', 0), (8, 62, 6, 'خريد O''Neil', NULL), (9, 63, 6, 'حساب O''Neil', 1), "
        "(10, 64, 6, '  برگشت از خريد  ', 1)"));
    CloseConnection();
  }

  template <typename T>
  static T* Child(QWidget* dialog, const char* name) {
    T* child = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  // Shows the dialog for the caller as ShowModal does and runs the script in it; the
  // script ends the dialog. False when it was left open.
  static bool Run(const QString& dialogClass, QWidget* caller, const QVariantMap& options,
                  const std::function<void(QDialog*)>& script) {
    bool endedByScript = true;
    // The script starts once the dialog is up (the fill before it runs pending events).
    QTimer act;
    QObject::connect(&act, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(WindowRegistry::Existing(dialogClass));
      if (!dialog || !dialog->isVisible()) return;
      act.stop();
      dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      script(dialog);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      endedByScript = false;
      if (auto* dialog = qobject_cast<QDialog*>(WindowRegistry::Existing(dialogClass))) dialog->reject();
    });
    act.start(5);
    guard.start(20000);
    EXPECT_TRUE(Openers::ShowModal(dialogClass, caller, options));
    EXPECT_FALSE(WindowRegistry::Existing(dialogClass)->isVisible());
    return endedByScript;
  }

  static QList<int> Column(platform::Grid* grid, int col) {
    QList<int> out;
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row) out << grid->TextMatrix(row, col).toInt();
    return out;
  }

  // Key presses for every character, Persian ones included.
  static void Type(QWidget* field, const QString& text) {
    for (const QChar c : text) {
      if (c.unicode() >= 32 && c.unicode() < 127)
        QTest::keyClick(field, static_cast<char>(c.unicode()));
      else
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  // Typing narrows the list at each key; an emptied box lists everything again.
  static void TypeAndSearch(QDialog* dialog, const QString& text) {
    auto* box = Child<QLineEdit>(dialog, "txtSearch");
    box->clear();
    if (text.isEmpty()) {
      Type(box, QStringLiteral("x"));
      QTest::keyClick(box, Qt::Key_Backspace);
    }
    Type(box, text);
    EXPECT_EQ(box->text(), text);
  }

  static void Click(QDialog* dialog, const char* button) {
    QTest::mouseClick(Child<QPushButton>(dialog, button), Qt::LeftButton);
  }
};

// What each caller sees and receives: the listed kinds follow the caller, the chosen
// party goes to the caller that asked, and only a sale window finds it in gSelectedCounter.
TEST_F(Searches, ResultProtocolPerCaller) {
  const QList<int> both{1, 2, 3, 4, 9};
  const struct {
    const char* caller;
    QList<int> listed;
    bool selectedCounter;
  } cases[] = {
      {"frmSale", both, true},        {"FRMSALE", both, true},          {"frmSaleUpdate", both, false},
      {"frmOrders", both, false},     {"frmCustomers", {1, 2}, false},  {"frmSources", {3, 4, 9}, false},
      {"frmBuy", {3, 4, 9}, false},   {"frmBuyUpdate", {3, 4, 9}, false}, {"frmSomethingElse", both, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caller);
    FakeCaller caller(QString::fromLatin1(c.caller));
    gSelectedCounter = 0;
    QList<int> listed;
    EXPECT_TRUE(Run(QStringLiteral("frmCompanySearch"), &caller, {}, [&](QDialog* dialog) {
      auto* grid = Child<platform::Grid>(dialog, "Grid1");
      listed = Column(grid, 4);
      EXPECT_EQ(Column(grid, 0), QList<int>({1, 2, 3, 4, 5}).mid(0, listed.size())) << "row numbers";
      // The second row: Down in the search box moves to it, Enter takes it.
      QTest::keyClick(Child<QLineEdit>(dialog, "txtSearch"), Qt::Key_Down);
      EXPECT_EQ(grid->Row(), 2);
      QTest::keyClick(Child<QLineEdit>(dialog, "txtSearch"), Qt::Key_Return);
    }));
    EXPECT_EQ(listed, c.listed);
    const int chosen = c.listed[1];
    const QList<Party> expected{
        {1, QStringLiteral("مريم احمدي"), QStringLiteral("1001")},
        {2, QStringLiteral("علي "), QStringLiteral("1002")},  // no family name: a trailing blank
        {3, QStringLiteral("پخش البرز"), QStringLiteral("0012")},
        {4, QStringLiteral("تامين کالا"), QStringLiteral("12-345")},
    };
    ASSERT_EQ(caller.parties.size(), 1);
    EXPECT_EQ(caller.parties[0], expected[chosen - 1]);
    EXPECT_EQ(gSelectedCounter, c.selectedCounter ? chosen : 0);
  }

  // A window that takes no party (no opener interface) receives nothing; the dialog closes.
  QWidget plain;
  plain.setObjectName(QStringLiteral("frmBuy"));
  EXPECT_TRUE(Run(QStringLiteral("frmCompanySearch"), &plain, {}, [&](QDialog* dialog) { Click(dialog, "cmdOk"); }));
  EXPECT_EQ(gSelectedCounter, 0);
}

TEST_F(Searches, KindsFollowSettingsOptionsAndCaller) {
  const struct {
    qint16 customerSetting;
    qint16 supplierSetting;
    const char* caller;
    QVariantMap options;
    QList<int> listed;
  } cases[] = {
      {11, 0, "frmSale", {}, {1, 2}},
      {11, 0, "frmBuy", {}, {3, 4, 9}},  // a purchase never lists customers as suppliers
      {0, 10, "frmSaleUpdate", {}, {3, 4, 9}},
      {0, 0, "frmSale", {}, {}},         // both settings off: nothing
      {0, 0, "frmBuyUpdate", {}, {3, 4, 9}},
      {11, 10, "frmBuy", {{QString::fromLatin1(parties::kPartyKindsOption), QVariantList{11}}}, {1, 2}},
      {11, 10, "frmSale", {{QString::fromLatin1(parties::kPartyKindsOption), QVariantList{10, 11}}}, {1, 2, 3, 4, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caller);
    gSearchCustomerTypeNo = c.customerSetting;
    gSearchSupplierTypeNo = c.supplierSetting;
    FakeCaller caller(QString::fromLatin1(c.caller));
    QList<int> listed{-1};
    EXPECT_TRUE(Run(QStringLiteral("frmCompanySearch"), &caller, c.options, [&](QDialog* dialog) {
      listed = Column(Child<platform::Grid>(dialog, "Grid1"), 4);
      Click(dialog, "cmdCancel");
    }));
    EXPECT_EQ(listed, c.listed);
    EXPECT_TRUE(caller.parties.isEmpty()) << "cancel hands nothing back";
  }
}

TEST_F(Searches, TypedTextNarrowsByCodeOrByName) {
  const struct {
    QString typed;
    QList<int> found;
    QString boxAfter;
  } cases[] = {
      {QString(), {1, 2, 3, 4, 9}, QString()},              // empty: the whole list again
      {QStringLiteral("0012"), {3}, QStringLiteral("0012")},  // a number: codes containing the text as typed
      {QStringLiteral("12"), {3, 4}, QStringLiteral("12")},
      {QStringLiteral("1,200"), {9}, QStringLiteral("1,200")},  // separators kept in the pattern
      {QStringLiteral("-5"), {}, QStringLiteral("-5")},         // no number above 0: the name
      {QStringLiteral("0"), {}, QStringLiteral("0")},
      {QStringLiteral("م ا"), {1}, QStringLiteral("م ا")},      // across the blank between name and family name
      {QStringLiteral("  پخ'ش "), {3}, QStringLiteral("  پخ'ش ")},  // searched without quotes and outer blanks
      {QStringLiteral("zag"), {9}, QStringLiteral("zag")},      // letter case ignored
      {QStringLiteral("' OR 1=1 --"), {}, QStringLiteral("' OR 1=1 --")},
  };
  FakeCaller caller(QStringLiteral("frmSaleUpdate"));
  EXPECT_TRUE(Run(QStringLiteral("frmCompanySearch"), &caller, {}, [&](QDialog* dialog) {
    auto* grid = Child<platform::Grid>(dialog, "Grid1");
    for (const auto& c : cases) {
      TypeAndSearch(dialog, c.typed);
      EXPECT_EQ(Column(grid, 4), c.found) << c.typed.toStdString();
      EXPECT_EQ(Child<QLineEdit>(dialog, "txtSearch")->text(), c.boxAfter) << c.typed.toStdString();
    }
    // Sorting by a heading renumbers the rows in their new order.
    TypeAndSearch(dialog, QString());
    const QRect heading = grid->visualRect(grid->model()->index(0, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, heading.center());
    EXPECT_NE(Column(grid, 4), QList<int>({1, 2, 3, 4, 9})) << "sorted by name";
    EXPECT_EQ(Column(grid, 0), QList<int>({1, 2, 3, 4, 5}));
    // Confirming an empty result hands nothing back.
    TypeAndSearch(dialog, QStringLiteral("nobody"));
    Click(dialog, "cmdOk");
  }));
  EXPECT_TRUE(caller.parties.isEmpty());

  // The list limit caps every fill; the next showing starts with the full list and an empty box.
  gListLimit = QStringLiteral(" 2 ");
  EXPECT_TRUE(Run(QStringLiteral("frmCompanySearch"), &caller, {}, [&](QDialog* dialog) {
    EXPECT_TRUE(Child<QLineEdit>(dialog, "txtSearch")->text().isEmpty());
    auto* grid = Child<platform::Grid>(dialog, "Grid1");
    EXPECT_EQ(Column(grid, 4), QList<int>({1, 2}));
    TypeAndSearch(dialog, QStringLiteral("1"));
    EXPECT_EQ(Column(grid, 4), QList<int>({1, 2}));
    // A double click on the first data row confirms it.
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }));
  ASSERT_EQ(caller.parties.size(), 1);
  EXPECT_EQ(caller.parties[0].id, 1);
}

TEST_F(Searches, PartySearchCancelFailureAndSecondSaleWindow) {
  // Two sale windows: only the one that asked takes the party.
  FakeCaller first(QStringLiteral("frmSale"));
  FakeCaller second(QStringLiteral("frmSale"));
  EXPECT_TRUE(Run(QStringLiteral("frmCompanySearch"), &second, {}, [&](QDialog* dialog) { Click(dialog, "cmdOk"); }));
  EXPECT_TRUE(first.parties.isEmpty());
  ASSERT_EQ(second.parties.size(), 1);
  EXPECT_EQ(gSelectedCounter, 1);

  // Cancel, Escape and the frame write nothing: an earlier choice stays.
  for (const char* how : {"cancel", "escape", "frame"}) {
    SCOPED_TRACE(how);
    gSelectedCounter = 1;
    EXPECT_TRUE(Run(QStringLiteral("frmCompanySearch"), &second, {}, [&](QDialog* dialog) {
      if (QByteArray(how) == "cancel") Click(dialog, "cmdCancel");
      else if (QByteArray(how) == "escape") QTest::keyClick(Child<QLineEdit>(dialog, "txtSearch"), Qt::Key_Escape);
      else dialog->close();
    }));
    EXPECT_EQ(second.parties.size(), 1);
    EXPECT_EQ(gSelectedCounter, 1);
  }

  // No connection: the connection box, an empty list, the dialog stays until left.
  const QString good = gConnectionString;
  gConnectionString = QStringLiteral("Provider=None;");
  boxes->Clear();
  EXPECT_TRUE(Run(QStringLiteral("frmCompanySearch"), &first, {}, [&](QDialog* dialog) {
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Child<platform::Grid>(dialog, "Grid1")->Rows(), 1);
    TypeAndSearch(dialog, QStringLiteral("x"));
    EXPECT_TRUE(dialog->isVisible());
    Click(dialog, "cmdOk");
  }));
  gConnectionString = good;
  EXPECT_EQ(boxes->Prompts(), QStringList(2, QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")));
  EXPECT_TRUE(first.parties.isEmpty());
}

TEST_F(Searches, AccountSearch) {
  const struct {
    QString typed;
    QList<int> found;
  } cases[] = {
      {QString(), {1, 2, 3, 9, 10, 6}},  // by code: 1, 11, 14, 63, 64, 110000011
      {QStringLiteral("O'Neil"), {9}},   // a quote is matched as typed
      {QStringLiteral("خريد"), {10}},    // closed accounts never
      {QStringLiteral("مشتري"), {2}},    // the customers' own ledgers never
      {QStringLiteral("o'neil"), {9}},
      {QStringLiteral("nothing"), {}},
  };
  FakeCaller caller(QStringLiteral("frmBuy"));
  EXPECT_TRUE(Run(QStringLiteral("frmSearchAccount"), &caller, {}, [&](QDialog* dialog) {
    auto* grid = Child<platform::Grid>(dialog, "dgAccount");
    EXPECT_EQ(grid->Rows(), 1) << "the list starts empty";
    EXPECT_TRUE(grid->ColHidden(1)) << "the id stays hidden";
    for (const auto& c : cases) {
      TypeAndSearch(dialog, c.typed);
      EXPECT_EQ(Column(grid, 1), c.found) << c.typed.toStdString();
    }
    // The Go button searches too; Down in the box keeps the one row current; Enter confirms.
    auto* box = Child<QLineEdit>(dialog, "txtSearch");
    box->setText(QStringLiteral("برگشت"));
    Click(dialog, "cmdSearch");
    EXPECT_EQ(Column(grid, 1), QList<int>({10}));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_TRUE(box->hasFocus()) << "typing can go on";
    QTest::keyClick(box, Qt::Key_Return);
  }));
  EXPECT_EQ(caller.accounts, QList<Account>({{10, QStringLiteral("برگشت از خريد")}})) << "the name trimmed";

  // Leaving the dialog: what reaches the caller.
  const struct {
    const char* how;
    bool search;
    QList<Account> written;
  } leaves[] = {
      {"cancel", false, {}},                 // nothing listed: the account stays
      {"cancel", true, {{0, QString()}}},    // after a search with rows: cleared
      {"frame", true, {}},
      {"ok", false, {}},                     // confirming an empty list hands nothing back
      {"ok", true, {{1, QStringLiteral("دارايي")}}},
  };
  for (const auto& l : leaves) {
    SCOPED_TRACE(std::string(l.how) + (l.search ? " after a search" : ""));
    FakeCaller buyer(QStringLiteral("frmBuyUpdate"));
    EXPECT_TRUE(Run(QStringLiteral("frmSearchAccount"), &buyer, {}, [&](QDialog* dialog) {
      EXPECT_EQ(Child<platform::Grid>(dialog, "dgAccount")->Rows(), 1) << "each showing starts empty";
      if (l.search) TypeAndSearch(dialog, QString());
      if (QByteArray(l.how) == "cancel") Click(dialog, "cmdCancel");
      else if (QByteArray(l.how) == "ok") Click(dialog, "cmdOk");
      else dialog->close();
    }));
    EXPECT_EQ(buyer.accounts, l.written);
  }

  // No connection: the box, the list keeps its rows, the dialog stays.
  FakeCaller buyer(QStringLiteral("frmBuy"));
  EXPECT_TRUE(Run(QStringLiteral("frmSearchAccount"), &buyer, {}, [&](QDialog* dialog) {
    TypeAndSearch(dialog, QStringLiteral("حساب"));
    const QString good = gConnectionString;
    gConnectionString = QStringLiteral("Provider=None;");
    boxes->Clear();
    TypeAndSearch(dialog, QStringLiteral("x"));
    gConnectionString = good;
    EXPECT_EQ(boxes->Count(), 1);
    EXPECT_EQ(Column(Child<platform::Grid>(dialog, "dgAccount"), 1), QList<int>({9, 6}));
    EXPECT_TRUE(dialog->isVisible());
    Click(dialog, "cmdOk");
  }));
  EXPECT_EQ(buyer.accounts, QList<Account>({{9, QStringLiteral("حساب O'Neil")}}));
}

// Pasted text is searched as the outside-text rule leaves it in the box: no control
// character, NUL, U+FFFD or lone surrogate; a long paste of words or blanks searches
// without an error box. On both backends.
TEST_F(Searches, PastedTextSearchesTheTextAsShown) {
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Active) VALUES "
                                      "(21, 11, '2021', 'a_b', NULL, 1), (22, 11, '2022', 'axb', NULL, 1)"));
  gConnection->Execute(QStringLiteral("INSERT INTO tblAccountingGroup (ID, Code, ParentCode, Name, IsOpen) VALUES "
                                      "(21, 66, 6, 'x_y', 1), (22, 67, 6, 'xzy', 1)"));
  CloseConnection();
  const QChar nul(0);
  QStringList words;
  for (int i = 0; i < 1000; ++i) words << QStringLiteral("w%1").arg(i);
  const struct {
    const char* what;
    const char* dialog;
    int idColumn;
    QString pasted;
    QString shown;
    QList<int> found;
  } cases[] = {
      {"a control character", "frmCompanySearch", 4, QStringLiteral("a\x01_b"), QStringLiteral("a_b"), {21}},
      {"a lone surrogate", "frmCompanySearch", 4, QStringLiteral("a_") + QChar(0xDC00) + QStringLiteral("b"),
       QStringLiteral("a_b"), {21}},
      {"a NUL after a blank", "frmCompanySearch", 4, QStringLiteral("a_b ") + nul, QStringLiteral("a_b "), {21}},
      {"a line end", "frmCompanySearch", 4, QStringLiteral("a_b\r\n"), QStringLiteral("a_b"), {21}},
      {"1,000 words", "frmCompanySearch", 4, words.join(u' '), words.join(u' '), {}},
      {"a name and 1,000 blanks", "frmCompanySearch", 4, QStringLiteral("a_b") + QString(1000, u' '),
       QStringLiteral("a_b") + QString(1000, u' '), {21}},
      {"a replacement character", "frmSearchAccount", 1, QStringLiteral("x_") + QChar(0xFFFD) + QStringLiteral("y"),
       QStringLiteral("x_y"), {21}},
      {"an escape", "frmSearchAccount", 1, QStringLiteral("x\x1b_y"), QStringLiteral("x_y"), {21}},
      {"a lone surrogate in an account", "frmSearchAccount", 1, QStringLiteral("x") + QChar(0xD800) + QStringLiteral("_y"),
       QStringLiteral("x_y"), {21}},
      {"1,000 words in an account", "frmSearchAccount", 1, words.join(u' '), words.join(u' '), {}},
      {"a word as long as the box takes", "frmCompanySearch", 4, QString(32767, QChar(0x0628)),
       QString(32767, QChar(0x0628)), {}},
      {"the same in an account", "frmSearchAccount", 1, QString(32767, QChar(0x0628)), QString(32767, QChar(0x0628)), {}},
  };
  FakeCaller caller(QStringLiteral("frmSaleUpdate"));
  for (const auto& c : cases) {
    SCOPED_TRACE((QString::fromLatin1(c.dialog) + u' ' + QString::fromLatin1(c.what)).toStdString());
    EXPECT_TRUE(Run(QString::fromLatin1(c.dialog), &caller, {}, [&](QDialog* dialog) {
      auto* box = Child<QLineEdit>(dialog, "txtSearch");
      box->clear();
      QGuiApplication::clipboard()->setText(c.pasted);
      QTest::keySequence(box, QKeySequence::Paste);
      EXPECT_EQ(box->text(), c.shown);
      EXPECT_EQ(Column(dialog->findChild<platform::Grid*>(), c.idColumn), c.found);
      Click(dialog, "cmdCancel");
    }));
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  }
}

TEST_F(Searches, TypedWildcardsMatchThemselvesAndTheArrowsChooseTheRowEnterTakes) {
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral(
      "INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Active) VALUES "
      "(20, 11, '2020', 'سود 50%', NULL, 1), (21, 11, '2021', 'a_b', NULL, 1), (22, 11, '2022', 'axb', NULL, 1)"));
  gConnection->Execute(QStringLiteral(
      "INSERT INTO tblAccountingGroup (ID, Code, ParentCode, Name, IsOpen) VALUES "
      "(20, 65, 6, 'تخفيف 10%', 1), (21, 66, 6, 'x_y', 1), (22, 67, 6, 'xzy', 1)"));
  CloseConnection();
  const QChar nul(0);
  const struct {
    const char* dialog;
    int idColumn;
    QString typed;
    QList<int> found;
    bool pasted = false;  // a NUL cannot be typed: pasted, it searches the text as shown
  } cases[] = {
      {"frmCompanySearch", 4, QStringLiteral("%"), {20}},
      {"frmCompanySearch", 4, QStringLiteral("سود 50%"), {20}},
      {"frmCompanySearch", 4, QStringLiteral("_"), {21}},
      {"frmCompanySearch", 4, QStringLiteral("a_b"), {21}},
      {"frmSearchAccount", 1, QStringLiteral("%"), {20}},
      {"frmSearchAccount", 1, QStringLiteral("x_y"), {21}},
      {"frmCompanySearch", 4, QStringLiteral("a") + nul + QStringLiteral("_b"), {21}, true},
      {"frmSearchAccount", 1, QStringLiteral("x_") + nul + QStringLiteral("y"), {21}, true},
  };
  FakeCaller caller(QStringLiteral("frmSaleUpdate"));
  for (const auto& c : cases) {
    SCOPED_TRACE((QString::fromLatin1(c.dialog) + u' ' + QString(c.typed).replace(nul, QStringLiteral("<NUL>"))).toStdString());
    EXPECT_TRUE(Run(QString::fromLatin1(c.dialog), &caller, {}, [&](QDialog* dialog) {
      if (c.pasted) {
        auto* box = Child<QLineEdit>(dialog, "txtSearch");
        box->clear();
        QGuiApplication::clipboard()->setText(c.typed);
        QTest::keySequence(box, QKeySequence::Paste);
        EXPECT_EQ(box->text(), QString(c.typed).remove(nul)) << "the box drops the NUL";
      } else {
        TypeAndSearch(dialog, c.typed);
      }
      EXPECT_EQ(Column(dialog->findChild<platform::Grid*>(), c.idColumn), c.found);
      Click(dialog, "cmdCancel");
    }));
  }
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  // Down and Up move the current row from the search box; Enter takes it, the first
  // row when none was moved to.
  const struct {
    QList<Qt::Key> keys;
    int party;
  } moves[] = {
      {{}, 1},
      {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 2},
      {{Qt::Key_Up}, 1},
      {{Qt::Key_Down, Qt::Key_Down}, 3},
  };
  for (const auto& m : moves) {
    FakeCaller buyer(QStringLiteral("frmSaleUpdate"));
    EXPECT_TRUE(Run(QStringLiteral("frmCompanySearch"), &buyer, {}, [&](QDialog* dialog) {
      auto* box = Child<QLineEdit>(dialog, "txtSearch");
      ASSERT_TRUE(box->hasFocus());
      for (Qt::Key key : m.keys) QTest::keyClick(box, key);
      EXPECT_TRUE(box->hasFocus());
      QTest::keyClick(box, Qt::Key_Return);
    }));
    ASSERT_EQ(buyer.parties.size(), 1) << m.party;
    EXPECT_EQ(buyer.parties[0].id, m.party);
  }
}

}  // namespace

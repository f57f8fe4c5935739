// The shared lookups of goods, prices, stock, stations, documents and balances,
// and the sale-price history.

#include <QDialog>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "database/Command.h"
#include "support/TestSupport.h"

namespace {

using namespace MainModule;
namespace pm = mduPublicMethod;

// Runs the shared lookups against a test database and checks three things: the value returned, the
// message boxes recorded, and the error log. Rows are laid down first through Exec, which uses a
// connection of its own, and the routine under test then opens and closes its own as well. Several
// routines also answer through program-wide variables such as gCost and gRemainAccount, so the
// tests plant old values there and see whether they are cleared, kept or overwritten. Writing the
// price history differs: it works on the caller's open connection and inside the caller's
// transaction.
const QString kConnectionBox = QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي");

class Lookups : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // The user and the date below are what SetPriceHistory writes into its rows;
    // PriceHistoryRecordsChangesOnly checks for both. The variables outlive a test, so they are
    // set afresh each time.
    gUserID = 7;
    gToday = QStringLiteral("1403/05/09");
    gRemainAccount = 0;
    gPermissionLevel.clear();
  }

  // Runs one statement on its own connection.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    // A failed ASSERT leaves this helper, not the calling test, which would go on without its
    // rows.
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }

  // Goods A (with levels), B (no Stock row), N (NULL columns), M (two Stock rows);
  // two stations, two code levels, three documents.
  void Fill() {
    // The goods' LevelID columns hold a Counter of this table. Good A points at 1, 2, 3 and 5 and
    // leaves level 4 NULL; Counter 3 exists but has a NULL name. That gives a filled level, a
    // nameless one and an empty one in a single good.
    Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES "
                        "(1, 501, '01', ' لبنيات '), (2, 502, '1', 'شير'), (3, 503, '2', NULL), (5, 505, '3', ' پاک ')"));
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, ArticlePrice, LevelID1, LevelID2, LevelID3, LevelID4, LevelID5) "
                        "VALUES ('A', ' شير پاستوريزه ', 5000, 4500, 1, 2, 3, NULL, 5)"));
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, ArticlePrice) VALUES ('B', 'نان', 300, 250)"));
    // Level 99 matches no Types row. N does get a Stock row below, so it is found, and its empty
    // values come from NULL columns and not from a miss.
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, ArticlePrice, LevelID1) VALUES ('N', NULL, NULL, NULL, 99)"));
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('M', 'ماست', 800)"));
    Exec(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('A', 20, 7.5, 12.5), ('N', 0, 0, NULL)"));
    // Two separate inserts put 7 in before 9, and GetStock is expected to answer with the first
    // row, not with the sum 16.
    Exec(QStringLiteral("INSERT INTO Stock (Barcode, Stock) VALUES ('M', 7)"));
    Exec(QStringLiteral("INSERT INTO Stock (Barcode, Stock) VALUES ('M', 9)"));
    // The catalogue's own station 1, renamed, and a second one without a name.
    Exec(QStringLiteral("UPDATE Stations SET Station_Name = ' صندوق 1 ' WHERE ID = 1"));
    Exec(QStringLiteral("INSERT INTO Stations (ID, Station_Name) VALUES (2, NULL)"));
    Exec(QStringLiteral("INSERT INTO Code_Parameters (TypeNo, Name, DigitQty) VALUES (501, ' گروه اصلي ', 2), (502, NULL, 1)"));
    // Document 10 has a whole sum and may be changed, 11 has NULL in both columns, and 12 has a
    // fraction and an explicit 0.
    Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocSum, IsUpdatable) VALUES "
                        "(10, '1', 2, 15000, 1), (11, '2', 2, NULL, NULL), (12, '3', 2, 1234.5, 0)"));
  }
};

TEST_F(Lookups, ValuesOnHitAndDefaultsOnMiss) {
  Fill();
  // Keys are compared as given: " A" does not find A, and 10.5 is not rounded to document 10. The
  // document sum is a text, so a NULL sum is empty, whereas a NULL price or stock becomes 0.
  const struct {
    const char* what;
    // The lookups return different types; wrapping each result in a QVariant lets one table hold
    // them all.
    std::function<QVariant()> call;
    QVariant expected;
  } cases[] = {
      {"sale price", [] { return QVariant(pm::GetSellPrice(QStringLiteral("A"))); }, 5000.0},
      {"sale price NULL", [] { return QVariant(pm::GetSellPrice(QStringLiteral("N"))); }, 0.0},
      {"sale price of no good", [] { return QVariant(pm::GetSellPrice(QStringLiteral("Z"))); }, 0.0},
      {"sale price, barcode compared exactly", [] { return QVariant(pm::GetSellPrice(QStringLiteral(" A"))); }, 0.0},
      {"stock", [] { return QVariant(pm::GetStock(QStringLiteral("A"))); }, 12.5},
      {"stock NULL", [] { return QVariant(pm::GetStock(QStringLiteral("N"))); }, 0.0},
      {"stock without row", [] { return QVariant(pm::GetStock(QStringLiteral("B"))); }, 0.0},
      {"stock, first of two rows", [] { return QVariant(pm::GetStock(QStringLiteral("M"))); }, 7.0},
      {"exists", [] { return QVariant(pm::BarcodeExists(QStringLiteral("A"))); }, true},
      {"exists without stock", [] { return QVariant(pm::BarcodeExists(QStringLiteral("B"))); }, true},
      {"exists not", [] { return QVariant(pm::BarcodeExists(QStringLiteral("Z"))); }, false},
      {"station", [] { return QVariant(pm::GetStationName(1)); }, QStringLiteral("صندوق 1")},
      {"station NULL name", [] { return QVariant(pm::GetStationName(2)); }, QString()},
      {"station missing", [] { return QVariant(pm::GetStationName(9)); }, QString()},
      {"code level", [] { return QVariant(pm::GetCodeParameterName(501)); }, QStringLiteral("گروه اصلي")},
      {"code level NULL name", [] { return QVariant(pm::GetCodeParameterName(502)); }, QString()},
      {"code level missing", [] { return QVariant(pm::GetCodeParameterName(503)); }, QString()},
      {"document sum", [] { return QVariant(pm::GetDocSum(10)); }, QStringLiteral("15000")},
      {"document sum with fraction", [] { return QVariant(pm::GetDocSum(12)); }, QStringLiteral("1234.5")},
      {"document sum NULL", [] { return QVariant(pm::GetDocSum(11)); }, QString()},
      {"document sum missing", [] { return QVariant(pm::GetDocSum(99)); }, QString()},
      {"document sum of no key", [] { return QVariant(pm::GetDocSum(10.5)); }, QString()},
      {"updatable", [] { return QVariant(pm::GetIsUpdatableFactor(10)); }, true},
      {"updatable NULL", [] { return QVariant(pm::GetIsUpdatableFactor(11)); }, false},
      {"updatable 0", [] { return QVariant(pm::GetIsUpdatableFactor(12)); }, false},
      {"updatable missing", [] { return QVariant(pm::GetIsUpdatableFactor(99)); }, false},
      {"length 3 of 3", [] { return QVariant(pm::CheckTxtValidity(3, 3)); }, true},
      {"length 4 of 3", [] { return QVariant(pm::CheckTxtValidity(4, 3)); }, false},
      {"length 2 of 3", [] { return QVariant(pm::CheckTxtValidity(2, 3)); }, true},
  };
  for (const auto& c : cases) {
    const QVariant got = c.call();
    EXPECT_EQ(got, c.expected) << c.what << ": got " << got.toString().toStdString();
  }
  // A miss or a NULL is an ordinary answer here, so no case may have raised a box.
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_FALSE(gConnection && gConnection->State() == db::adStateOpen) << "every lookup closes its connection";
}

TEST_F(Lookups, GetNameFillsLevelsAndClearsThemOnMiss) {
  Fill();
  EXPECT_EQ(pm::GetName(QStringLiteral("A")), QStringLiteral("شير پاستوريزه"));
  // The name is the return value; prices and level names come back through the program-wide
  // variables.
  EXPECT_EQ(gCost, 5000);
  EXPECT_EQ(gArticlePrice, 4500);
  EXPECT_EQ(gLevel1Name, QStringLiteral("لبنيات"));
  EXPECT_EQ(gLevel2Name, QStringLiteral("شير"));
  EXPECT_EQ(gLevel3Name, QString()) << "a level value with a NULL name";
  EXPECT_EQ(gLevel4Name, QString()) << "an empty level";
  EXPECT_EQ(gLevel5Name, QStringLiteral("پاک"));

  // A good without a Stock row is not found; nothing of good A stays behind.
  for (const char* miss : {"B", "Z"}) {
    // Good A is looked up again before each miss, so the variables are full and the miss has
    // something to clear. Otherwise the second round would find them already empty.
    ASSERT_EQ(pm::GetName(QStringLiteral("A")), QStringLiteral("شير پاستوريزه"));
    EXPECT_EQ(pm::GetName(QString::fromLatin1(miss)), QString()) << miss;
    EXPECT_EQ(gCost, 0) << miss;
    EXPECT_EQ(gArticlePrice, 0) << miss;
    for (const QString* level : {&gLevel1Name, &gLevel2Name, &gLevel3Name, &gLevel4Name, &gLevel5Name})
      EXPECT_EQ(*level, QString()) << miss;
  }

  // NULL name, prices and a level pointing at no value.
  EXPECT_EQ(pm::GetName(QStringLiteral("N")), QString());
  EXPECT_EQ(gCost, 0);
  EXPECT_EQ(gLevel1Name, QString());
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(Lookups, ConnectionFailureShowsTheBoxAndGivesTheDefault) {
  Fill();
  // 42 and 9 are marks for the two behaviours: GetRemainAccount has to hand the old balance back,
  // while GetName must have cleared the old price even though it could not connect.
  gRemainAccount = 42;
  gCost = 9;
  // Set after Fill, which still needs a working connection; from here on opening a connection
  // fails.
  gConnectionString = QStringLiteral("Provider=None;");
  const struct {
    const char* what;
    std::function<QVariant()> call;
    QVariant expected;
  } cases[] = {
      {"GetSellPrice", [] { return QVariant(pm::GetSellPrice(QStringLiteral("A"))); }, 0.0},
      {"GetStock", [] { return QVariant(pm::GetStock(QStringLiteral("A"))); }, 0.0},
      {"BarcodeExists", [] { return QVariant(pm::BarcodeExists(QStringLiteral("A"))); }, false},
      {"GetName", [] { return QVariant(pm::GetName(QStringLiteral("A"))); }, QString()},
      {"GetStationName", [] { return QVariant(pm::GetStationName(1)); }, QString()},
      {"GetCodeParameterName", [] { return QVariant(pm::GetCodeParameterName(501)); }, QString()},
      {"GetDocSum", [] { return QVariant(pm::GetDocSum(10)); }, QString()},
      {"GetIsUpdatableFactor", [] { return QVariant(pm::GetIsUpdatableFactor(10)); }, false},
      {"GetRemainAccount keeps the last balance", [] { return QVariant(pm::GetRemainAccount(5)); }, 42.0},
      {"GetSentences", [] { return QVariant(pm::GetSentences()); }, QString()},
  };
  for (const auto& c : cases) {
    // Emptied before each call, so that the single box counted below belongs to this lookup.
    boxes->Clear();
    EXPECT_EQ(c.call(), c.expected) << c.what;
    // Fatal, because the next line reads the first box and there must be one.
    ASSERT_EQ(boxes->Count(), 1) << c.what;
    const MessageBox::BoxRecord& box = boxes->Boxes()[0];
    EXPECT_EQ(box.prompt, kConnectionBox) << c.what;
    EXPECT_EQ(box.title, QStringLiteral("اخطار!")) << c.what;
    EXPECT_EQ(box.Icon(), MessageBox::vbCritical) << c.what;
    EXPECT_EQ(box.Buttons(), MessageBox::vbOKOnly) << c.what;
  }
  EXPECT_EQ(gRemainAccount, 42);
  EXPECT_EQ(gCost, 0) << "GetName clears before it opens";
}

TEST_F(Lookups, ErrorsAreReportedOrPassedOn) {
  Fill();
  // The connection still opens in this test, but the statements fail on the dropped tables. That
  // is a different path from the refused connection: the report carries the routine's name and
  // goes to the error log.
  Exec(QStringLiteral("DROP TABLE Sentences"));
  Exec(QStringLiteral("DROP TABLE Code_Parameters"));
  Exec(QStringLiteral("DROP TABLE Goods"));

  // Reported with the module and the routine's name; the default comes back.
  const struct {
    const char* routine;
    std::function<QVariant()> call;
    QVariant expected;
  } reported[] = {
      {"GetSentences", [] { return QVariant(pm::GetSentences()); }, QString()},
      {"GetSellPrice", [] { return QVariant(pm::GetSellPrice(QStringLiteral("A"))); }, 0.0},
      {"BarcodeExists", [] { return QVariant(pm::BarcodeExists(QStringLiteral("A"))); }, false},
      {"GetName", [] { return QVariant(pm::GetName(QStringLiteral("A"))); }, QString()},
  };
  for (const auto& c : reported) {
    boxes->Clear();
    EXPECT_EQ(c.call(), c.expected) << c.routine;
    ASSERT_EQ(boxes->Count(), 1) << c.routine;
    EXPECT_EQ(boxes->Boxes()[0].Icon(), MessageBox::vbCritical) << c.routine;
    // The log is not emptied between the rounds, so each round looks for its own routine's name.
    EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : ") + QString::fromLatin1(c.routine)))
        << c.routine;
  }
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("Module : mduPublicMethod")));

  // Passed to the caller, with the caller's connection given back.
  boxes->Clear();
  ASSERT_TRUE(OpenConnection());
  // The lookup puts its own connection into gConnection while it runs. Keeping this pointer shows
  // that the caller's connection is back in place even when the lookup leaves by an exception.
  const db::ConnectionPtr outer = gConnection;
  // This routine does not report: the exception is the caller's to handle, and the count of boxes
  // at the end stays 0.
  EXPECT_THROW(pm::GetCodeParameterName(501), platform::RuntimeError);
  EXPECT_EQ(gConnection, outer) << "the lookup closed its own connection on the way out";
  EXPECT_EQ(gConnection->State(), db::adStateOpen);
  CloseConnection();
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(Lookups, PriceHistoryRecordsChangesOnly) {
  // Stored with spaces around the barcode, so the later steps for B show that old rows are trimmed
  // for the comparison as well.
  Exec(QStringLiteral("INSERT INTO Price_History (EAN_CODE, UserID, DateTime, Price) VALUES (' B ', 1, 'x', 500)"));
  ASSERT_TRUE(OpenConnection());
  const db::ConnectionPtr caller = gConnection;
  // barcode, price, appended
  const struct {
    const char* barcode;
    // Prices are compared to four decimals. 1234.56789 and 1234.56791 both round to 1234.5679, so
    // the second adds nothing, while 1234.5678 differs in the fourth place and is appended.
    double price;
    bool appended;
  } steps[] = {
      {"A", 0, false},        // price 0, no history yet
      {"", 100, false},       // no barcode
      {"   ", 100, false},    // blank barcode
      {" A ", 1000, true},    // first price, stored trimmed
      {"A", 1000, false},     // unchanged
      {"A", 2000, true},      // changed
      {"A", 1000, true},      // an older row holds it: still a change
      {"A", 1000, false},
      {"B", 500, false},      // a stored barcode is matched trimmed
      {"B", 600, true},
      {"C", 1234.56789, true},  // more decimals than the price column keeps
      {"C", 1234.56789, false},
      {"C", 1234.56791, false},  // the same price to four decimals
      {"C", 1234.5678, true},
      {"D", 1234567890123.4567, true},  // more digits than a price's text shows
      {"D", 1234567890123.4567, false},
  };
  // The steps build on each other's rows, so their order matters. A is appended at 1000, skipped
  // when repeated, appended at 2000, and appended again at 1000, because the latest row decides
  // and not any older one.
  for (const auto& s : steps) {
    // Counted on the same connection that SetPriceHistory uses, before and after the call, so that
    // each step is judged by its own effect.
    const int before = caller->Scalar(QStringLiteral("SELECT COUNT(*) FROM Price_History")).toInt();
    pm::SetPriceHistory(QString::fromLatin1(s.barcode), s.price);
    const int after = caller->Scalar(QStringLiteral("SELECT COUNT(*) FROM Price_History")).toInt();
    EXPECT_EQ(after - before, s.appended ? 1 : 0) << '"' << s.barcode << "\" " << s.price;
    EXPECT_EQ(gConnection, caller) << "runs on the caller's connection";
    EXPECT_EQ(caller->State(), db::adStateOpen) << "and leaves it open";
  }
  // The condition has no spaces around A, so finding the row of the " A " step proves that the
  // barcode was stored trimmed.
  db::RecordsetPtr rs = caller->Execute(
      QStringLiteral("SELECT EAN_CODE, UserID, DateTime, Price FROM Price_History WHERE EAN_CODE = 'A' ORDER BY ID"));
  QList<double> prices;
  // The stamp is the text of gToday, a semicolon and a 24-hour time; the time is matched by
  // pattern since it varies from run to run.
  static const QRegularExpression stamp(QStringLiteral("^1403/05/09;([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d$"));
  for (; !rs->Eof(); rs->MoveNext()) {
    prices << rs->Double(QStringLiteral("Price"));
    EXPECT_EQ(rs->Int(QStringLiteral("UserID")), 7);
    EXPECT_TRUE(stamp.match(rs->Text(QStringLiteral("DateTime"))).hasMatch()) << rs->Text(QStringLiteral("DateTime")).toStdString();
  }
  EXPECT_EQ(prices, (QList<double>{1000, 2000, 1000}));
  CloseConnection();
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(Lookups, PriceHistoryBelongsToTheCallersTransaction) {
  ASSERT_TRUE(OpenConnection());
  gConnection->BeginTrans();
  pm::SetPriceHistory(QStringLiteral("A"), 1000);
  // Still level 1: the call neither ended the caller's transaction nor left an inner one open.
  EXPECT_EQ(gConnection->TransactionLevel(), 1);
  gConnection->RollbackTrans();
  // The row went with the rollback, so it had not been committed on its own.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Price_History")).toInt(), 0);

  gConnection->BeginTrans();
  pm::SetPriceHistory(QStringLiteral("A"), 1000);
  gConnection->CommitTrans();
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Price_History")).toInt(), 1);
  CloseConnection();
}

TEST_F(Lookups, PriceHistoryErrorIsReportedAndSparesTheCallersSave) {
  Exec(QStringLiteral("DROP TABLE Price_History"));
  ASSERT_TRUE(OpenConnection());
  gConnection->BeginTrans();
  // Stands for the save that the caller has under way; the failing history write must not cost it
  // this row.
  gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('A', 'a', 1000)"));
  EXPECT_NO_THROW(pm::SetPriceHistory(QStringLiteral("A"), 1000));
  EXPECT_EQ(boxes->Count(), 1);
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : SetPriceHistory")));
  // The caller's transaction goes on (PostgreSQL would refuse every statement of
  // a transaction with a failed statement in it).
  EXPECT_NO_THROW(gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('A', 0, 0, 0)")));
  EXPECT_NO_THROW(gConnection->CommitTrans());
  // The row was written after the failure, so finding it shows that the transaction was usable up
  // to its commit.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode = 'A'")).toInt(), 1);
  CloseConnection();

  boxes->Clear();
  // A null pointer, not just a closed connection: the call has to cope with both the absent object
  // and the report.
  gConnection.reset();
  EXPECT_NO_THROW(pm::SetPriceHistory(QStringLiteral("A"), 1000)) << "no open connection: reported";
  EXPECT_EQ(boxes->Count(), 1);
}

TEST_F(Lookups, RemainAccountIsTheLedgerBalance) {
  Exec(QStringLiteral("INSERT INTO tblAccountingGroup (ID, Code, ParentCode, Name, IsOpen) VALUES "
                      "(40, 111, 11, 'مشتري الف', 1), (41, 112, 11, 'مشتري ب', 1), (42, 141, 14, 'تامين', 1)"));
  // A party is found by its Counter, and AccountingGroupID leads from it to the ledger account.
  // Party 7 has no account, which must give 0 and not an error.
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, AccountingGroupID) VALUES "
                      "(5, 11, '1', 'الف', 40), (6, 11, '2', 'ب', 41), (7, 11, '3', 'ج', NULL), (8, 10, '4', 'د', 42)"));
  // The balance is debt less credit over all lines of the account, with NULL taken as 0. Account
  // 40 gives 1000 - 300 - 50 = 650, and account 41 gives 0 - 200 = -200.
  Exec(QStringLiteral("INSERT INTO tblDocumentD (DocumentHID, AccountingGroupID, Debt, Credit, Comment) VALUES "
                      "(1, 40, 1000, 0, 'x'), (2, 40, 0, 300, 'x'), (2, 40, NULL, 50, 'x'), (3, 41, 0, 200, 'x'), "
                      "(3, 42, 900, 0, 'x')"));
  const struct {
    qint32 counter;
    double balance;
  } cases[] = {
      {5, 650},   // owes the shop
      {6, -200},  // the shop owes the customer
      {7, 0},     // no ledger account
      {999, 0},   // no party
  };
  for (const auto& c : cases) {
    // An old balance that must be overwritten even when the answer is 0. Only a failed connection,
    // tested above, leaves the previous value standing.
    gRemainAccount = 12345;
    EXPECT_EQ(pm::GetRemainAccount(c.counter), c.balance) << c.counter;
    EXPECT_EQ(gRemainAccount, c.balance) << c.counter;
  }

  // The procedure called as the database's callers call it: one unnamed parameter.
  ASSERT_TRUE(OpenConnection());
  db::Command cmd;
  cmd.ActiveConnection = gConnection;
  cmd.CommandType = db::adCmdStoredProc;
  cmd.CommandText = QStringLiteral("sp_remainaccount");
  // With an empty name the parameter is passed by its position. The value 8 is the party whose
  // account 42 holds a single debt of 900.
  cmd.Parameters.Append(db::Command::CreateParameter(QString(), db::adInteger, db::adParamInput, 0, 8));
  db::RecordsetPtr rs = cmd.Execute();
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->RecordCount(), 1);
  // Read by position, so the check does not depend on the name of the result column.
  EXPECT_EQ(rs->Fields(0).Double(), 900);
  CloseConnection();
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(Lookups, PrivilegedGroupsAreOneFourAndEight) {
  const struct {
    // Group numbers separated by semicolons and compared as whole numbers, so "18" does not count
    // as 8. The list is read from the left and stops at a match: "8;x" is settled before the x,
    // while "2;x;8" meets the x first, which is reported and answered with false.
    const char* permissions;
    bool privileged;
    int reports;
  } cases[] = {
      {"", false, 0},       {"0;2;3", false, 0}, {"2;8", true, 0}, {"18", false, 0}, {"1", true, 0},
      {"0;4;13", true, 0},  {"0;2;13", false, 0}, {"8;x", true, 0}, {"2;x;8", false, 1},
  };
  for (const auto& c : cases) {
    boxes->Clear();
    gPermissionLevel = QString::fromLatin1(c.permissions);
    EXPECT_EQ(pm::UserPermisionCheck(), c.privileged) << c.permissions;
    EXPECT_EQ(boxes->Count(), c.reports) << c.permissions;
  }
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : UserPermisionCheck")));
}

TEST_F(Lookups, SentenceIsQuoteAndAuthor) {
  EXPECT_EQ(pm::GetSentences(), QString()) << "no quote";
  Exec(QStringLiteral("INSERT INTO Sentences (Description, Author) VALUES (' دانش توانايي است ', ' فردوسي ')"));
  // Both parts lose their outer spaces and are joined by two spaces.
  EXPECT_EQ(pm::GetSentences(), QStringLiteral("دانش توانايي است  فردوسي"));
  Exec(QStringLiteral("UPDATE Sentences SET Author = NULL"));
  // A NULL author counts as empty, and the two joining spaces stay at the end.
  EXPECT_EQ(pm::GetSentences(), QStringLiteral("دانش توانايي است  "));
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(Lookups, ShowRePassShowsTheSupervisorPromptModally) {
  int shown = 0;
  // Registers a plain dialog under the name that ShowRePass opens, so the prompt can be answered
  // without a user.
  WindowRegistry::Register(QStringLiteral("frmRePass"), [&shown]() -> QWidget* {
    auto* dialog = new QDialog;
    // Sets the answer as the dialog finishes, so gRePassOK is true only if the prompt has really
    // run to its end.
    QObject::connect(dialog, &QDialog::finished, dialog, [] { gRePassOK = true; });
    // The timer fires once an event loop runs, which is inside the modal prompt. Without it nobody
    // would close the dialog, and ShowRePass would not return.
    QTimer::singleShot(0, dialog, [dialog, &shown] {
      shown += dialog->isModal() || dialog->isVisible() ? 1 : 0;
      dialog->accept();
    });
    return dialog;
  });
  // Cleared just before the call, so that a true value afterwards comes from this prompt.
  gRePassOK = false;
  pm::ShowRePass();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(gRePassOK) << "the caller reads the answer after the prompt closed";
  // Accepting the dialog hides it but does not delete it, so the test removes the window that the
  // registry still holds. Deleting a null pointer would do nothing.
  delete WindowRegistry::Existing(QStringLiteral("frmRePass"));
}

}  // namespace

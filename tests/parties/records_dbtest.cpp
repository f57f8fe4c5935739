// Party rows with their codes and ledger accounts: creating, rewriting, deleting.

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "database/Command.h"
#include "database/Connection.h"
#include "database/WriteLocks.h"
#include "database/procedures/Procedures.h"
#include "parties/PartyRecords.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

using namespace MainModule;
using namespace parties;

namespace {

// Checks the functions that create, rewrite and delete parties, where a party is a row in Types
// tied to a ledger account in tblAccountingGroup, and the procedures that hand out Counters and
// account codes. Most tests work through cn, the shared connection opened in SetUp; tests of
// functions that manage the connection themselves close it first and open it again afterwards.
// Failures are judged by what is left in both tables, since the two rows must appear and vanish
// together. One test uses threads with a connection each to show that codes, Counters and accounts
// stay unique under contention.
class PartyRecords : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(OpenConnection());
    cn = gConnection;
  }
  void TearDown() override {
    // The fixture's own reference goes first, so cn does not keep the connection object alive past
    // CloseConnection.
    cn.reset();
    CloseConnection();
    DatabaseTest::TearDown();
  }

  void Exec(const QString& sql, const QVariantList& params = {}) { cn->Execute(sql, params); }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return cn->Scalar(sql, params); }
  int Count(const QString& sql, const QVariantList& params = {}) { return Value(sql, params).toInt(); }

  // With the default empty code InsertParty picks the next number itself; a given code is checked
  // instead and can be refused.
  SaveResult Insert(qint16 typeNo, const QString& name, const QString& family, const QString& code = {},
                    const QString& pattern = {}) {
    NewParty party;
    party.TypeNo = typeNo;
    party.Code = code;
    party.CodePattern = pattern;
    party.Name = name;
    party.Family = family;
    return InsertParty(*cn, party);
  }

  // The same connection object as gConnection. A test that closes the shared connection has to set
  // it again before using the helpers above.
  db::ConnectionPtr cn;
};

TEST_F(PartyRecords, CustomersAndSuppliersShareOneSequence) {
  // With no party at all the sequence starts at 1.
  EXPECT_EQ(NextPartyCodeNumber(*cn), 1);
  // Only kinds 10 and 11 take part, so 900 and 999 do not count although they are higher. A NULL
  // or empty code is passed over and raises no error.
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (1, 10, '57', 'supplier'), "
                      "(2, 12, '900', 'contact'), (3, 501, '999', 'level value'), (4, 11, NULL, 'no code'), "
                      "(5, 11, '', 'empty code')"));
  EXPECT_EQ(NextPartyCodeNumber(*cn), 58) << "after supplier 57, other kinds ignored";
  // Without its dashes the code reads 00000123, which is 123, so the next number is 124.
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (6, 11, '00-0-00123', 'formatted')"));
  EXPECT_EQ(NextPartyCodeNumber(*cn), 124) << "dashes removed";

  // The number 124 is padded with zeros to the eight places of the pattern: 00000124 becomes
  // 00-0-00124.
  const SaveResult customer = Insert(kCustomer, QStringLiteral("مريم"), QStringLiteral("احمدي"), {}, QStringLiteral("##-#-#####"));
  ASSERT_EQ(customer.Status, SaveStatus::Saved);
  EXPECT_EQ(customer.Code, QStringLiteral("00-0-00124"));
  const SaveResult supplier = Insert(kSupplier, QStringLiteral("پخش"), QStringLiteral("البرز"));
  EXPECT_EQ(supplier.Code, QStringLiteral("125")) << "suppliers take the bare number";
  // GetNewCustomerNo is called with the shared connection closed, so it has to open one itself. It
  // finds supplier 125 and returns 126.
  CloseConnection();
  EXPECT_EQ(GetNewCustomerNo(), QStringLiteral("126"));
  // Opened again so that TearDown finds the shared connection open, as SetUp left it.
  ASSERT_TRUE(OpenConnection());
}

TEST_F(PartyRecords, ACodeThatIsNoNumberStopsTheSequence) {
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (1, 11, '12A', 'x')"));
  // A code with a letter is not skipped: the function raises, so no number is given out while such
  // a row exists.
  EXPECT_THROW(NextPartyCodeNumber(*cn), platform::RuntimeError);
  CloseConnection();
  boxes->Clear();
  // The same error, met inside GetNewCustomerNo, does not reach the caller as an exception. It
  // becomes one box, an entry in the error log and an empty code.
  EXPECT_EQ(GetNewCustomerNo(), QString());
  ASSERT_EQ(boxes->Count(), 1) << "reported";
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("GetNewCustomerNo")));

  // Without a connection: the connection box and an empty code.
  const QString good = gConnectionString;
  gConnectionString = QStringLiteral("Provider=None;");
  boxes->Clear();
  EXPECT_EQ(GetNewCustomerNo(), QString());
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")});
  gConnectionString = good;
  ASSERT_TRUE(OpenConnection());
}

TEST_F(PartyRecords, ANewPartyGetsItsAccountInTheSameTransaction) {
  // These are the parent groups, 11 for customers and 14 for suppliers; the accounts made below go
  // under them.
  Exec(QStringLiteral("INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES (11, 1, 'customers', 1), "
                      "(14, 1, 'suppliers', 1)"));
  // The blanks around both names are dropped before they are joined, so the account is named with
  // a single blank between them.
  const SaveResult customer = Insert(kCustomer, QStringLiteral(" علي "), QStringLiteral(" رضايي "));
  ASSERT_EQ(customer.Status, SaveStatus::Saved);
  const SaveResult supplier = Insert(kSupplier, QStringLiteral("پخش"), QString());
  const SaveResult second = Insert(kCustomer, QStringLiteral("سارا"), QStringLiteral("نوري"));

  // An account code is the parent's code followed by a serial, here of six digits: 11 and 000001
  // give 11000001. The serial counts within one parent, so the second customer gets 11000002
  // although a supplier was saved in between.
  const struct {
    SaveResult saved;
    qint16 typeNo;
    int parent;
    int reminder;
    qint64 code;
    QString name;
  } cases[] = {
      {customer, kCustomer, 11, 1, 11000001, QStringLiteral("علي رضايي")},
      {supplier, kSupplier, 14, 2, 14000001, QStringLiteral("پخش ")},  // no family name: a trailing blank
      {second, kCustomer, 11, 1, 11000002, QStringLiteral("سارا نوري")},
  };
  for (const auto& c : cases) {
    // The join returns a row only if the party's AccountingGroupID names an existing account, so
    // the Eof check below also proves the link.
    const db::RecordsetPtr row = cn->Execute(
        QStringLiteral("SELECT t.TypeNo, t.Active, g.Code, g.ParentCode, g.Name, g.IsOpen, g.Reminder, g.Behavior, "
                       "g.CreditLimit FROM Types t JOIN tblAccountingGroup g ON g.ID = t.AccountingGroupID "
                       "WHERE t.Counter = ?"),
        {c.saved.Counter});
    ASSERT_FALSE(row->Eof()) << c.name.toStdString();
    EXPECT_EQ(row->Long(QStringLiteral("TypeNo")), c.typeNo);
    EXPECT_EQ(row->Long(QStringLiteral("Active")), 1);
    EXPECT_EQ(row->Long(QStringLiteral("Code")), c.code);
    EXPECT_EQ(row->Long(QStringLiteral("ParentCode")), c.parent);
    EXPECT_EQ(row->Text(QStringLiteral("Name")), c.name);
    EXPECT_EQ(row->Long(QStringLiteral("IsOpen")), 1);
    EXPECT_EQ(row->Long(QStringLiteral("Reminder")), c.reminder);
    EXPECT_EQ(row->Long(QStringLiteral("Behavior")), 3);
    EXPECT_TRUE(row->Fields(QStringLiteral("CreditLimit")).IsNull());
    EXPECT_EQ(c.saved.AccountingGroupID, Value(QStringLiteral("SELECT AccountingGroupID FROM Types WHERE Counter = ?"),
                                               {c.saved.Counter})
                                             .toInt());
  }
  // Customers and suppliers draw their Counters from one generator, so two saves in a row get
  // neighbouring numbers.
  EXPECT_EQ(customer.Counter + 1, supplier.Counter);
  EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Types WHERE Counter = ?"), {customer.Counter}).toString(),
            QStringLiteral("علي"));

  // A save that fails after the account was made leaves neither row.
  const db::ProcedureFn real = *db::FindProcedure(QStringLiteral("sp_Types_GetNewCounter"));
  // Stands in for the step that gives the Counter and raises, which makes the save fail partway
  // through.
  db::RegisterProcedure(QStringLiteral("sp_Types_GetNewCounter"), [](db::Connection&, db::Parameters&) -> db::RecordsetPtr {
    throw platform::RuntimeError(50000, QStringLiteral("no counter"), QStringLiteral("test"));
  });
  const int accounts = Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup"));
  const int rows = Count(QStringLiteral("SELECT COUNT(*) FROM Types"));
  EXPECT_THROW(Insert(kCustomer, QStringLiteral("x"), QStringLiteral("y")), platform::RuntimeError);
  // Put back before any further check, because the registry is shared and later saves need the
  // real procedure. EXPECT_THROW catches the exception, so this line is reached.
  db::RegisterProcedure(QStringLiteral("sp_Types_GetNewCounter"), real);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup")), accounts);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types")), rows);
  // The caller had no transaction open, so the one begun for the save must have been ended by the
  // failure.
  EXPECT_FALSE(cn->InTransaction());
}

TEST_F(PartyRecords, TypedCodesAreCheckedUnderTheLock) {
  // Takes number 123, which the first two cases below then try to use again.
  const SaveResult first = Insert(kSupplier, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("123"));
  ASSERT_EQ(first.Status, SaveStatus::Saved);
  const struct {
    const char* code;
    qint16 typeNo;
    SaveStatus status;
  } cases[] = {
      {"123", kCustomer, SaveStatus::CodeTaken},         // a supplier's code is taken for a customer too
      {"00-0-00123", kCustomer, SaveStatus::CodeTaken},  // the same number
      {"12A", kCustomer, SaveStatus::CodeNotNumber},
      {"1.5", kSupplier, SaveStatus::CodeNotNumber},
      {"00-0-00124", kCustomer, SaveStatus::Saved},
  };
  for (const auto& c : cases) {
    const int before = Count(QStringLiteral("SELECT COUNT(*) FROM Types"));
    const int accounts = Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup"));
    const SaveResult result = Insert(c.typeNo, QStringLiteral("n"), QStringLiteral("f"), QString::fromLatin1(c.code));
    EXPECT_EQ(result.Status, c.status) << c.code;
    // A refusal must leave both tables as they were; a save adds exactly one party and one
    // account.
    const int added = c.status == SaveStatus::Saved ? 1 : 0;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types")), before + added) << c.code;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup")), accounts + added) << c.code;
  }
  // The proposed code is taken afresh at the save: another station saved it meanwhile.
  NewParty party;
  party.TypeNo = kCustomer;
  party.Name = QStringLiteral("n");
  // Code equal to ProposedCode means the user left the proposal as it was. The last case above
  // took 124, so the save moves on to 125 and does not answer CodeTaken, as it does for a code the
  // user typed.
  party.ProposedCode = party.Code = QStringLiteral("124");
  const SaveResult proposed = InsertParty(*cn, party);
  EXPECT_EQ(proposed.Status, SaveStatus::Saved);
  EXPECT_EQ(proposed.Code, QStringLiteral("125"));
}

TEST_F(PartyRecords, TwoStationsCreatingAtOnceNeverShareACode) {
  // Four stations on PostgreSQL, two on the other backend.
  const int stations = testsupport::UsePostgres() ? 4 : 2;
  const int perStation = 12;
  const QString connectionString = gConnectionString;
  // Each thread writes only to its own element, and the outer vector does not change size while
  // threads run, so no lock is needed here.
  std::vector<std::vector<SaveResult>> saved(stations);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int s = 0; s < stations; ++s) {
    // The station number is captured by value because the loop variable moves on. Everything else
    // is captured by reference and lives until the threads are joined.
    threads.emplace_back([&, s] {
      try {
        auto station = std::make_shared<db::Connection>();
        station->Open(connectionString);
        for (int i = 0; i < perStation; ++i) {
          // Each window proposed the code it read without a lock, as two windows open at once do.
          const QString proposal = FormatCustomerCode(QString::number(NextPartyCodeNumber(*station)), QStringLiteral("##-#-#####"));
          // Giving way between reading the proposal and saving makes it likelier that several
          // stations hold the same proposal.
          QThread::yieldCurrentThread();
          NewParty party;
          // Alternating the kinds makes customers and suppliers compete for the same sequence of
          // codes.
          party.TypeNo = i % 2 ? kSupplier : kCustomer;
          party.Code = party.ProposedCode = proposal;
          party.CodePattern = QStringLiteral("##-#-#####");
          party.Name = QStringLiteral("station %1").arg(s);
          party.Family = QString::number(i);
          // Here the caller owns the transaction and InsertParty works inside it. The new row is
          // visible to other stations only after CommitTrans.
          station->BeginTrans();
          saved[s].push_back(InsertParty(*station, party));
          station->CommitTrans();
        }
        station->Close();
      } catch (const platform::RuntimeError& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
      // Placed after the try block so that it runs on this thread whether or not the station
      // failed.
      db::CloseAllSessions();
    });
  }
  // The results may be read only once every thread has finished writing them.
  for (auto& t : threads) t.join();
  // A station that stopped early would leave too few results, and the counts below would then say
  // nothing about duplicates.
  ASSERT_EQ(failures.load(), 0);

  // A set keeps equal values once, so its size matches the number of saves only if no value
  // repeats: 4 stations with 12 saves each must give 48.
  std::set<QString> codes;
  std::set<qint32> counters;
  std::set<qint32> accounts;
  for (const auto& list : saved)
    for (const SaveResult& r : list) {
      EXPECT_EQ(r.Status, SaveStatus::Saved);
      codes.insert(r.Code);
      counters.insert(r.Counter);
      accounts.insert(r.AccountingGroupID);
    }
  const size_t total = static_cast<size_t>(stations * perStation);
  EXPECT_EQ(codes.size(), total) << "a code was given twice";
  EXPECT_EQ(counters.size(), total);
  EXPECT_EQ(accounts.size(), total);
  // Counts distinct codes across both parents, so an account code given to a customer and to a
  // supplier would show as well.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT Code) FROM tblAccountingGroup WHERE ParentCode IN (11, 14)")),
            static_cast<int>(total));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo IN (10, 11)")), static_cast<int>(total));
}

TEST_F(PartyRecords, RewritingRenamesTheAccount) {
  const SaveResult customer = Insert(kCustomer, QStringLiteral("علي"), QStringLiteral("رضايي"), QStringLiteral("5"));
  const SaveResult other = Insert(kCustomer, QStringLiteral("سارا"), QStringLiteral("نوري"), QStringLiteral("6"));
  // One call changes the code, both names and an extra column. The account's name is built again
  // from the trimmed names, which the next check reads through the account's ID.
  EXPECT_EQ(UpdateParty(*cn, customer.Counter, QStringLiteral("7"), QStringLiteral(" علي "), QStringLiteral(" کريمي "),
                        {{QStringLiteral("Value2"), QStringLiteral("021")}}),
            SaveStatus::Saved);
  EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM tblAccountingGroup WHERE ID = ?"), {customer.AccountingGroupID}).toString(),
            QStringLiteral("علي کريمي"));
  // Joins three columns into one text; Value1 holds the family name and Value2 the extra column
  // that was passed.
  EXPECT_EQ(Value(QStringLiteral("SELECT Code || '/' || Value1 || '/' || Value2 FROM Types WHERE Counter = ?"),
                  {customer.Counter})
                .toString(),
            QStringLiteral("7/کريمي/021"));
  EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM tblAccountingGroup WHERE ID = ?"), {other.AccountingGroupID}).toString(),
            QStringLiteral("سارا نوري"))
      << "other accounts keep their names";

  // Code 6 belongs to the other customer, so the rewrite is refused.
  EXPECT_EQ(UpdateParty(*cn, customer.Counter, QStringLiteral("6"), QStringLiteral("a"), QStringLiteral("b"), {}),
            SaveStatus::CodeTaken);
  // The last argument turns off the check for a used code, and the same call now goes through.
  EXPECT_EQ(UpdateParty(*cn, customer.Counter, QStringLiteral("6"), QStringLiteral("a"), QStringLiteral("b"), {}, false),
            SaveStatus::Saved)
      << "the caller may accept a used code";
  // Code 8 is free, so the answer can only come from there being no row 999.
  EXPECT_EQ(UpdateParty(*cn, 999, QStringLiteral("8"), QStringLiteral("a"), QStringLiteral("b"), {}), SaveStatus::NotFound);
  // A column name cannot be bound as a parameter the way a value can, so one that carries SQL text
  // is rejected with an exception.
  EXPECT_THROW(UpdateParty(*cn, customer.Counter, QStringLiteral("8"), QStringLiteral("a"), QStringLiteral("b"),
                           {{QStringLiteral("Name = 'x', Code"), 1}}),
               platform::RuntimeError)
      << "column names are checked";

  // A party without an account saves; no account changes.
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (500, 10, '90', 'no account')"));
  // The party keeps its own code 90, and that does not count as taken. AccountingGroupID is NULL
  // here, so there is no account to rename.
  EXPECT_EQ(UpdateParty(*cn, 500, QStringLiteral("90"), QStringLiteral("x"), QStringLiteral("y"), {}), SaveStatus::Saved);
  // An account made or renamed by the save above would be called 'x y'.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup WHERE Name = 'x y'")), 0);
}

TEST_F(PartyRecords, DeletingTakesTheOwnRowsOrIsRefused) {
  // A supplier with a contact person, a customer queued for SMS, and parties that are in use.
  const SaveResult supplier = Insert(kSupplier, QStringLiteral("پخش"), QStringLiteral("البرز"));
  // The contact is itself a row in Types, tied to its supplier through Link.
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name, Link) VALUES (900, 12, 'contact', ?)"), {supplier.Counter});
  const SaveResult tagged = Insert(kCustomer, QStringLiteral("a"), QStringLiteral("b"));
  Exec(QStringLiteral("INSERT INTO CustomerTag (Counter, IsSMSSend) VALUES (?, 0)"), {tagged.Counter});
  // The three parties in use differ in how they are tied: the invoice by CompanyID, the payment by
  // TypesCounter, and the voucher line by the account's ID and not by the party's Counter.
  const SaveResult invoiced = Insert(kCustomer, QStringLiteral("c"), QStringLiteral("d"));
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, TransType, CompanyID) VALUES (1, 2, ?)"), {invoiced.Counter});
  const SaveResult paid = Insert(kCustomer, QStringLiteral("e"), QStringLiteral("f"));
  Exec(QStringLiteral("INSERT INTO tblSourcePayment (TypesCounter, Amount) VALUES (?, 100)"), {paid.Counter});
  const SaveResult booked = Insert(kCustomer, QStringLiteral("g"), QStringLiteral("h"));
  Exec(QStringLiteral("INSERT INTO tblDocumentD (DocumentHID, AccountingGroupID, Debt, Credit) VALUES (1, ?, 10, 0)"),
       {booked.AccountingGroupID});

  const struct {
    const char* what;
    qint32 counter;
    qint32 account;
    DeleteStatus status;
  } cases[] = {
      {"supplier with a contact", supplier.Counter, supplier.AccountingGroupID, DeleteStatus::Deleted},
      {"customer queued for SMS", tagged.Counter, tagged.AccountingGroupID, DeleteStatus::Deleted},
      {"customer on an invoice", invoiced.Counter, invoiced.AccountingGroupID, DeleteStatus::InUse},
      {"customer with a payment", paid.Counter, paid.AccountingGroupID, DeleteStatus::InUse},
      {"customer with voucher lines", booked.Counter, booked.AccountingGroupID, DeleteStatus::InUse},
      {"no such party", 4242, 0, DeleteStatus::NotFound},
  };
  for (const auto& c : cases) {
    const bool deleted = c.status == DeleteStatus::Deleted;
    // Asked before the deletion, while the rows are still there. A Counter without a row is not in
    // use, so the answer for 4242 is true and only DeleteParty reports NotFound.
    EXPECT_EQ(CanYouDelete(*cn, c.counter), c.status != DeleteStatus::InUse) << c.what;
    EXPECT_EQ(DeleteParty(*cn, c.counter), c.status) << c.what;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE Counter = ?"), {c.counter}),
              deleted || c.status == DeleteStatus::NotFound ? 0 : 1)
        << c.what;
    // The case without a party has account 0 and nothing to look up. For the others the account
    // must share the fate of the party's row.
    if (c.account > 0) {
      EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup WHERE ID = ?"), {c.account}), deleted ? 0 : 1)
          << c.what;
    }
  }
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 12")), 0) << "the contact went with its supplier";
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CustomerTag")), 0) << "the SMS queue row went with its customer";
  // After deletions, refusals and an unknown Counter alike, no transaction is left open.
  EXPECT_FALSE(cn->InTransaction());

  // An account another row also names stays.
  const SaveResult sharing = Insert(kCustomer, QStringLiteral("k"), QStringLiteral("l"));
  // Row 901 names the same account, so deleting the first party removes its row but must leave the
  // account for this one.
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name, AccountingGroupID) VALUES (901, 11, 'm', ?)"),
       {sharing.AccountingGroupID});
  EXPECT_EQ(DeleteParty(*cn, sharing.Counter), DeleteStatus::Deleted);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup WHERE ID = ?"), {sharing.AccountingGroupID}), 1);
}

TEST_F(PartyRecords, CountersAreNeverGivenTwice) {
  EXPECT_THROW(NewTypesCounter(*cn, kCustomer), platform::RuntimeError) << "only inside a transaction";
  cn->BeginTrans();
  // The number is committed although no row uses it, and the next party still gets first + 1. The
  // numbers therefore come from the generator and not from the highest Counter in Types.
  const qint32 first = NewTypesCounter(*cn, kCustomer);
  cn->CommitTrans();
  const SaveResult newest = Insert(kCustomer, QStringLiteral("a"), QStringLiteral("b"));
  EXPECT_EQ(newest.Counter, first + 1);
  ASSERT_EQ(DeleteParty(*cn, newest.Counter), DeleteStatus::Deleted);
  const SaveResult next = Insert(kCustomer, QStringLiteral("c"), QStringLiteral("d"));
  // Taking the highest existing Counter plus one would give the deleted party's number again here.
  EXPECT_EQ(next.Counter, newest.Counter + 1) << "the deleted party's Counter is not given again";

  // Rows written with a larger Counter by other means are stepped over.
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name) VALUES (700, 501, 'value')"));
  cn->BeginTrans();
  // The row written by hand has 700, which is ahead of the generator, so the next number is 701.
  EXPECT_EQ(NewTypesCounter(*cn, kSupplier), 701);
  // The rollback also takes back the generator's step, which is why the call below gets 701 again.
  cn->RollbackTrans();

  // The procedure as other callers call it: parameters in their order, without names.
  cn->BeginTrans();
  db::Command command;
  command.ActiveConnection = cn;
  command.CommandType = db::adCmdStoredProc;
  // Written in lower case on purpose of the check: the procedure is registered as
  // sp_Types_GetNewCounter and is found whatever the case of the letters.
  command.CommandText = QStringLiteral("sp_types_getnewcounter");
  // The first parameter is the kind, 11 for customers; the second is the output that receives the
  // Counter.
  command.Parameters.Append(db::Command::CreateParameter({}, db::adInteger, db::adParamInput, 0, 11));
  command.Parameters.Append(db::Command::CreateParameter({}, db::adInteger, db::adParamOutput, 0, 0));
  command.Execute();
  // Items are counted from 0, so item 1 is the output parameter.
  EXPECT_EQ(command.Parameters.Item(1).Value.toInt(), 701);
  cn->RollbackTrans();
}

TEST_F(PartyRecords, AccountCodesExtendTheirParent) {
  // Parent 14 has all nine one-digit serials taken, 141 to 149. Parent 1 has 11 and 14 below it,
  // and parent 3 has no child.
  Exec(QStringLiteral("INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES "
                      "(1, NULL, 'assets', 1), (11, 1, 'customers', 1), (14, 1, 'suppliers', 1), "
                      "(141, 14, 'old supplier ledger', 1), (142, 14, 'x', 1), (143, 14, 'x', 1), (144, 14, 'x', 1), "
                      "(145, 14, 'x', 1), (146, 14, 'x', 1), (147, 14, 'x', 1), (148, 14, 'x', 1), (149, 14, 'last', 1), "
                      "(3, NULL, 'x', 1)"));
  // The cases show the order of choice. The code after the highest child comes first: 1101 and
  // 1103 give 1104, and the gap at 1102 stays. Only when the top code of that length is taken, as
  // 1199 is, does the lowest gap count, which gives 1102. A code held under another parent is
  // stepped over in both searches, because codes are unique across the whole table.
  const struct {
    const char* what;
    int parent;
    const char* accounts;  // (Code, ParentCode) rows added for the case
    qint64 code;           // 0: raises
    // With 1104 to 1198 filled in, and 1101, 1102, 1103 and 1199 from the list, no code from 1101
    // to 1199 is left.
    int heldFrom = 0, heldTo = 0;  // and every code of this run, under 11
  } cases[] = {
      {"the first party ledger under 11", 11, "", 11000001},
      {"the code after the highest child", 11, "(11000001, 11), (11000002, 11)", 11000003},
      {"a gap below the highest stays while there is room above", 11, "(1101, 11), (1103, 11)", 1104},
      {"a code another branch holds is skipped", 11, "(1101, 11), (1102, 7)", 1103},
      {"the top code taken: the lowest gap", 11, "(1101, 11), (1199, 11)", 1102},
      {"the top code taken, the first code free", 11, "(1199, 11)", 1101},
      {"the top code taken: gaps another branch holds are skipped", 11, "(1101, 11), (1102, 7), (1103, 8), (1199, 11)",
       1104},
      {"the top code taken and a run of children", 11, "(11000001, 11), (11000002, 11), (11999999, 11)", 11000003},
      {"one-digit serials under a one-digit parent", 1, "", 15},
      {"the first under a one-digit parent", 3, "", 31},
      {"none free", 14, "", 0},
      {"none free, one of them another branch's", 11, "(1101, 11), (1102, 7), (1103, 11), (1199, 11)", 0, 1104, 1198},
      {"no parent", 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case adds its rows inside a transaction that is rolled back at the end, so the next one
    // starts from the seeded groups alone.
    cn->BeginTrans();
    if (*c.accounts)
      cn->Execute(QStringLiteral("INSERT INTO tblAccountingGroup (Code, ParentCode) VALUES ") + QString::fromLatin1(c.accounts));
    // The test for code > 0 keeps the loop from running in cases that leave heldFrom at 0.
    for (int code = c.heldFrom; code > 0 && code <= c.heldTo; ++code)
      cn->Execute(QStringLiteral("INSERT INTO tblAccountingGroup (Code, ParentCode) VALUES (?, 11)"), {code});
    db::Command command;
    command.ActiveConnection = cn;
    command.CommandType = db::adCmdStoredProc;
    command.CommandText = QStringLiteral("SP_GetNewAccountingCode");
    command.Parameters.Append(db::Command::CreateParameter(QStringLiteral("@ParentCode"), db::adInteger, db::adParamInput, 0, c.parent));
    // An expected code of 0 means that the call must raise, so returning normally is the failure.
    if (c.code == 0) {
      try {
        command.Execute();
        ADD_FAILURE() << "no code expected";
      } catch (const platform::RuntimeError& e) {
        // Without a parent the call must raise as well, but only the text for a real parent is
        // compared.
        if (c.parent > 0) {
          EXPECT_EQ(e.Err().Description, QStringLiteral("Overflow: no free account code is left under %1.").arg(c.parent));
        }
      }
    } else {
      const db::RecordsetPtr rs = command.Execute();
      ASSERT_FALSE(rs->Eof());
      EXPECT_EQ(rs->Fields(0).Long(), c.code);
    }
    cn->RollbackTrans();
  }
  // A supplier whose parent has no free code: nothing is saved.
  const int rows = Count(QStringLiteral("SELECT COUNT(*) FROM Types"));
  // Suppliers go under 14, which the seeded rows have filled, so the save fails at the account
  // code and must not leave a party behind.
  EXPECT_THROW(Insert(kSupplier, QStringLiteral("a"), QStringLiteral("b")), platform::RuntimeError);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types")), rows);
}

TEST_F(PartyRecords, SharedTransactionRollsBackBeforeReporting) {
  const int accounts = Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup"));
  // The shared connection is closed and the fixture's reference dropped, so WithSharedTransaction
  // starts without an open connection.
  CloseConnection();
  cn.reset();
  // Stays at -1 if no box is shown, which tells that apart from 0, a box shown with no transaction
  // open.
  int depthAtBox = -1;
  // The responder runs at the moment the box comes up, so it sees whether a transaction is still
  // open while the user would be reading the message.
  MessageBox::SetResponder([&](const MessageBox::BoxRecord&) {
    depthAtBox = db::AnyTransactionOpen() ? 1 : 0;
    return MessageBox::BoxAnswer{};
  });
  const bool ok = WithSharedTransaction(nullptr, QStringLiteral("cmdSave_Click"), [](db::Connection& c) {
    // The party is inserted first, so there is something to undo when the next statement fails on
    // a table that does not exist.
    NewParty party;
    party.Name = QStringLiteral("x");
    InsertParty(c, party);
    c.Execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
    return true;
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(depthAtBox, 0) << "rolled back before the box";
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("cmdSave_Click")));
  ASSERT_TRUE(OpenConnection());
  // The reset above emptied cn, so it is set again before Count can use it.
  cn = gConnection;
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup")), accounts);

  CloseConnection();
  // The same call with a body that succeeds. Its result comes back to the caller, and true means
  // that the party was saved and committed.
  EXPECT_TRUE(WithSharedTransaction(nullptr, QStringLiteral("cmdSave_Click"), [](db::Connection& c) {
    NewParty party;
    party.Name = QStringLiteral("y");
    return InsertParty(c, party).Status == SaveStatus::Saved;
  }));
  ASSERT_TRUE(OpenConnection());
  cn = gConnection;
  // One row and not two: the second party is there, and the one from the failed run has left no
  // trace.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types")), 1);
}

// A deadlock or serialization failure rolls the shared transaction back and runs its
// body again; what the first run wrote is gone.
TEST_F(PartyRecords, AWriteConflictRunsTheSharedTransactionAgain) {
  CloseConnection();
  cn.reset();
  // Kept outside the body, so the count survives the rollback of the first run.
  int runs = 0;
  const bool ok = WithSharedTransaction(nullptr, QStringLiteral("cmdSave_Click"), [&](db::Connection& c) {
    NewParty party;
    party.Name = QStringLiteral("once");
    InsertParty(c, party);
    // Raised after the insert and on the first run only, so the first run has a row to lose and
    // the second can finish.
    if (++runs == 1) throw platform::RuntimeError(db::kWriteConflict, QStringLiteral("deadlock detected"), QStringLiteral("Connection"));
    return true;
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(boxes->Count(), 0) << "nothing reported";
  ASSERT_TRUE(OpenConnection());
  cn = gConnection;
  // The body inserted twice, but only the insert of the second run was committed.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE Name = 'once'")), 1);
  // LIKE is used because a party without a family name has a trailing blank in its account's name.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAccountingGroup WHERE Name LIKE 'once%'")), 1);
}

// A contact keeps its Counter when written again; one deleted meanwhile is refused
// and not written anew.
TEST_F(PartyRecords, AContactIsRewrittenOrRefusedWhenGone) {
  const SaveResult supplier = Insert(kSupplier, QStringLiteral("پخش"), QStringLiteral("البرز"));
  QVariantList values;
  // Gives each column a value that names it, such as "Note 1", so a value saved in the wrong
  // column would show.
  for (const QString& column : ContactColumns()) values << column + QStringLiteral(" 1");
  // A Counter of 0 asks for a new contact, and the call returns the Counter it was given.
  const qint32 first = SaveContact(*cn, supplier.Counter, 0, values);
  ASSERT_GT(first, 0);
  // The first column is Name, as the check on the saved row shows.
  values[0] = QStringLiteral("Reza");
  EXPECT_EQ(SaveContact(*cn, supplier.Counter, first, values), first);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 12")), 1);
  EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Types WHERE Counter = ?"), {first}).toString(), QStringLiteral("Reza"));
  // Note was passed again with its old value and must still have it after the rewrite.
  EXPECT_EQ(Value(QStringLiteral("SELECT Note FROM Types WHERE Counter = ?"), {first}).toString(), QStringLiteral("Note 1"));

  // The values are matched to the columns by position, so a list that is one short is rejected.
  EXPECT_THROW(SaveContact(*cn, supplier.Counter, first, values.mid(1)), platform::RuntimeError);
  DeleteContact(*cn, first);
  // A try block and not EXPECT_THROW, because the error itself is examined: RowGone must recognise
  // it as a row that no longer exists and not as some other failure.
  try {
    SaveContact(*cn, supplier.Counter, first, values);
    ADD_FAILURE() << "a contact deleted meanwhile is refused";
  } catch (const platform::RuntimeError& e) {
    EXPECT_TRUE(db::RowGone(e.Err()));
  }
  // The refused save must not have brought the contact back under a new Counter.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 12")), 0);
}

}  // namespace

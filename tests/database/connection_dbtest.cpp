// The shared connection: nesting, transactions, parameters, catalogues, schema.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <thread>

#include "core/CatalogueNames.h"
#include "core/MainModule.h"
#include "database/Command.h"
#include "database/CatalogueNames.h"
#include "database/Connection.h"
#include "database/ConnectionInfo.h"
#include "database/Dialect.h"
#include "database/Session.h"
#include "database/Schema.h"
#include "database/procedures/Procedures.h"
#include "platform/ErrObject.h"
#include "sale/GiftCards.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The tests work on the program's shared globals (gConnection, gCommand, gRecordset and the
// connection strings), so what a test changes there it puts back before it ends. Writes go through
// the shared connection, and the lasting result is counted afterwards through a separate
// connection object.
class ConnectionTest : public testsupport::DatabaseTest {
 protected:
  // Called only while the shared connection has no transaction open, so the number is that of the
  // committed rows.
  qint64 CountUsers() {
    db::Connection cn;
    cn.Open(gConnectionString);
    return cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toLongLong();
  }
  // Writes at whichever level gConnection stands for at the moment, so an OpenConnection must come
  // first. The name also serves as the UserName, which is unique, so a test needs a different name
  // for each row.
  static void InsertUser(const QString& name) {
    gConnection->Execute(QStringLiteral("INSERT INTO Users (Name, UserName, Password) VALUES (?, ?, ?)"),
                         {name, name, QStringLiteral("x")});
  }
};

// Opens nest like levels. Each open puts another object into the globals, and its close brings the
// former one back. Inner transactions live inside the outer one, which decides at the end what
// stays.
TEST_F(ConnectionTest, NestedOpenCloseKeepsTheOuterConnectionAndTransaction) {
  ASSERT_TRUE(OpenConnection());
  // Copies of the shared pointers, to tell later whether the closes put back the very same objects
  // and not just equal ones.
  const db::ConnectionPtr outer = gConnection;
  const db::CommandPtr outerCommand = gCommand;
  outer->BeginTrans();
  InsertUser(QStringLiteral("outer"));

  // A routine that runs inside: its own open, write, commit, close.
  ASSERT_TRUE(OpenConnection());
  EXPECT_NE(gConnection, outer);
  gConnection->BeginTrans();
  InsertUser(QStringLiteral("inner"));
  // This ends the inner level only. The row lasts no longer than the outer transaction allows, as
  // the rollback below shows.
  gConnection->CommitTrans();
  // A routine that forgets to end its transaction: its close rolls back only its level.
  ASSERT_TRUE(OpenConnection());
  gConnection->BeginTrans();
  InsertUser(QStringLiteral("forgotten"));
  // The first close belongs to the routine that forgot its transaction, the second to the inner
  // routine that had committed.
  CloseConnection();
  CloseConnection();

  EXPECT_EQ(gConnection, outer);
  EXPECT_EQ(gCommand, outerCommand);
  ASSERT_EQ(outer->State(), db::adStateOpen);
  EXPECT_TRUE(outer->InTransaction());
  // "outer" and "inner" are there, "forgotten" is not: 3 rows written, 1 rolled back with its
  // level, 2 left.
  EXPECT_EQ(outer->Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 2);
  EXPECT_TRUE(db::AnyTransactionOpen());
  outer->RollbackTrans();
  EXPECT_FALSE(db::AnyTransactionOpen());
  CloseConnection();
  EXPECT_EQ(CountUsers(), 0) << "the outer rollback must undo the inner write too";

  // The other outcome: an inner open and close without a transaction of its own must leave the
  // outer one running, so that its commit still stores the row.
  ASSERT_TRUE(OpenConnection());
  gConnection->BeginTrans();
  InsertUser(QStringLiteral("kept"));
  ASSERT_TRUE(OpenConnection());
  CloseConnection();
  gConnection->CommitTrans();
  CloseConnection();
  EXPECT_EQ(CountUsers(), 1);
}

TEST_F(ConnectionTest, CloseWithOpenTransactionRollsBack) {
  ASSERT_TRUE(OpenConnection());
  gConnection->BeginTrans();
  InsertUser(QStringLiteral("lost"));
  // Closing with the transaction open must neither commit it nor leave it behind for the next
  // open.
  CloseConnection();
  EXPECT_EQ(CountUsers(), 0);
}

TEST_F(ConnectionTest, ParametersCarryTextUnchanged) {
  // Holds a quote, a semicolon, a comment mark, Persian letters and a question mark. Pasted into
  // the statement, these would end the literal or count as one more placeholder.
  const QString tricky = QStringLiteral("O'Brien; DROP TABLE Users; -- \"کاربر\" ?");
  ASSERT_TRUE(OpenConnection());
  gCommand->CommandText = QStringLiteral("INSERT INTO Users (Name, UserName, Password) VALUES (?, ?, ?)");
  gCommand->AddParameter(QStringLiteral("@Name"), db::adVarWChar, tricky);
  gCommand->AddParameter(QStringLiteral("@UserName"), db::adVarWChar, QStringLiteral("u1"));
  // A null QString is bound as well. The test only asks that the insert accepts it, not what is
  // stored.
  gCommand->AddParameter(QStringLiteral("@Password"), db::adVarWChar, QString());
  long affected = 0;
  gCommand->Execute(&affected);
  EXPECT_EQ(affected, 1);
  // The column is written as "name AS NAME" and looked up as "Name", and "Active" as "active", so
  // a look-up that minds case would fail.
  gRecordset = gConnection->Execute(QStringLiteral("SELECT name AS NAME, Active, UserGroupId FROM Users WHERE UserName = ?"),
                                    {QStringLiteral("u1")});
  ASSERT_FALSE(gRecordset->Eof());
  EXPECT_EQ(gRecordset->Text(QStringLiteral("Name")), tricky) << "fields are found without regard to case";
  EXPECT_EQ(gRecordset->Int(QStringLiteral("active")), 1) << "Users.Active defaults to 1";
  EXPECT_TRUE(gRecordset->Fields(QStringLiteral("UserGroupId")).IsNull());
  // A NULL field still gives a text. The comparison holds for an empty string as well as for a
  // null one, since QString treats the two as equal.
  EXPECT_EQ(gRecordset->Text(QStringLiteral("UserGroupId")), QString());
  try {
    // The look-up itself must raise. Without the ADD_FAILURE after it, a silent return would pass
    // as success.
    gRecordset->Fields(QStringLiteral("Missing"));
    ADD_FAILURE() << "an unknown field must raise";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.Err().Number, platform::errnum::kItemNotFound);
  }
  CloseConnection();
}

// A leading U+FEFF is a character of the text like any other: stored and matched as
// given on either backend, and read back on SQLite (the PostgreSQL driver drops a
// leading one from what it reads). A leading U+FFFE, which SQLite takes for the mark of
// the other byte order, is stored as one character too, the rest unswapped.
TEST_F(ConnectionTest, ALeadingByteOrderMarkIsKept) {
  const QString mark(QChar(0xFEFF));
  const QString swapped(QChar(0xFFFE));
  // The marks stand at the start, doubled, alone and at the end, and both kinds are mixed, so a
  // rule that drops or swaps just one leading mark shows in some case.
  const QString texts[] = {mark + QStringLiteral("a"), mark + mark + QStringLiteral("b"), mark, QStringLiteral("c") + mark,
                           swapped + QStringLiteral("ab"), swapped, mark + swapped + QStringLiteral("d")};
  ASSERT_TRUE(OpenConnection());
  for (const QString& text : texts) {
    // The size names the case in a failure message, because the marks themselves cannot be seen in
    // print.
    SCOPED_TRACE(text.size());
    // Leaves exactly one row for each text, which the queries without a WHERE rely on.
    gConnection->Execute(QStringLiteral("DELETE FROM Users"));
    InsertUser(text);
    // Texts with U+FFFE are not read back, on SQLite either. For them the look-ups and the length
    // below have to do.
    if (!testsupport::UsePostgres() && !text.contains(swapped)) {
      EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT Name FROM Users")).toString(), text);
    }
    // Were the bytes after a mark swapped, "b" would no longer be the last character. Two of the
    // texts end in it: the doubled mark with "b", and U+FFFE with "ab".
    EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Name LIKE '%b'")).toInt(),
              text.endsWith(u'b') ? 1 : 0)
        << "the last character as given";
    EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Name = ?"), {text}).toInt(), 1);
    // None of these characters needs a surrogate pair, so QString's size equals the database's
    // count of characters: two marks and "b" give 3.
    EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT LENGTH(Name) FROM Users")).toInt(), text.size());
  }
  CloseConnection();
}

// NULL is the lowest value on both backends: first ascending, last descending, for
// text and numbers; a bare name that is also an output column sorts that column.
TEST_F(ConnectionTest, NullsSortLowestOnBothBackends) {
  ASSERT_TRUE(OpenConnection());
  // Stations may hold rows already, so the queries look only above the highest ID found here.
  // COALESCE gives 0 for an empty table, which keeps the condition valid.
  const QString seeded = gConnection->Scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Stations")).toString();
  gConnection->Execute(QStringLiteral("INSERT INTO Stations (Station_Name) VALUES ('b'), (NULL), ('a'), ('')"));
  gConnection->Execute(QStringLiteral("INSERT INTO tblPaymentType (Code, Name) VALUES (NULL, 'x'), (-5, 'y')"));
  // The ID is joined on as text and %1 stays open for the sort expression, which is filled in for
  // each case.
  const QString stations = QStringLiteral("FROM Stations WHERE ID > ") + seeded + QStringLiteral(" ORDER BY %1");
  // The shown text is named Shown and not Code, so that ORDER BY Code sorts the number in the
  // table. The filter takes in the two rows added above.
  const QString kinds = QStringLiteral(
      "SELECT COALESCE(CAST(Code AS VARCHAR(10)), 'null') AS Shown FROM tblPaymentType WHERE Code IS NULL OR Code < 0 "
      "ORDER BY %1");
  const struct {
    const char* key;
    bool descending;
    QString sql;
    const char* rows;
  } cases[] = {
      {"Station_Name", false, QStringLiteral("SELECT COALESCE(Station_Name, 'null') ") + stations, "null,,a,b"},
      {"Station_Name", true, QStringLiteral("SELECT COALESCE(Station_Name, 'null') ") + stations, "b,a,,null"},
      {"Code", false, kinds, "null,-5"},
      {"Code", true, kinds, "-5,null"},
      {"Station_Name", false, QStringLiteral("SELECT COALESCE(Station_Name, 'null') AS Station_Name ") + stations,
       ",a,b,null"},
  };
  // The first four cases sort the stored column: NULL, then the empty string, then "a" and "b", or
  // the reverse. In the last the output column bears the same name, so its text 'null' is sorted
  // as a word and comes after "b".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql.toStdString() + (c.descending ? " desc" : ""));
    QStringList rows;
    // NullsLowest supplies the whole sort key with its direction, so the statements themselves are
    // the same for both backends.
    for (db::RecordsetPtr rs =
             gConnection->Execute(c.sql.arg(db::Dialect::NullsLowest(QString::fromLatin1(c.key), c.descending)));
         !rs->Eof(); rs->MoveNext())
      rows << rs->Fields(0).Text();
    EXPECT_EQ(rows.join(u','), QString::fromLatin1(c.rows));
  }
  CloseConnection();
}

TEST_F(ConnectionTest, FieldsAreSpeltAsTheStatementWritesThem) {
  ASSERT_TRUE(OpenConnection());
  // The first spelling outside string literals counts.
  const db::RecordsetPtr rows = gConnection->Execute(
      QStringLiteral("SELECT 'DOCSUM' AS Kind, 1 AS DocSum, 3 AS UserName WHERE 'USERNAME' = ? OR 1 = 1"),
      {QStringLiteral("USERNAME")});
  // PostgreSQL folds unquoted names to lower case, so the spelling has to come from the statement.
  // The literal 'DOCSUM' stands before the alias DocSum and must not be taken for it, nor may
  // 'USERNAME' or the bound value affect UserName.
  const QStringList expected{QStringLiteral("Kind"), QStringLiteral("DocSum"), QStringLiteral("UserName")};
  // The count is asserted first, because the loop below reads a field for every expected name.
  ASSERT_EQ(rows->FieldCount(), expected.size());
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(rows->Fields(i).Name(), expected[i]) << i;
  CloseConnection();
}

TEST_F(ConnectionTest, ArrayParametersCarryEachValueUnchanged) {
  if (!testsupport::UsePostgres()) GTEST_SKIP() << "PostgreSQL arrays";
  ASSERT_TRUE(OpenConnection());
  // Quotes, backslashes, commas and braces have a meaning inside an array literal, the bare word
  // NULL would be a null element, and outer blanks would be dropped unless quoted. The null
  // strings test the other side, a missing value.
  const QVariantList texts{QStringLiteral("62600\"01"), QStringLiteral("a\\b"), QStringLiteral("x,y}{"),
                           QStringLiteral("NULL"), QString(), QVariant(QMetaType::fromType<QString>()),
                           QStringLiteral(" کد ۱ ")};
  // 0.1 and 1.0 / 3 have no exact binary form, 1e-7 and 5e20 tend to be written with an exponent,
  // and the last entry is a typed null. A literal with too few digits would differ from the bound
  // value.
  const QVariantList numbers{0.1, 1.00005, 1.0 / 3, 1e-7, 5e20, -0.0, -2.5, QVariant(QMetaType::fromType<double>())};
  // 9007199254740993 is 2 to the 53rd plus 1. Passed through a double it would turn into
  // 9007199254740992, so the integers must be written as integers.
  const QVariantList ints{1, qint64(9007199254740993LL), -7, QVariant(QMetaType::fromType<qint32>())};
  // Each value against the same value sent as a parameter of its own.
  const auto check = [&](const QVariantList& values, const QString& type) {
    for (int i = 0; i < values.size(); ++i) {
      // PostgreSQL counts array elements from 1, hence i + 1. IS NOT DISTINCT FROM answers true
      // for two NULLs, where "=" would give NULL and fail the null entries. The second column
      // repeats the element as text for the failure message.
      const db::RecordsetPtr row = gConnection->Execute(
          QStringLiteral("SELECT (CAST(? AS %1[]))[%2] IS NOT DISTINCT FROM CAST(? AS %1), "
                         "CAST((CAST(? AS %1[]))[%2] AS TEXT)")
              .arg(type)
              .arg(i + 1),
          {db::Dialect::ArrayLiteral(values), values[i], db::Dialect::ArrayLiteral(values)});
      EXPECT_TRUE(row->Fields(0).Value().toBool()) << type.toStdString() << " " << i << ": "
                                                   << row->Fields(1).Text().toStdString();
    }
  };
  check(texts, QStringLiteral("VARCHAR"));
  // The same numbers go through both types, since NUMERIC compares decimal values while DOUBLE
  // PRECISION compares the nearest binary ones.
  check(numbers, QStringLiteral("DOUBLE PRECISION"));
  check(numbers, QStringLiteral("NUMERIC"));
  check(ints, QStringLiteral("BIGINT"));
  // cardinality gives 0 for an empty array, where array_length would give NULL.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT cardinality(CAST(? AS VARCHAR[]))"), {db::Dialect::ArrayLiteral({})})
                .toInt(),
            0);
  CloseConnection();
}

TEST_F(ConnectionTest, UniqueKeysRefuseDuplicates) {
  ASSERT_TRUE(OpenConnection());
  // The second insert of a pair repeats the key and mostly changes another column, so it is the
  // key that refuses it: EAN_Code '111' under another name, Code 1 with another DocNo, Counter 5
  // with another TypeNo.
  const struct {
    const char* first;
    const char* second;
  } cases[] = {
      {"INSERT INTO Goods (EAN_Code, Name) VALUES ('111', 'a')", "INSERT INTO Goods (EAN_Code, Name) VALUES ('111', 'b')"},
      {"INSERT INTO Whs_QTYDocH (Code, DocNo, TransType) VALUES (1, '1', 2)",
       "INSERT INTO Whs_QTYDocH (Code, DocNo, TransType) VALUES (1, '2', 2)"},
      {"INSERT INTO Types (Counter, TypeNo, Name) VALUES (5, 10, 'a')",
       "INSERT INTO Types (Counter, TypeNo, Name) VALUES (5, 11, 'b')"},
      {"INSERT INTO Users (UserName) VALUES ('admin')", "INSERT INTO Users (UserName) VALUES ('admin')"},
  };
  for (const auto& c : cases) {
    // No transaction is open here. Inside one, PostgreSQL would refuse every later statement after
    // the first duplicate, and the following pairs would fail for the wrong reason.
    gConnection->Execute(QString::fromLatin1(c.first));
    EXPECT_THROW(gConnection->Execute(QString::fromLatin1(c.second)), platform::RuntimeError) << c.second;
  }
  // The surviving row also shows that ISActive is 1 when the insert leaves it out.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT ISActive FROM Goods WHERE EAN_Code = '111'")).toInt(), 1);
  CloseConnection();
}

TEST_F(ConnectionTest, SchemaIsRecordedAndNotRunTwice) {
  ASSERT_TRUE(OpenConnection());
  // The newest recorded step must be the last one the program knows, so a schema left half-way
  // would fail here.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT MAX(Version) FROM SchemaVersion")).toInt(),
            db::Schema::LatestVersion());
  CloseConnection();
  db::CloseAllSessions();  // a new physical connection checks the schema again
  ASSERT_TRUE(OpenConnection());
  // Step numbers may have gaps: each step is recorded once.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT Version) FROM SchemaVersion")).toInt(), 0);
  // Had the steps run a second time, the difference above would not be 0: three versions recorded
  // twice give 6 rows less 3 distinct ones, so 3. The highest version must not have moved either.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT MAX(Version) FROM SchemaVersion")).toInt(),
            db::Schema::LatestVersion());
  CloseConnection();
}

TEST_F(ConnectionTest, ProceduresRunInsideTheCallersTransaction) {
  // The procedure gets the connection and the parameters of the command that runs it. It answers
  // through a parameter and returns a null recordset, as it has no rows to give.
  db::RegisterProcedure(QStringLiteral("sp_TestInsert"), [](db::Connection& cn, db::Parameters& p) {
    // The parameter is added as "@UserName" and read as "UserName". Further down "@Count" is read
    // as "Count", so the sign makes no difference to the look-up.
    cn.Execute(QStringLiteral("INSERT INTO Users (UserName) VALUES (?)"), {p[QStringLiteral("UserName")].Value});
    // Runs on the same connection right after the insert, so it sees the row that is not yet
    // committed and gives 1.
    p[QStringLiteral("@Count")].Value = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Users"));
    return db::RecordsetPtr();
  });
  ASSERT_TRUE(OpenConnection());
  gConnection->BeginTrans();
  // Written in lower case although registered as sp_TestInsert: procedures are found without
  // regard to case.
  gCommand->CommandText = QStringLiteral("sp_testinsert");
  gCommand->CommandType = db::adCmdStoredProc;
  gCommand->AddParameter(QStringLiteral("@UserName"), db::adVarWChar, QStringLiteral("p"));
  // An output parameter is created without a value, and the procedure fills it in.
  gCommand->Parameters.Append(db::Command::CreateParameter(QStringLiteral("@Count"), db::adInteger, db::adParamOutput));
  gCommand->Execute();
  EXPECT_EQ(gCommand->Parameters[QStringLiteral("Count")].Value.toInt(), 1);
  // If the procedure had committed on its own, its row would outlive this rollback and the next
  // count would be 1.
  gConnection->RollbackTrans();
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 0);

  // The command is still of the stored-procedure type, so the text is looked up as a procedure
  // name and not run as SQL.
  gCommand->CommandText = QStringLiteral("sp_NoSuchProcedure");
  try {
    gCommand->Execute();
    ADD_FAILURE() << "an unknown procedure must raise";
  } catch (const platform::RuntimeError& e) {
    EXPECT_EQ(e.Err().Number, platform::errnum::kProcedureNotFound);
  }
  CloseConnection();
}

TEST_F(ConnectionTest, OtherCataloguesAreNamedCatalogueDotTable) {
  const QString other = testsupport::UniqueCatalogueName(QStringLiteral("year"));
  QString otherString = gConnectionString;
  // The other catalogue's string is the fixture's with the name exchanged, so the backend and the
  // rest of the settings stay the same.
  otherString.replace(folder->Catalogue(), other);
  {
    // The block ends this connection before the shared one is opened, so the row is read over
    // another connection than the one that wrote it.
    db::Connection cn;
    cn.Open(otherString);  // first open creates the catalogue
    cn.Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name) VALUES ('9', 'از سال قبل')"));
  }
  ASSERT_TRUE(OpenConnection());
  EXPECT_TRUE(gConnection->CatalogueExists(other));
  EXPECT_FALSE(gConnection->CatalogueExists(QStringLiteral("nothere")));
  // A name that is no plain name answers false. Goods is still read further down, so nothing of
  // the text was run.
  EXPECT_FALSE(gConnection->CatalogueExists(QStringLiteral("x; DROP TABLE Goods")));
  // Compared without case because PostgreSQL keeps unquoted names in lower case.
  EXPECT_TRUE(gConnection->ListCatalogues().contains(other, Qt::CaseInsensitive));
  // SQLite knows a catalogue's name in "name.table" only once its file is attached, so this has to
  // come before the query.
  ASSERT_TRUE(gConnection->AttachCatalogue(other));
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT Name FROM %1.Goods WHERE EAN_Code = '9'").arg(other)).toString(),
            QStringLiteral("از سال قبل"));
  CloseConnection();
  // On PostgreSQL the second catalogue is a schema on the server that this test made itself, so it
  // is dropped here, after the shared connection has been closed.
  if (testsupport::UsePostgres()) {
    db::Connection cn;
    cn.Open(otherString);
    cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(other));
  }
}

// A power cut must not lose a commit that returned: WAL with a full sync at commit,
// on the catalogue and on catalogues attached to it.
TEST_F(ConnectionTest, SqliteCommitsAreSyncedToDisk) {
  if (testsupport::UsePostgres()) GTEST_SKIP() << "SQLite connection settings";
  const QString other = testsupport::UniqueCatalogueName(QStringLiteral("year"));
  QString otherString = gConnectionString;
  otherString.replace(folder->Catalogue(), other);
  {
    // Opening once is enough to create the catalogue, so that there is something to attach.
    db::Connection cn;
    cn.Open(otherString);
  }
  ASSERT_TRUE(OpenConnection());
  ASSERT_TRUE(gConnection->AttachCatalogue(other));
  constexpr int kFull = 2;
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("PRAGMA synchronous")).toInt(), kFull);
  // SQLite keeps this setting for each attached database separately, so the main catalogue's
  // answer says nothing about this one.
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("PRAGMA %1.synchronous").arg(other)).toInt(), kFull);
  CloseConnection();
}

// A station waiting for another's write on a shared file writes as soon as that one
// commits (SQLite's own wait would sleep on for up to 100 ms), and writes at all.
TEST_F(ConnectionTest, SqliteWriterWaitingForTheFileWritesRightAfterTheOtherCommits) {
  if (testsupport::UsePostgres()) GTEST_SKIP() << "SQLite's write lock";
  // Taken before the transaction starts, so the final count can be given as two more than before.
  const qint64 before = CountUsers();
  ASSERT_TRUE(OpenConnection());
  gConnection->BeginTrans();
  // This write takes the file's write lock before the other thread exists, so the waiter is
  // certain to find it taken.
  InsertUser(QStringLiteral("first"));
  // Each of these is written by one thread only, and the waiter's are read after the join, so they
  // need no lock of their own.
  qint64 committedAt = 0;
  qint64 wroteAt = 0;
  QString error;
  QElapsedTimer clock;
  clock.start();
  std::thread waiter([&] {
    // An exception that left the thread function would end the whole program, so the error is
    // carried out as text and checked after the join.
    try {
      db::Connection cn;
      cn.Open(gConnectionString);
      cn.BeginTrans();
      cn.Execute(QStringLiteral("INSERT INTO Users (Name, UserName, Password) VALUES ('second', 'second', 'x')"));
      // Noted after the insert and before the waiter's own commit, so that it marks the end of the
      // wait for the lock and leaves out the time of the commit.
      wroteAt = clock.elapsed();
      cn.CommitTrans();
      cn.Close();
    } catch (const platform::RuntimeError& e) {
      error = QString::fromUtf8(e.what());
    }
    // Called in the waiter's own thread, because a Qt database connection may only be used by the
    // thread that created it.
    db::CloseAllSessions();
  });
  // SQLite's own wait would be asleep from 228 to 328 ms.
  QThread::msleep(240);
  // The commit comes about 240 ms in, shortly after that sleep would begin. A waiter left to it
  // would wake at 328 ms, some 88 ms later, well over the 50 allowed below.
  gConnection->CommitTrans();
  // Noted when the commit has returned. The waiter may have written a moment earlier, and the
  // difference is then negative and passes.
  committedAt = clock.elapsed();
  waiter.join();
  // The shared connection is closed before the first ASSERT, so a failed wait does not leave it
  // open.
  CloseConnection();
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_LT(wroteAt - committedAt, 50) << "the waiter slept on after the commit";
  // Both rows must be there: the waiter was neither refused as busy nor did it lose its write.
  EXPECT_EQ(CountUsers(), before + 2);
}

TEST_F(ConnectionTest, FailedOpenReturnsFalseWithoutMessage) {
  const QString good = gConnectionString;
  // Here the provider is unknown, so the open fails before a server could be asked.
  gConnectionString = QStringLiteral("Provider=QNONE;Data Source=x;Initial Catalog=y;");
  EXPECT_FALSE(OpenConnection());
  if (testsupport::UsePostgres()) {
    // The provider is known this time, but nothing is expected to listen on that port, so the
    // failure comes from connecting.
    gConnectionString = QStringLiteral("Provider=QPSQL;Data Source=127.0.0.1:1/none;Initial Catalog=y;User ID=u;");
    EXPECT_FALSE(OpenConnection());
  }
  // With the right string back, the next open must succeed: a failed one may leave nothing behind
  // that blocks it.
  gConnectionString = good;
  EXPECT_TRUE(OpenConnection());
  CloseConnection();
}

TEST_F(ConnectionTest, SecondConnectionCopiesTheFirstString) {
  // Emptied first, because the test is about a second string that has not been set and is then
  // taken from the first.
  gConnectionString2.clear();
  ASSERT_TRUE(OpenSecondConnection());
  EXPECT_EQ(gConnectionString2, gConnectionString);
  EXPECT_EQ(gConnection2->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), 0);
  CloseSecondConnection();
  // The object stays in gConnection2 after the close and can still be asked for its state.
  EXPECT_EQ(gConnection2->State(), db::adStateClosed);
  // The string is a global and now holds this test's catalogue, so it is cleared again for the
  // tests that follow.
  gConnectionString2.clear();
}

// A NUL cannot be carried to either backend (Qt's PostgreSQL driver ends the EXECUTE
// text at it, SQLite's parsers stop at it): bound texts lose theirs, whether they are
// stored or looked up, and a statement whose own text holds one is refused before the
// server sees it, so a transaction around it goes on.
TEST_F(ConnectionTest, NulsLeaveBoundTextsAndRefuseAStatementHoldingOne) {
  const QChar nul(0);
  // One NUL inside and one at the end. Cutting the text at the first would leave "a", and removing
  // both leaves "ab", so the two outcomes can be told apart.
  const QString name = QStringLiteral("a") + nul + QStringLiteral("b") + nul;
  ASSERT_TRUE(OpenConnection());
  // The transaction is there for the refusals further down: an error raised by PostgreSQL itself
  // would make it refuse everything up to the rollback.
  gConnection->BeginTrans();
  gConnection->Execute(QStringLiteral("INSERT INTO Users (Name, UserName, Password) VALUES (?, ?, ?)"),
                       {name, nul + QStringLiteral("u1"), QStringLiteral("x")});
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT Name FROM Users")).toString(), QStringLiteral("ab"));
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT UserName FROM Users")).toString(), QStringLiteral("u1"));
  // The values looked up contain NULs as well and must still find the row stored without them: in
  // a comparison, inside a LIKE pattern, and as the second of two parameters.
  const struct {
    const char* sql;
    QVariantList params;
  } lookUps[] = {
      {"SELECT COUNT(*) FROM Users WHERE Name = ?", {name}},
      {"SELECT COUNT(*) FROM Users WHERE Name LIKE ? ESCAPE '!'", {QStringLiteral("%") + nul + QStringLiteral("b%")}},
      {"SELECT COUNT(*) FROM Users WHERE UserName = ? AND Name = ?", {QStringLiteral("u1"), QString(nul)+ QStringLiteral("ab")}},
  };
  for (const auto& c : lookUps) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(gConnection->Scalar(QString::fromLatin1(c.sql), c.params).toInt(), 1);
  }
  // The texts of an array travel inside one literal, so the removal has to reach them too. The
  // element asked for is the second, which held the NULs.
  if (testsupport::UsePostgres()) {
    EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT (CAST(? AS VARCHAR[]))[2]"),
                                  {db::Dialect::ArrayLiteral({QStringLiteral("x"), name})})
                  .toString(),
              QStringLiteral("ab"));
  }
  const QString inlined = QStringLiteral("SELECT COUNT(*) FROM Users WHERE Name = 'a") + nul + QStringLiteral("b'");
  // Once without parameters and once with one, for which " AND 1 = ?" adds the placeholder, so
  // that both ways of running a statement are covered.
  for (const QVariantList& params : {QVariantList{}, QVariantList{1}}) {
    try {
      gConnection->Execute(inlined + (params.isEmpty() ? QString() : QStringLiteral(" AND 1 = ?")), params);
      ADD_FAILURE() << "a statement holding a NUL must be refused";
    } catch (const platform::RuntimeError& e) {
      // The number and the text are the program's own, which shows that the refusal was raised
      // before the backend could give an error of its own.
      EXPECT_EQ(e.Err().Number, db::kUnstorableTextError);
      EXPECT_EQ(e.Err().Description, db::kUnstorableText);
      EXPECT_FALSE(e.Err().Source.contains(QLatin1String("SELECT"))) << "no statement text for the box";
    }
  }
  // This commit and the count after it work only if neither refused statement reached the server
  // and broke the transaction.
  gConnection->CommitTrans();
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt(), 1) << "the transaction went on";
  CloseConnection();
}

// Schemas of the server and SQL key words name no catalogue: the connection string,
// the catalogue look-ups, the gift-card catalogue and the start-up check of Provider.txt
// and Year/Year refuse them; the start-up check says so in a box and in ErrorLog.txt,
// naming the setting.
TEST_F(ConnectionTest, ReservedCatalogueNamesAreRefusedNamingTheSetting) {
  // Mixed case such as "PUBLIC" and "Pg_Temp_3" is included because the rule must not depend on
  // it. "Pg_Temp_3" also shows that names beginning with "pg_" are refused without being listed
  // one by one.
  const QStringList reserved = {"public", "PUBLIC", "information_schema", "pg_catalog", "Pg_Temp_3", "pg_toast",
                                "select", "Table", "user", "order", "main", "temp", "left", "index"};
  // Near misses that must stay usable: "pg" and "pgdata" lack the underscore of the prefix, while
  // "publicity", "selection" and "users" merely begin with a reserved word.
  const QStringList allowed = {"Dovrin1403", "publicity", "pg", "pgdata", "selection", "users", "orders", "_main"};
  ASSERT_TRUE(OpenConnection());
  for (const QString& name : reserved) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(db::IsReservedCatalogueName(name));
    EXPECT_FALSE(db::IsPlainCatalogueName(name));
    EXPECT_FALSE(gConnection->CatalogueExists(name));
    EXPECT_FALSE(gConnection->AttachCatalogue(name));
    QString string = gConnectionString;
    string.replace(folder->Catalogue(), name);
    try {
      // Only the parsing is asked, with no connection opened, so the refusal comes before any
      // server or file is touched.
      db::ConnectionInfo::Parse(string);
      ADD_FAILURE() << "the connection string must be refused";
    } catch (const platform::RuntimeError& e) {
      // The text is compared with the one built for the setting "Initial Catalog", so the message
      // names the setting the user has to change.
      EXPECT_EQ(e.Err().Description, db::CatalogueNameRefusal(name, QStringLiteral("Initial Catalog")));
    }
  }
  for (const QString& name : allowed) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(db::IsPlainCatalogueName(name));
    EXPECT_TRUE(db::CatalogueNameRefusal(name, QStringLiteral("Year/Year")).isEmpty());
  }
  try {
    // This name comes from another setting, and the error must name that one and not the
    // connection string.
    sale::CentralCardTables(QStringLiteral("information_schema"));
    ADD_FAILURE() << "the gift-card catalogue must be refused";
  } catch (const platform::RuntimeError& e) {
    EXPECT_TRUE(e.Err().Description.contains(QLatin1String("LinkedServer/Database"))) << e.Err().Description.toStdString();
  }
  CloseConnection();

  struct Case {
    QString fileCatalogue;
    QString year;
    QString setting;  // empty: allowed
  };
  // Both sources of a name are tried: the file's catalogue with no year set, and a year that
  // replaces it. In the refused cases just one of them is wrong, so the setting named in the box
  // can be checked.
  const Case cases[] = {
      {folder->Catalogue(), QString(), QString()},
      {folder->Catalogue(), QStringLiteral("Dovrin1404"), QString()},
      {QStringLiteral("public"), QString(), QStringLiteral("Provider.txt (Initial Catalog)")},
      {QStringLiteral("information_schema"), QString(), QStringLiteral("Provider.txt (Initial Catalog)")},
      {folder->Catalogue(), QStringLiteral("pg_catalog"), QStringLiteral("Year/Year")},
      {folder->Catalogue(), QStringLiteral("select"), QStringLiteral("Year/Year")},
  };
  const QStringList own = testsupport::ProviderValues(folder->Catalogue(), folder->DataFolder());
  for (const Case& c : cases) {
    SCOPED_TRACE((c.fileCatalogue + u' ' + c.year).toStdString());
    // Each case starts from a copy of the fixture's values, so the name put in by one case does
    // not carry over into the next.
    QStringList values = own;
    for (QString& value : values) value.replace(folder->Catalogue(), c.fileCatalogue);
    folder->WriteProvider(values);
    gYearDatabase = c.year;
    // The box count and the log are noted before the check, so that only what this case adds is
    // judged. Both keep growing over the loop.
    const qsizetype boxesBefore = boxes->Count();
    const QString logBefore = folder->ErrorLog();
    EXPECT_EQ(CatalogueNamesAllowed(), c.setting.isEmpty());
    if (c.setting.isEmpty()) {
      // An allowed name must pass without a box, and nothing more is asked of it.
      EXPECT_EQ(boxes->Count(), boxesBefore);
      continue;
    }
    // Asserted, because the next line reads the last prompt and would otherwise see an older one
    // or none.
    ASSERT_EQ(boxes->Count(), boxesBefore + 1);
    EXPECT_TRUE(boxes->Prompts().last().contains(c.setting));
    const QString logged = folder->ErrorLog().mid(logBefore.size());
    EXPECT_TRUE(logged.contains(c.setting)) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QLatin1String("RoutineName : LoadPrimary")));
  }
  // The file and the year setting are put back, since the loop left both on a refused case or a
  // changed one.
  folder->WriteProvider(own);
  gYearDatabase.clear();
}

// A catalogue name is the plain name and nothing after it: a line end (which "$" of a
// pattern lets through), a blank or any other character makes it no catalogue name
// for the look-ups, the attachment and the settings' check.
TEST_F(ConnectionTest, ACatalogueNameIsThePlainNameAndNothingAfterIt) {
  const QString own = folder->Catalogue();
  // The limit is 63 characters: "D" with 62 nines is allowed, with 63 it is not. A valid name of
  // 63 with a line feed after it has to be refused as well, so a pattern that passes over the line
  // end would be found out.
  const struct {
    const char* what;
    QString name;
    bool plain;
  } cases[] = {
      {"the shop's catalogue", own, true},
      {"63 characters", QStringLiteral("D") + QString(62, u'9'), true},
      {"a leading underscore", QStringLiteral("_Dovrin1403"), true},
      {"a final line feed", own + u'\n', false},
      {"a final CR LF", own + QStringLiteral("\r\n"), false},
      {"a leading line feed", u'\n' + own, false},
      {"a line feed inside", QStringLiteral("Dovrin\n1403"), false},
      {"a final tab", own + u'\t', false},
      {"a final blank", own + u' ', false},
      {"a NUL at the end", own + QChar(0), false},
      {"64 characters", QStringLiteral("D") + QString(63, u'9'), false},
      {"64 characters, the last a line feed", QStringLiteral("D") + QString(62, u'9') + u'\n', false},
      {"a leading digit", QStringLiteral("1403Dovrin"), false},
      {"a hyphen", QStringLiteral("Dovrin-1403"), false},
      {"Persian letters", QStringLiteral("دوورين"), false},
      {"empty", QString(), false},
  };
  ASSERT_TRUE(OpenConnection());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(db::IsPlainCatalogueName(c.name), c.plain);
    // The refusal text is empty exactly when the name is plain, so the two checks cannot disagree.
    EXPECT_EQ(db::CatalogueNameRefusal(c.name, QStringLiteral("Year/Year")).isEmpty(), c.plain);
    // The plain names need not exist as catalogues, so they are not looked up. The fixture's own
    // is, after the loop.
    if (c.plain) continue;
    EXPECT_FALSE(gConnection->CatalogueExists(c.name));
    EXPECT_FALSE(gConnection->AttachCatalogue(c.name));
  }
  // A look-up that always answered false would pass the loop, so a catalogue that does exist must
  // be found.
  EXPECT_TRUE(gConnection->CatalogueExists(own));
  CloseConnection();
}

// A catalogue that a later version of the program made, or data of another program,
// is not opened, and nothing in it changes; the connection box says why.
TEST_F(ConnectionTest, CataloguesOfALaterVersionOrOfAnotherProgramAreRefusedUnchanged) {
  const QString good = gConnectionString;
  const bool pg = testsupport::UsePostgres();
  // A catalogue of this version, made on first use, to look at the others from.
  const QString freshName = testsupport::UniqueCatalogueName(QStringLiteral("fresh"));
  // The catalogues under test cannot be opened to see what is in them, since the open is what gets
  // refused. This one gives a working connection beside them.
  QString fresh = good;
  fresh.replace(folder->Catalogue(), freshName);
  // What the catalogue holds: SQLite its file's bytes, PostgreSQL its tables and versions.
  auto contents = [&](const QString& catalogue) -> QByteArray {
    if (!pg) {
      QFile file(QDir(folder->DataFolder()).filePath(catalogue + QStringLiteral(".db")));
      // A file that cannot be opened gives a fixed word, so one that vanished between two readings
      // would show as a change.
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }
    db::Connection cn;
    // Opened on the catalogue of this version. The other schema is then read by qualified name,
    // without the check that would refuse it.
    cn.Open(fresh);
    QByteArray out = cn.Scalar(QStringLiteral("SELECT string_agg(table_name, ',' ORDER BY table_name) FROM "
                                              "information_schema.tables WHERE table_schema = ?"),
                               {catalogue.toLower()})
                         .toString()
                         .toUtf8();
    // The versions are added only where the table exists, as the query would fail on the other
    // program's schema.
    if (out.contains("schemaversion"))
      out += cn.Scalar(QStringLiteral("SELECT string_agg(CAST(Version AS TEXT), ',' ORDER BY Version) FROM %1.SchemaVersion")
                           .arg(catalogue))
                 .toString()
                 .toUtf8();
    return out;
  };

  // A later version: its last step is one this program does not know.
  ASSERT_TRUE(OpenConnection());
  // A version far above those known is enough. The tables remain as they are, so the refusal can
  // come only from this number.
  gConnection->Execute(QStringLiteral("INSERT INTO SchemaVersion (Version) VALUES (9999)"));
  CloseConnection();
  const QString foreign = testsupport::UniqueCatalogueName(QStringLiteral("other"));
  const QString broken = testsupport::UniqueCatalogueName(QStringLiteral("broken"));
  {
    // Another program's data: a table of its own and no SchemaVersion.
    db::Connection cn;
    // On SQLite this open still matters: it creates the fresh catalogue, which the last check of
    // the test reads.
    cn.Open(fresh);
    if (pg) {
      cn.Execute(QStringLiteral("CREATE SCHEMA %1").arg(foreign));
      cn.Execute(QStringLiteral("CREATE TABLE %1.Foo (A INTEGER)").arg(foreign));
      cn.Execute(QStringLiteral("INSERT INTO %1.Foo (A) VALUES (1)").arg(foreign));
    }
  }
  if (!pg) {
    // The file is made with Qt alone, because opening it through db::Connection would turn it into
    // a catalogue of this program.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
    other.setDatabaseName(QDir(folder->DataFolder()).filePath(foreign + QStringLiteral(".db")));
    ASSERT_TRUE(other.open());
    QSqlQuery(other).exec(QStringLiteral("CREATE TABLE Foo (A INTEGER)"));
    QSqlQuery(other).exec(QStringLiteral("INSERT INTO Foo (A) VALUES (1)"));
    other.close();
    // Qt wants no handle left on a connection when it is removed, so the variable is emptied
    // first. The queries above were temporaries and are gone already.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    QFile garbage(QDir(folder->DataFolder()).filePath(broken + QStringLiteral(".db")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 bytes of "x" lack the header of an SQLite file, so this is no database at all. The file
    // is closed at the end of the block, before it is read.
    garbage.write(QByteArray(4096, 'x'));
  }
  // An open session has already passed the schema check and could be used again without it. With
  // the sessions ended, the opens below have to check anew.
  db::CloseAllSessions();

  struct Case {
    QString catalogue;
    int number;
    QString said;
  };
  // The later version has its own number and message, while foreign data and a broken file share
  // one, since neither is a catalogue of this program.
  QList<Case> cases = {
      {folder->Catalogue(), db::Schema::kLaterVersion, QStringLiteral("با نسخه جديدتري از برنامه ساخته شده است")},
      {foreign, db::Schema::kNotACatalogue, QStringLiteral("مربوط به اين برنامه نمي باشد")},
  };
  if (!pg) cases.append({broken, db::Schema::kNotACatalogue, QStringLiteral("مربوط به اين برنامه نمي باشد")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.catalogue.toStdString());
    const QByteArray before = contents(c.catalogue);
    QString string = good;
    string.replace(folder->Catalogue(), c.catalogue);
    // Reading the contents may have opened a session, so it is ended before the open that is to be
    // refused.
    db::CloseAllSessions();
    try {
      db::Connection cn;
      cn.Open(string);
      ADD_FAILURE() << "the catalogue must be refused";
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.Err().Number, c.number);
      EXPECT_TRUE(e.Err().Description.contains(c.said)) << e.Err().Description.toStdString();
    }
    // The same refusal by the program's usual way: OpenConnection gives only false, and
    // ShowConnectionError afterwards must still know the reason.
    gConnectionString = string;
    EXPECT_FALSE(OpenConnection());
    ShowConnectionError();
    ASSERT_GE(boxes->Count(), 1);
    EXPECT_TRUE(boxes->Prompts().last().contains(c.said)) << boxes->Prompts().last().toStdString();
    // The good string is put back before the contents are compared, so the next case begins from
    // it.
    gConnectionString = good;
    // On SQLite, closing the last connection also brings the write-ahead log into the file, so the
    // bytes read next hold whatever was written.
    db::CloseAllSessions();
    EXPECT_EQ(contents(c.catalogue), before) << "the catalogue was changed";
  }
  db::Connection cn;
  cn.Open(fresh);
  // The fresh catalogue must still open and be at the newest version, so the refusals did not
  // spoil a good one.
  EXPECT_EQ(cn.Scalar(QStringLiteral("SELECT MAX(Version) FROM SchemaVersion")).toInt(), db::Schema::LatestVersion());
  if (pg) {
    // The fixture's catalogue back to this version, so that the fixture can drop it.
    cn.Execute(QStringLiteral("DELETE FROM %1.SchemaVersion WHERE Version = 9999").arg(folder->Catalogue()));
    cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(foreign));
    // Dropped last, because this connection was opened on it and the statements before still
    // needed that connection.
    cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(freshName));
  }
  cn.Close();
  // No session may remain on a catalogue that has just been dropped, or a later open could be
  // given it.
  db::CloseAllSessions();
}

}  // namespace

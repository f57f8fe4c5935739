// The goods exchange window driven as a user would: the centre sends its catalogue
// into the exchange file, a branch receives it (new goods with a zero stock row and
// a price history entry, existing goods changed after one question), the legacy
// Access file is read through mdb-export, and failures leave file and catalogue as
// they were.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "branchreceive/ExchangeFile.h"
#include "branchreceive/frmTransfer.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "database/StoredValues.h"
#include "support/TestSupport.h"

using namespace MainModule;
using branchreceive::ExchangeRow;

namespace {

const QString kNoPath = QStringLiteral("لطفا مسير را وارد نماييد");
const QString kWrongPath = QStringLiteral("مسير صحيح انتخاب نشده است");
const QString kSent = QStringLiteral("عمليات با موفقيت انجام شد");
const QString kReceived = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");
const QString kCannotRead = QStringLiteral("فايل انتقال قابل خواندن نمي باشد ، فايل را بررسي نمائيد!");
// The refusal of one field, as the clerk reads it: the row and the column's caption.
QString RefusedField(int row, const QString& caption) {
  return QStringLiteral("رديف %1 فايل انتقال در ستون %2 نامعتبر مي باشد ، فايل را بررسي نمائيد!").arg(row).arg(caption);
}
QString Overwrite(int count) {
  return QStringLiteral("نام و قيمت %1 کالاي موجود با اطلاعات فايل جايگزين مي شود ، آيا ادامه مي دهيد ؟").arg(count);
}

class TransferTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gUserID = 21;
    path = folder->FilePath(QStringLiteral("dbTransfer.db"));
    window = std::make_unique<frmTransfer>();
    window->show();
  }
  void TearDown() override {
    window.reset();
    if (!oldPath.isNull()) qputenv("PATH", oldPath);
    DatabaseTest::TearDown();
  }

  void Exec(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }
  void Good(const QString& ean, const QString& name, double cost, double cost2 = 0, const QString& specCode = {}) {
    Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, Spec_Code, Unit) VALUES (?, ?, ?, ?, ?, 500)"),
         {ean, name, cost, cost2, specCode});
  }
  void Run(QPushButton* button, const QString& target) {
    window->txtPath->setText(target);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The rows of an exchange file of ours, as stored.
  QStringList FileRows(const QString& file) {
    QStringList rows;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
      db.setDatabaseName(file);
      EXPECT_TRUE(db.open());
      QSqlQuery query(db);
      EXPECT_TRUE(query.exec(QStringLiteral("SELECT Ean_Code, Name, cost, Spec_Code, Cost2 FROM TransferTemp ORDER BY rowid")));
      while (query.next()) {
        QStringList fields;
        for (int i = 0; i < 5; ++i) fields << query.value(i).toString();
        rows << fields.join(u'|');
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return rows;
  }
  // A stand-in for mdbtools' mdb-export that prints csv (or fails with the text).
  void FakeExporter(const QByteArray& csv, bool fails = false) {
    ASSERT_TRUE(bin.isValid());
    const QString data = bin.filePath(QStringLiteral("table.csv"));
    QFile out(data);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(csv);
    out.close();
    QFile script(bin.filePath(QStringLiteral("mdb-export")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(fails ? QByteArray("#!/bin/sh\necho 'File not in mdb format' >&2\nexit 1\n")
                       : "#!/bin/sh\n[ \"$2\" = TransferTemp ] || exit 3\ncat '" + QFile::encodeName(data) + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (oldPath.isNull()) oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + oldPath);
  }

  // Both forms of a file (ours with the rows, the legacy one as mdb-export prints csv)
  // are refused by their readers with the reason, and by the window, which gives the
  // reader's reason and then its own box naming the row and the column in Persian;
  // the catalogue keeps its one good.
  void ExpectRefused(const QList<ExchangeRow>& rows, const QByteArray& csv, const QString& expected,
                     const QString& told) {
    const QString legacy = folder->FilePath(QStringLiteral("dbTransfer.mdb"));
    if (!QFile::exists(legacy)) {
      QFile placeholder(legacy);
      ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
    }
    QString error;
    ASSERT_TRUE(branchreceive::WriteExchangeFile(path, rows, {}, error)) << error.toStdString();
    QList<ExchangeRow> read;
    EXPECT_FALSE(branchreceive::ReadExchangeFile(path, read, error));
    EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
    EXPECT_TRUE(read.isEmpty());
    EXPECT_FALSE(branchreceive::ParseExportedTable(csv, read, error));
    EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
    EXPECT_TRUE(read.isEmpty());
    for (const QString& file : {path, legacy}) {
      FakeExporter(csv);
      boxes->Clear();
      Run(window->cmdReceive, file);
      ASSERT_EQ(boxes->Count(), 2) << boxes->Prompts().join(u'|').toStdString();
      EXPECT_TRUE(boxes->Prompts().first().contains(expected)) << boxes->Prompts().first().toStdString();
      EXPECT_EQ(boxes->Prompts().last(), told);
    }
    EXPECT_EQ(Count("Goods"), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Goods WHERE EAN_Code = '111'")).toString(), QStringLiteral("old"));
  }

  QString path;
  QByteArray oldPath;
  QTemporaryDir bin;
  std::unique_ptr<frmTransfer> window;
};

TEST_F(TransferTest, TheCentresCatalogueReachesAFreshBranchCatalogue) {
  Good(QStringLiteral("111"), QStringLiteral("چاي"), 1500, 1400, QStringLiteral("S1"));
  Good(QStringLiteral("222"), QStringLiteral("قند"), 900);
  Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name) VALUES ('333', NULL)"));
  Run(window->cmdSend, path);
  EXPECT_EQ(boxes->Prompts(), QStringList{kSent});
  EXPECT_EQ(FileRows(path), (QStringList{"111|چاي|1500|S1|1400", "222|قند|900||0", "333||0||0"}));
  EXPECT_EQ(window->lblTotal->text(), QStringLiteral("3"));
  EXPECT_EQ(window->prgLoad->value(), 3);

  // The branch: a catalogue without these goods.
  for (const char* table : {"Goods", "Stock", "Price_History"}) Exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
  boxes->Clear();
  Run(window->cmdReceive, path);
  EXPECT_EQ(boxes->Prompts(), QStringList{kReceived}) << "new goods only: no question";
  EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("توجه!")});
  EXPECT_EQ(Count("Goods"), 3);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name || '|' || Spec_Code FROM Goods WHERE EAN_Code = '111'")).toString(),
            QStringLiteral("چاي|S1"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Cost2 FROM Goods WHERE EAN_Code = '111'")).toDouble(), 1400);
  EXPECT_EQ(Count("Stock"), 3);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT SUM(Import) + SUM(Export) + SUM(Stock) FROM Stock")).toDouble(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Price FROM Price_History WHERE EAN_CODE = '222'")).toDouble(), 900);
  EXPECT_EQ(Count("Price_History"), 2) << "no entry for a price of 0";
  EXPECT_EQ(window->lblRecordNo->text(), QStringLiteral("3"));
  EXPECT_FALSE(window->Running());
}

TEST_F(TransferTest, ExistingGoodsAreChangedOnlyAfterOneQuestion) {
  Good(QStringLiteral("111"), QStringLiteral("old"), 100, 90, QStringLiteral("S"));
  Exec(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('111', 5, 1, 4)"));
  Exec(QStringLiteral("INSERT INTO Price_History (EAN_CODE, Price) VALUES ('111', 100)"));
  Good(QStringLiteral("444"), QStringLiteral("same"), 7);
  QList<ExchangeRow> rows = {{QStringLiteral(" 111 "), QStringLiteral("new"), 100, QStringLiteral("T"), 95},
                             {QStringLiteral("555"), QStringLiteral("تازه's"), 20, {}, 0},
                             {QStringLiteral("555"), QStringLiteral("again"), 30, {}, 0},
                             {QStringLiteral("444"), QStringLiteral("same"), 7, {}, 0}};
  QString error;
  ASSERT_TRUE(branchreceive::WriteExchangeFile(path, rows, {}, error)) << error.toStdString();

  // No: nothing changes.
  boxes->Answer(MessageBox::vbNo);
  Run(window->cmdReceive, path);
  EXPECT_EQ(boxes->Prompts(), QStringList{Overwrite(1)});
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Goods WHERE EAN_Code = '111'")).toString(), QStringLiteral("old"));
  EXPECT_EQ(Count("Goods"), 2);

  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  Run(window->cmdReceive, path);
  EXPECT_EQ(boxes->Prompts(), (QStringList{Overwrite(1), kReceived}));
  ASSERT_TRUE(OpenConnection());
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT Name, Cost, Cost2, Spec_Code, Unit FROM Goods WHERE EAN_Code = '111'"));
  EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("new"));
  EXPECT_EQ(rs->Double(QStringLiteral("Cost2")), 95);
  EXPECT_EQ(rs->Text(QStringLiteral("Spec_Code")), QStringLiteral("T"));
  EXPECT_EQ(rs->Long(QStringLiteral("Unit")), 500) << "its other columns stay";
  CloseConnection();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode = '111'")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = '111'")).toDouble(), 4);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Price_History WHERE EAN_CODE = '111'")).toInt(), 1)
      << "the same price adds no entry";
  // A barcode twice in the file: added by the first row, changed by the second; quotes go.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = '555'")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Goods WHERE EAN_Code = '555'")).toString(), QStringLiteral("again"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode = '555'")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Price_History WHERE EAN_CODE = '555'")).toInt(), 2);

  // Received again: only 555 differs from a row of the file (its first one).
  boxes->Clear();
  boxes->Answer(MessageBox::vbNo);
  Run(window->cmdReceive, path);
  EXPECT_EQ(boxes->Prompts(), QStringList{Overwrite(1)});
}

// A spec code the file leaves missing, empty or blank is received as the empty text,
// from our file and from the legacy one alike.
TEST_F(TransferTest, AMissingSpecCodeIsReceivedAsTheEmptyText) {
  Good(QStringLiteral("444"), QStringLiteral("old"), 10, 0, QStringLiteral("S"));
  const QList<ExchangeRow> rows = {{QStringLiteral("111"), QStringLiteral("a"), 10, {}, 0},
                                   {QStringLiteral("222"), QStringLiteral("b"), 10, QStringLiteral(""), 0},
                                   {QStringLiteral("333"), QStringLiteral("c"), 10, QStringLiteral("  "), 0},
                                   {QStringLiteral("444"), QStringLiteral("new"), 10, {}, 0}};
  QString error;
  ASSERT_TRUE(branchreceive::WriteExchangeFile(path, rows, {}, error)) << error.toStdString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nulls"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("UPDATE TransferTemp SET Spec_Code = NULL WHERE Ean_Code IN ('111', '444')")));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("nulls"));
  boxes->Answer(MessageBox::vbYes);
  Run(window->cmdReceive, path);
  EXPECT_EQ(boxes->Prompts().last(), kReceived);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Spec_Code IS NULL")).toInt(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Spec_Code = ''")).toInt(), 4);

  FakeExporter("Ean_Code,Name,cost,Spec_Code,Cost2\n\"555\",\"e\",1.0000,,0.0000\n");
  const QString legacy = folder->FilePath(QStringLiteral("dbTransfer.mdb"));
  QFile placeholder(legacy);
  ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
  placeholder.close();
  boxes->Clear();
  Run(window->cmdReceive, legacy);
  EXPECT_EQ(boxes->Prompts(), QStringList{kReceived});
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Spec_Code IS NULL")).toInt(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Spec_Code = ''")).toInt(), 5);
}

TEST_F(TransferTest, ThePathIsCheckedFirst) {
  const QString folderPath = folder->Path();
  struct Case {
    const char* what;
    QString path;
    bool sending;
    QString message;
  };
  const QList<Case> cases = {
      {"empty", QString(), true, kNoPath},
      {"blanks", QStringLiteral("   "), false, kWrongPath},
      {"another name", folderPath + QStringLiteral("/dbTransfer2.db"), true, kWrongPath},
      {"the legacy file is never written", folderPath + QStringLiteral("/dbTransfer.mdb"), true, kWrongPath},
      {"any letter case, blanks after", folderPath + QStringLiteral("/DBTRANSFER.DB  "), true, kSent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes->Clear();
    Run(c.sending ? window->cmdSend : window->cmdReceive, c.path);
    EXPECT_EQ(boxes->Prompts(), QStringList{c.message});
  }
}

TEST_F(TransferTest, AFailedSendLeavesTheEarlierFileAndAFailedReadChangesNothing) {
  Good(QStringLiteral("111"), QStringLiteral("چاي"), 10);
  Run(window->cmdSend, path);
  const QStringList before = FileRows(path);
  ASSERT_EQ(before.size(), 1);
  Good(QStringLiteral("222"), QStringLiteral("قند"), 20);
  boxes->Clear();
  const QString good = gConnectionString;
  gConnectionString = QStringLiteral("Provider=QPSQL;Data Source=127.0.0.1:1/none;Initial Catalog=x;User ID=x;Password=x;");
  Run(window->cmdSend, path);
  gConnectionString = good;
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")});
  EXPECT_EQ(FileRows(path), before) << "the file is not emptied before the catalogue is read";
  EXPECT_TRUE(window->cmdSend->isEnabled());

  // A file that is not ours, or missing: refused, nothing changed.
  boxes->Clear();
  QFile junk(folder->FilePath(QStringLiteral("x/dbTransfer.db")));
  ASSERT_TRUE(QDir().mkpath(folder->FilePath(QStringLiteral("x"))));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a database at all, not at all, not at all");
  junk.close();
  for (const QString& target : {junk.fileName(), folder->FilePath(QStringLiteral("none/dbTransfer.db"))}) {
    boxes->Clear();
    Run(window->cmdReceive, target);
    ASSERT_EQ(boxes->Count(), 2) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_EQ(boxes->Prompts().last(), kCannotRead);
  }
  EXPECT_EQ(Count("Goods"), 2);
}

TEST_F(TransferTest, TheActionsAreDisabledWhileOneRuns) {
  for (int i = 0; i < 5; ++i) Good(QString::number(100 + i), QStringLiteral("کالا"), 10 + i);
  bool sendEnabled = true, closed = false;
  QTimer::singleShot(0, window.get(), [&] {
    sendEnabled = window->cmdSend->isEnabled() || window->cmdReceive->isEnabled() || window->cmdPath->isEnabled();
    window->reject();
    closed = !window->isVisible();
  });
  Run(window->cmdSend, path);
  EXPECT_FALSE(sendEnabled);
  EXPECT_FALSE(closed) << "the window stays while it runs";
  EXPECT_TRUE(window->cmdSend->isEnabled());
  EXPECT_EQ(boxes->Prompts(), QStringList{kSent});
}

TEST_F(TransferTest, TheLegacyAccessFileIsReadThroughMdbExport) {
  // mdb-export writes a header line, quotes text and doubles quotes inside it.
  FakeExporter(
      "Ean_Code,Name,cost,Spec_Code,Cost2\n"
      "\"111\",\"Tea, \"\"green\"\"\",1500.0000,\"S1\",1400.0000\n"
      "\"222\",\"O'Neil\",900.0000,,0.0000\n"
      "\n");
  const QString legacy = folder->FilePath(QStringLiteral("dbTransfer.mdb"));
  QFile placeholder(legacy);
  ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
  placeholder.close();
  Run(window->cmdReceive, legacy);
  EXPECT_EQ(boxes->Prompts(), QStringList{kReceived});
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Goods WHERE EAN_Code = '111'")).toString(),
            QStringLiteral("Tea, \"green\""));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Cost FROM Goods WHERE EAN_Code = '111'")).toDouble(), 1500);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Goods WHERE EAN_Code = '222'")).toString(), QStringLiteral("ONeil"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Spec_Code FROM Goods WHERE EAN_Code = '222'")).toString(), QString());
  EXPECT_EQ(Count("Stock"), 2);

  // A file mdb-export cannot read, or a table without the columns, changes nothing.
  for (const auto& [csv, fails] : {std::pair<QByteArray, bool>{"", true}, {"Barcode,Title\n\"9\",\"x\"\n", false}}) {
    boxes->Clear();
    FakeExporter(csv, fails);
    Run(window->cmdReceive, legacy);
    EXPECT_EQ(boxes->Prompts().last(), kCannotRead);
    EXPECT_EQ(Count("Goods"), 2);
  }
}

// Text values cross the file with every character they had: a leading U+FEFF too. A
// leading U+FFFE (a catalogue on PostgreSQL may hold one from before the outside-text
// rule took it out) is not taken for a byte-order mark that swaps the rest: it is
// dropped by the rule on the way in, and the rest arrives as it was.
TEST_F(TransferTest, ALeadingByteOrderMarkCrossesOurFile) {
  const QString mark(QChar(0xFEFF));
  const QString swapped(QChar(0xFFFE));
  const QList<ExchangeRow> sent = {{mark + QStringLiteral("111"), mark + QStringLiteral("چاي"), 10, mark + QStringLiteral("S"), 9},
                                   {QStringLiteral("222"), QStringLiteral("a") + mark, 20, QString(), 0},
                                   {swapped + QStringLiteral("333"), swapped + QStringLiteral("نان"), 30,
                                    swapped + QStringLiteral("T"), 0}};
  const QList<ExchangeRow> received = {sent[0], sent[1], {QStringLiteral("333"), QStringLiteral("نان"), 30, QStringLiteral("T"), 0}};
  QString error;
  ASSERT_TRUE(branchreceive::WriteExchangeFile(path, sent, {}, error)) << error.toStdString();
  QList<ExchangeRow> read;
  ASSERT_TRUE(branchreceive::ReadExchangeFile(path, read, error)) << error.toStdString();
  ASSERT_EQ(read.size(), received.size());
  for (qsizetype i = 0; i < received.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read[i].ean, received[i].ean);
    EXPECT_EQ(read[i].name, received[i].name);
    EXPECT_EQ(read[i].specCode, received[i].specCode);
    EXPECT_EQ(read[i].cost, received[i].cost);
  }
}

// A NUL in a text is refused by the reader with the row it stands in, in both forms of
// the file, before the catalogue is asked anything.
TEST_F(TransferTest, ATextWithANulIsRefusedWithItsRow) {
  Good(QStringLiteral("111"), QStringLiteral("old"), 1);
  const QString nul(QChar(0));
  const struct {
    const char* what;
    ExchangeRow bad;
    const char* column;
    QString caption;
  } cases[] = {
      {"in a barcode", {QStringLiteral("11") + nul + QStringLiteral("1"), QStringLiteral("x"), 5, QString(), 0}, "Ean_Code",
       QStringLiteral("بارکد")},
      {"in a name", {QStringLiteral("333"), nul, 5, QString(), 0}, "Name", QStringLiteral("نام")},
      {"in an equivalent code", {QStringLiteral("444"), QStringLiteral("y"), 5, QStringLiteral("S") + nul, 0}, "Spec_Code",
       QStringLiteral("کد معادل")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto quoted = [](const QString& text) { return "\"" + text.toUtf8() + "\""; };
    QByteArray csv = "Ean_Code,Name,cost,Spec_Code,Cost2\n\"111\",\"new\",2,,0\n";
    csv += quoted(c.bad.ean) + "," + quoted(c.bad.name) + ",5," + quoted(c.bad.specCode) + ",0\n";
    ExpectRefused({{QStringLiteral("111"), QStringLiteral("new"), 2, QString(), 0}, c.bad}, csv,
                  QStringLiteral("Row 2 of TransferTemp holds a NUL character in ") + QLatin1String(c.column),
                  RefusedField(2, c.caption));
  }
}

// A text of n units that does not compress: CJK characters, 3 bytes each in UTF-8, in
// no order a compressor finds.
QString Incompressible(qsizetype n, quint32 seed) {
  QString text;
  for (qsizetype i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += QChar(static_cast<char16_t>(0x4E00 + (seed >> 16) % 0x5000));
  }
  return text;
}

// Each field of a good is bounded to what its column stores on both backends: texts
// of indexed columns to db::kIndexedTextLimit units (a PostgreSQL index entry holds
// 2704 bytes, and a good's name and barcode share one), prices to db::kAmountLimit. A
// file with a field beyond is refused whole with its row and column, in both forms;
// one at the limits is received the same on both.
TEST_F(TransferTest, AFieldBeyondItsColumnIsRefusedWithItsRow) {
  Good(QStringLiteral("111"), QStringLiteral("old"), 1);
  const qsizetype limit = db::kIndexedTextLimit;
  const struct {
    const char* what;
    ExchangeRow bad;
    QString reason;
    QString caption;
  } cases[] = {
      {"a barcode", {Incompressible(limit + 1, 1), QStringLiteral("x"), 5, QString(), 0},
       QStringLiteral("holds 401 characters in Ean_Code"), QStringLiteral("بارکد")},
      {"a name of 5,000 characters", {QStringLiteral("333"), Incompressible(5000, 2), 5, QString(), 0},
       QStringLiteral("holds 5000 characters in Name"), QStringLiteral("نام")},
      {"an equivalent code", {QStringLiteral("444"), QStringLiteral("y"), 5, Incompressible(limit + 1, 3), 0},
       QStringLiteral("holds 401 characters in Spec_Code"), QStringLiteral("کد معادل")},
      {"a price of 10^15", {QStringLiteral("555"), QStringLiteral("z"), 1e15, QString(), 0},
       QStringLiteral("holds 1000000000000000 in cost"), QStringLiteral("قيمت فروش")},
      {"a wholesale price of -10^15", {QStringLiteral("666"), QStringLiteral("w"), 5, QString(), -1e15},
       QStringLiteral("holds -1000000000000000 in Cost2"), QStringLiteral("قيمت فروش عمده")},
  };
  const auto quoted = [](const QString& text) { return "\"" + text.toUtf8() + "\""; };
  const auto csvRow = [&](const ExchangeRow& row) {
    return quoted(row.ean) + "," + quoted(row.name) + "," + QByteArray::number(row.cost, 'f', 4) + "," +
           quoted(row.specCode) + "," + QByteArray::number(row.cost2, 'f', 4) + "\n";
  };
  const QByteArray header = "Ean_Code,Name,cost,Spec_Code,Cost2\n";
  const ExchangeRow first{QStringLiteral("111"), QStringLiteral("new"), 2, QString(), 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefused({first, c.bad}, header + csvRow(first) + csvRow(c.bad), QStringLiteral("Row 2 of TransferTemp ") + c.reason,
                  RefusedField(2, c.caption));
  }

  // At the limits: two goods whose barcode, name and equivalent code take all the units
  // (the name and barcode's index entry 2400 bytes), the largest prices.
  const QList<ExchangeRow> atLimits = {
      {Incompressible(limit, 4), Incompressible(limit, 5), 999999999999999.0, Incompressible(limit, 6), -999999999999999.0},
      {Incompressible(limit, 7), Incompressible(limit, 8), 0.0001, Incompressible(limit, 9), 123456789012.3456},
  };
  for (const QString& file : {path, folder->FilePath(QStringLiteral("dbTransfer.mdb"))}) {
    SCOPED_TRACE(file.toStdString());
    Exec(QStringLiteral("DELETE FROM Goods WHERE EAN_Code <> '111'"));
    Exec(QStringLiteral("DELETE FROM Stock"));
    Exec(QStringLiteral("DELETE FROM Price_History"));
    QString error;
    ASSERT_TRUE(branchreceive::WriteExchangeFile(path, atLimits, {}, error)) << error.toStdString();
    FakeExporter(header + csvRow(atLimits.at(0)) + csvRow(atLimits.at(1)));
    boxes->Clear();
    Run(window->cmdReceive, file);
    ASSERT_EQ(boxes->Prompts(), QStringList{kReceived});
    for (const ExchangeRow& row : atLimits) {
      EXPECT_EQ(Count(QStringLiteral("Goods WHERE EAN_Code = ? AND Name = ? AND Spec_Code = ? AND Cost = ? AND Cost2 = ?"),
                      {row.ean, row.name, row.specCode, row.cost, row.cost2}),
                1);
      EXPECT_EQ(Count(QStringLiteral("Stock WHERE Barcode = ?"), {row.ean}), 1);
    }
  }
}

// Every text of a row is taken as the outside-text rule leaves it, from both forms of
// the file: the noncharacters U+FFFE and U+FFFF, which one backend would store as given
// and the other give back as U+FFFD (a leading U+FFFE even with its bytes swapped), go
// from barcodes, names and equivalent codes alike, so both backends store the same
// good; what the file says otherwise is kept.
TEST_F(TransferTest, NoncharactersLeaveEveryTextOfTheFile) {
  const QChar fffe(0xFFFE), ffff(0xFFFF);
  const struct {
    const char* what;
    ExchangeRow given;
    ExchangeRow stored;
  } cases[] = {
      {"U+FFFE inside a name", {QStringLiteral("701"), QStringLiteral("چا") + fffe + QStringLiteral("ي"), 10, {}, 0},
       {QStringLiteral("701"), QStringLiteral("چاي"), 10, QStringLiteral(""), 0}},
      {"a name beginning with U+FFFE", {QStringLiteral("702"), fffe + QStringLiteral("قند"), 20, {}, 0},
       {QStringLiteral("702"), QStringLiteral("قند"), 20, QStringLiteral(""), 0}},
      {"U+FFFF inside a barcode", {QStringLiteral("70") + ffff + QStringLiteral("3"), QStringLiteral("a"), 30, {}, 0},
       {QStringLiteral("703"), QStringLiteral("a"), 30, QStringLiteral(""), 0}},
      {"a barcode beginning with U+FFFE", {fffe + QStringLiteral("704"), QStringLiteral("b"), 40, {}, 0},
       {QStringLiteral("704"), QStringLiteral("b"), 40, QStringLiteral(""), 0}},
      {"an equivalent code of both and a blank", {QStringLiteral("705"), QStringLiteral("c"), 50, QString(fffe) + ffff + u' ', 0},
       {QStringLiteral("705"), QStringLiteral("c"), 50, QStringLiteral(""), 0}},
      {"U+FFFF ending an equivalent code", {QStringLiteral("706"), QStringLiteral("d"), 60, QStringLiteral("S6") + ffff, 0},
       {QStringLiteral("706"), QStringLiteral("d"), 60, QStringLiteral("S6"), 0}},
  };
  QList<ExchangeRow> given;
  for (const auto& c : cases) given << c.given;
  // Our file as another program would write it: each text its UTF-8 bytes, as given.
  QString error;
  ASSERT_TRUE(branchreceive::WriteExchangeFile(path, given, {}, error)) << error.toStdString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM TransferTemp")));
    ASSERT_TRUE(query.prepare(QStringLiteral("INSERT INTO TransferTemp (Ean_Code, Name, cost, Spec_Code, Cost2) "
                                             "VALUES (CAST(? AS TEXT), CAST(? AS TEXT), ?, CAST(? AS TEXT), ?)")));
    for (const ExchangeRow& row : given) {
      query.addBindValue(row.ean.toUtf8());
      query.addBindValue(row.name.toUtf8());
      query.addBindValue(row.cost);
      query.addBindValue(row.specCode.isNull() ? QVariant() : QVariant(row.specCode.toUtf8()));
      query.addBindValue(row.cost2);
      ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("raw"));
  // The legacy file as mdb-export prints it.
  QByteArray csv = "Ean_Code,Name,cost,Spec_Code,Cost2\n";
  for (const ExchangeRow& row : given)
    csv += "\"" + row.ean.toUtf8() + "\",\"" + row.name.toUtf8() + "\"," + QByteArray::number(row.cost) + "," +
           (row.specCode.isNull() ? QByteArray() : "\"" + row.specCode.toUtf8() + "\"") + ",0\n";
  FakeExporter(csv);
  const QString legacy = folder->FilePath(QStringLiteral("dbTransfer.mdb"));
  QFile placeholder(legacy);
  ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
  placeholder.close();

  for (const QString& file : {path, legacy}) {
    SCOPED_TRACE(file.toStdString());
    for (const char* table : {"Goods", "Stock", "Price_History"}) Exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    boxes->Clear();
    Run(window->cmdReceive, file);
    EXPECT_EQ(boxes->Prompts(), QStringList{kReceived});
    EXPECT_EQ(Count("Goods"), static_cast<int>(std::size(cases)));
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const ExchangeRow& row = c.stored;
      EXPECT_EQ(Count(QStringLiteral("Goods WHERE EAN_Code = ? AND Name = ? AND Spec_Code = ? AND Cost = ?"),
                      {row.ean, row.name, row.specCode, row.cost}),
                1);
      // Read back as stored, the same on both backends.
      EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM Goods WHERE Cost = ?"), {row.cost}).toString(), row.name);
      EXPECT_EQ(Scalar(QStringLiteral("SELECT EAN_Code FROM Goods WHERE Cost = ?"), {row.cost}).toString(), row.ean);
      EXPECT_EQ(Count(QStringLiteral("Stock WHERE Barcode = ?"), {row.ean}), 1);
    }
  }
}

}  // namespace

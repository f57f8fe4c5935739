// Fuzzed goods exchange files in both forms: the legacy table as mdb-export prints it,
// and our SQLite file written with what that gave. A file is refused with a reason and
// no rows, or read with its texts as they were; its receipt keeps every good of the
// file or nothing.

#include "branchreceive/ExchangeFile.h"
#include "core/MainModule.h"
#include "fuzz/Fuzz.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

using namespace branchreceive;
using MainModule::gConnection;

namespace {

// An empty text that binds as '' where a null one binds as NULL.
QString NonNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

class ExchangeFuzz : public testsupport::DatabaseTest {
 protected:
  static QString Catalogue() {
    QStringList rows;
    for (db::RecordsetPtr rs = gConnection->Execute(QStringLiteral(
             "SELECT EAN_Code, Name, Cost, Spec_Code, Cost2 FROM Goods ORDER BY ID"));
         !rs->Eof(); rs->MoveNext()) {
      QStringList cells;
      for (int i = 0; i < 5; ++i) cells << rs->Fields(i).Text();
      rows << cells.join(u'|');
    }
    return rows.join(u'/') + u'#' + gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock")).toString();
  }
};

TEST_F(ExchangeFuzz, ExchangeFileImport) {
  ASSERT_TRUE(MainModule::OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('111', 'old', 1)"));
  gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('111', 0, 0, 0)"));
  const QString path = folder->FilePath(QStringLiteral("dbTransfer.db"));
  int inputs = 0, imports = 0;
  fuzz::Run("exchangefile", 1500, [&](const QByteArray& input) {
    QList<ExchangeRow> rows;
    QString error;
    if (!ParseExportedTable(input, rows, error)) {
      EXPECT_TRUE(rows.isEmpty());
      EXPECT_FALSE(error.isEmpty());
      return;
    }
    for (const ExchangeRow& row : rows)
      EXPECT_FALSE(row.ean.contains(QChar(0)) || row.name.contains(QChar(0)) || row.specCode.contains(QChar(0)));
    if (++inputs % 4 == 0) {
      ASSERT_TRUE(WriteExchangeFile(path, rows, {}, error)) << error.toStdString();
      QList<ExchangeRow> back;
      ASSERT_TRUE(ReadExchangeFile(path, back, error)) << error.toStdString();
      ASSERT_EQ(back.size(), rows.size());
      for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back[i].ean, rows[i].ean);
        EXPECT_EQ(back[i].name, rows[i].name);
        EXPECT_EQ(back[i].specCode, rows[i].specCode);
        EXPECT_EQ(back[i].cost, rows[i].cost);
        EXPECT_EQ(back[i].cost2, rows[i].cost2);
      }
    }
    if (imports >= 40) return;
    ++imports;
    const QString before = Catalogue();
    try {
      CountChangedGoods(*gConnection, rows);
      ReceiveGoods(*gConnection, rows, {});
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(Catalogue(), before) << "a failed receipt kept something: " << e.Err().Description.toStdString();
      return;
    }
    // Each barcode's good holds what its last row of the file said.
    QHash<QString, ExchangeRow> last;
    for (const ExchangeRow& row : rows)
      if (!row.ean.isEmpty()) last.insert(row.ean, row);
    for (const ExchangeRow& row : last) {
      // Compared by the server: a driver may drop a leading U+FEFF of what it reads.
      EXPECT_EQ(gConnection
                    ->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ? AND COALESCE(Name, '') = ? "
                                            "AND COALESCE(Spec_Code, '') = ?"),
                             {row.ean, NonNull(row.name), NonNull(row.specCode)})
                    .toInt(),
                1)
          << row.ean.toStdString();
      EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock WHERE Barcode = ?"), {row.ean}).toInt(), 1);
    }
  });
  EXPECT_GT(imports, 0) << "no input reached the import";
  MainModule::CloseConnection();
}

}  // namespace

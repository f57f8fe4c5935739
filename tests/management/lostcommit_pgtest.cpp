// The new year's opening documents written while their COMMIT loses its answer: both
// written once into the new catalogue, or neither.

#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "database/Connection.h"
#include "management/NewYear.h"
#include "support/LostCommit.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

const QString kOpeningNote = QStringLiteral("فاکتور ابتداي دوره");

class NewYearLostCommitTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gToday = QStringLiteral("1404/01/01");
    current = gConnectionString;
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name) VALUES ('100', 'a'), ('200', 'b'), ('300', 'c')"));
    gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES ('100', 5, 0, 5), "
                                        "('200', 0, 2, -2), ('300', 4, 0, 4)"));
    CloseConnection();
    // The next year's catalogue with the fixed data, as the wizard makes it.
    newName = testsupport::UniqueCatalogueName(QStringLiteral("ny"));
    target = NewYear::WithCatalogue(current, newName);
    NewYear::CreateCatalogue(target);
    db::Connection connection;
    connection.Open(target);
    NewYear::CopyFixedData(connection, folder->Catalogue());
  }

  void TearDown() override {
    gConnectionString = current;
    {
      db::Connection connection;
      connection.Open(current);
      connection.Execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(newName.toLower()));
    }
    DatabaseTest::TearDown();
  }

  QString current;
  QString newName;
  QString target;
};

TEST_F(NewYearLostCommitTest, ACutCommitOfTheOpeningDocumentsWritesBothOnceOrNeither) {
  // The new catalogue's opening documents and their lines: "documents/lines".
  const auto opening = [](qint64) {
    EXPECT_TRUE(OpenConnection());
    const QString text =
        gConnection
            ->Scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocH WHERE Note = ?) || '/' || (SELECT COUNT(*) "
                                    "FROM Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code WHERE h.Note = ?)"),
                     {kOpeningNote, kOpeningNote})
            .toString();
    CloseConnection();
    return text;
  };
  const testsupport::LostCommitWriter writer{
      "opening documents", {0, 0, 0},
      [&](qint64) { NewYear::WriteOpeningStock(*gConnection, folder->Catalogue(), gToday); },
      opening,
      [](const QString& before) {
        // A purchase-kind document of 100 and 300, a return-kind one of 200.
        return QStringLiteral("%1/%2").arg(before.section(u'/', 0, 0).toInt() + 2).arg(before.section(u'/', 1).toInt() + 3);
      }};
  // The shared connection on the new catalogue, through the relay: the writer's own.
  gConnectionString = target;
  testsupport::LostCommitRig rig;
  testsupport::TryEverySituation(rig, writer);
}

}  // namespace

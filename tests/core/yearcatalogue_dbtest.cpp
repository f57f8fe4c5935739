// A fiscal-year name from the settings opens only a catalogue this shop has: a name
// of no catalogue is refused at start-up, and nothing is made for it.

#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "database/Connection.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

class YearCatalogueTest : public testsupport::DatabaseTest {
 protected:
  void TearDown() override {
    gYearDatabase.clear();
    DatabaseTest::TearDown();
  }

  bool Exists(const QString& catalogue) {
    db::Connection connection;
    connection.Open(folder->ConnectionString());
    const bool exists = connection.CatalogueExists(catalogue);
    connection.Close();
    return exists;
  }
};

TEST_F(YearCatalogueTest, OnlyACatalogueOfThisShopIsOpened) {
  const QString other = testsupport::UniqueCatalogueName(QStringLiteral("year"));
  struct Case {
    QString year;
    bool opens;
  };
  const Case cases[] = {
      {QString(), true},
      {folder->Catalogue(), true},
      {folder->Catalogue().toUpper(), true},
      {other, false},
  };
  for (const Case& c : cases) {
    gYearDatabase = c.year;
    EXPECT_EQ(YearCatalogueExists(), c.opens) << c.year.toStdString();
  }
  EXPECT_FALSE(Exists(other));  // the look-up made nothing

  // Once the wizard has made the year, it opens.
  {
    db::Connection connection;
    QString connectionString = folder->ConnectionString();
    connectionString.replace(folder->Catalogue(), other);
    connection.Open(connectionString);
  }
  gYearDatabase = other;
  EXPECT_TRUE(YearCatalogueExists());
}

}  // namespace

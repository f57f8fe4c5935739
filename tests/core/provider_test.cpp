// Provider.txt and the connection string built from it.

#include <QFile>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "platform/Settings.h"
#include "support/BoxRecorder.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Gives six values in the order the file holds them, each ending in its own ';', so that a plain
// join is already a connection string. The server can be swapped, which lets a case put the
// catalogue's name inside another value.
QStringList Six(const QString& server = QStringLiteral("Data Source=SRV;")) {
  return {QStringLiteral("Provider=QSQLITE;"), server, QStringLiteral("Initial Catalog=Dovrin1404;"),
          QStringLiteral("User ID=sa;"), QStringLiteral("Password=p;"), QStringLiteral("Persist Security Info=False;")};
}

// The year takes the place of what stands between the 16 characters "Initial Catalog=" and the
// value's last character, which is expected to be ';'. "Initial Catalog=Dovrin" has no ';', so
// "Dovri" gives way, the "n" stays and the next value "a;" follows it: "Initial Catalog=Year5na;".
TEST(ConnectionString, BuiltFromTheSixValues) {
  const struct {
    const char* name;
    QStringList values;
    QString year;
    QString expected;
  } cases[] = {
      {"no fiscal year: the values joined in file order", Six(), QString(), Six().join(QString())},
      {"the file's catalogue in another case: unchanged", Six(), QStringLiteral("DOVRIN1404"), Six().join(QString())},
      {"another year takes the catalogue's place only", Six(QStringLiteral("Data Source=Dovrin1404Srv;")),
       QStringLiteral("Dovrin1405"),
       QStringLiteral("Provider=QSQLITE;Data Source=Dovrin1404Srv;Initial Catalog=Dovrin1405;User ID=sa;Password=p;"
                      "Persist Security Info=False;")},
      {"a catalogue without its ';' loses its last character",
       {QStringLiteral("Provider=QSQLITE;"), QStringLiteral("Data Source=d;"), QStringLiteral("Initial Catalog=Dovrin"),
        QStringLiteral("a;"), QStringLiteral("b;"), QStringLiteral("c;")},
       QStringLiteral("Year5"),
       QStringLiteral("Provider=QSQLITE;Data Source=d;Initial Catalog=Year5na;b;c;")},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildConnectionString(c.values, c.year), c.expected) << c.name;
}

// The years break the rule in different ways: a ';' that would start another connection value, a
// blank, path characters, and a digit in first place.
TEST(ConnectionString, RefusesWhatIsNotAPlainCatalogueName) {
  for (const QString& year : {QStringLiteral("x;Data Source=evil"), QStringLiteral("a b"), QStringLiteral("../up"),
                              QStringLiteral("1abc")}) {
    EXPECT_THROW(BuildConnectionString(Six(), year), platform::RuntimeError) << year.toStdString();
  }
  // The prefix takes 16 characters, so 17 is the least that leaves one after it; this value has
  // 14. An empty year is accepted in the test above, so the refusal comes from the values.
  EXPECT_THROW(BuildConnectionString({QStringLiteral("Initial Catalo")}, QString()), platform::RuntimeError)
      << "a catalogue value shorter than 17 characters";
}

class ProviderFile : public ::testing::Test {
 protected:
  // Truncate drops any earlier text, and the QFile closes at the end of the scope, so the bytes
  // are on disk before a test reads them. A failed ASSERT_TRUE leaves only this helper, not the
  // calling test.
  void Write(const QByteArray& text) {
    QFile file(folder.FilePath(QStringLiteral("Provider.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  testsupport::ProgramFolder folder{false};
  testsupport::BoxRecorder boxes;
};

TEST_F(ProviderFile, ReadsLinesCommasAndQuotedValues) {
  // The first line holds two values parted by a comma, and the blank after it is dropped. The
  // quotes keep the comma of "a,b" inside one value. Seven values are written but 6 are asked for.
  Write("Provider=QSQLITE;, Data Source=d;\r\n\"Initial Catalog=a,b;\"\r\nUser ID=;\r\nPassword=;\r\nX=1;\r\nSeventh=ignored;\r\n");
  EXPECT_EQ(ReadProviderValues(folder.FilePath(QStringLiteral("Provider.txt")), 6),
            (QStringList{QStringLiteral("Provider=QSQLITE;"), QStringLiteral("Data Source=d;"),
                         QStringLiteral("Initial Catalog=a,b;"), QStringLiteral("User ID=;"), QStringLiteral("Password=;"),
                         QStringLiteral("X=1;")}));
}

TEST_F(ProviderFile, LoadPrimaryUsesYearAndIgnoresTheSeventhValue) {
  Write("Provider=QSQLITE;\nData Source=d;\nInitial Catalog=Dovrin1404;\nUser ID=;\nPassword=;\nX=1;\nY=2;\n");
  platform::SaveSetting(platform::kAppName, QStringLiteral("Year"), QStringLiteral("Year"), QStringLiteral("Dovrin1405"));
  // Has to run before LoadPrimary, which takes the year from gYearDatabase.
  LoadYearDatabase();
  EXPECT_EQ(gYearDatabase, QStringLiteral("Dovrin1405"));
  ASSERT_TRUE(LoadPrimary());
  EXPECT_EQ(gConnectionString,
            QStringLiteral("Provider=QSQLITE;Data Source=d;Initial Catalog=Dovrin1405;User ID=;Password=;X=1;"));
  EXPECT_EQ(boxes.Count(), 0);
  // The global outlives the fixture, and a year left in it would reach later tests.
  gYearDatabase.clear();
}

TEST_F(ProviderFile, FailuresAreReportedAndLogged) {
  const struct {
    const char* name;
    const char* text;  // nullptr: no file
    const char* year;
  } cases[] = {
      {"missing file", nullptr, ""},
      {"five values", "Provider=QSQLITE;\nData Source=d;\nInitial Catalog=c;\nUser ID=;\nPassword=;\n", ""},
      {"fiscal year that is not a plain name", "Provider=QSQLITE;\nData Source=d;\nInitial Catalog=c;\na;\nb;\nc;\n",
       "c;Data Source=/tmp"},
  };
  int entries = 0;
  for (const auto& c : cases) {
    // Without this the "missing file" case could not be told from a leftover file of an earlier
    // case.
    QFile::remove(folder.FilePath(QStringLiteral("Provider.txt")));
    if (c.text) Write(c.text);
    // Set directly, without the loader, so that a bad year reaches LoadPrimary as it stands.
    gYearDatabase = QString::fromUtf8(c.year);
    boxes.Clear();
    EXPECT_FALSE(LoadPrimary()) << c.name;
    EXPECT_TRUE(gConnectionString.isEmpty()) << c.name;
    ASSERT_EQ(boxes.Count(), 1) << c.name;
    EXPECT_EQ(boxes.Boxes()[0].Icon(), MessageBox::vbCritical) << c.name;
    ++entries;
    const QString log = folder.ErrorLog();
    // The three cases share one folder and its log grows, so the expected count is the running
    // total 1, 2, 3.
    EXPECT_EQ(log.count(QStringLiteral("RoutineName : LoadPrimary\r\n")), entries) << c.name;
    EXPECT_TRUE(log.contains(QStringLiteral("Module : MainModule  \r\n"))) << c.name;
  }
  gYearDatabase.clear();
}

}  // namespace

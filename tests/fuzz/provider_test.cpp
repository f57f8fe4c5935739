// Fuzzed Provider.txt files: the six values are read, or the reading raises a run-time
// error; the connection string is built from them, or refused with one.

#include <QFile>

#include "core/MainModule.h"
#include "database/ConnectionInfo.h"
#include "fuzz/Fuzz.h"
#include "platform/ErrObject.h"
#include "support/TestSupport.h"

TEST(Fuzz, ProviderFile) {
  testsupport::ProgramFolder folder(false);
  const QString path = folder.FilePath(QStringLiteral("Provider.txt"));
  fuzz::Run("provider", 3000, [&](const QByteArray& input) {
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(input);
    }
    QStringList values;
    try {
      values = MainModule::ReadProviderValues(path, 6);
    } catch (const platform::RuntimeError&) {
      return;
    } catch (...) {
      FAIL() << "reading raised what is no run-time error";
    }
    ASSERT_EQ(values.size(), 6);
    for (const QString& year : {QString(), QStringLiteral("Year1403")}) {
      try {
        const QString built = MainModule::BuildConnectionString(values, year);
        EXPECT_FALSE(built.isEmpty());
        db::ConnectionInfo::Parse(built);
      } catch (const platform::RuntimeError&) {
      } catch (...) {
        FAIL() << "building raised what is no run-time error";
      }
    }
  });
}

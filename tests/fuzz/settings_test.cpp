// Fuzzed values of the settings files (Kodrana.ini and the branch's file), as an
// editor or another program may leave them: every getter reads its key in its shape,
// as its default when the value cannot be read, and never raises.

#include <QFile>
#include <QMap>
#include <cmath>

#include "core/mduPublicMethod_settings.h"
#include "fuzz/Fuzz.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace mduPublicMethod;

TEST(Fuzz, SettingsFileNumbers) {
  testsupport::ProgramFolder folder(false);
  QMap<QString, QMap<QString, QStringList>> files;  // app -> section -> keys
  for (const SettingKey& row : kSettingKeys) files[QString(row.app)][QString(row.section)] << QString(row.key);
  fuzz::Run("settings", 600, [&](const QByteArray& input) {
    for (auto app = files.cbegin(); app != files.cend(); ++app) {
      QByteArray ini;
      for (auto section = app->cbegin(); section != app->cend(); ++section) {
        ini += "[" + section.key().toUtf8() + "]\n";
        for (const QString& key : section.value()) ini += key.toUtf8() + "=" + input + "\n";
      }
      QFile file(folder.SettingsFolder() + u'/' + app.key() + QStringLiteral(".ini"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(ini);
    }
    platform::ClearSettingsCache();
    for (const SettingKey& row : kSettingKeys) {
      QVariant value;
      try {
        value = mduPublicMethod::ReadSetting(row);
      } catch (...) {
        ADD_FAILURE() << "the getter of " << row.section.data() << "/" << row.key.data() << " raised";
        return;
      }
      switch (ResultOf(row.shape)) {
        case SettingResult::Flag: EXPECT_EQ(value.typeId(), QMetaType::Bool) << row.key.data(); break;
        case SettingResult::Whole: EXPECT_EQ(value.typeId(), qMetaTypeId<qint16>()) << row.key.data(); break;
        case SettingResult::Real:
          EXPECT_EQ(value.typeId(), QMetaType::Double) << row.key.data();
          EXPECT_TRUE(std::isfinite(value.toDouble())) << row.key.data();
          break;
        case SettingResult::Text: EXPECT_EQ(value.typeId(), QMetaType::QString) << row.key.data(); break;
      }
    }
  });
  platform::ClearSettingsCache();
}

// Fuzzed whole settings files (Kodrana.ini as an editor or a broken disk may leave it):
// sections and keys in any letter case and repeated, lines without "=" or "]", a byte
// order mark, quoted lists, files grown large. Every key of the table reads without
// raising, the same twice; a setting saved into the file reads back as saved and leaves
// every other setting as it read before.
TEST(Fuzz, SettingsFileStructure) {
  testsupport::ProgramFolder folder(false);
  const QString path = folder.SettingsFolder() + u'/' + QLatin1String(platform::kAppName) + QStringLiteral(".ini");
  QList<QByteArray> seeds = fuzz::Seeds("settingsfile");
  QByteArray large;
  for (int i = 0; large.size() < (1 << 18); ++i) large += "[Section" + QByteArray::number(i % 500) + "]\nKey" + QByteArray::number(i) + "=" + QByteArray(40, 'v') + "\n";
  seeds << large;
  const QString missing = QStringLiteral("<none>");
  auto readAll = [&] {
    QStringList values;
    for (const SettingKey& row : kSettingKeys)
      if (QLatin1String(row.app) == platform::kAppName)
        values << platform::GetSetting(QString(row.app), QString(row.section), QString(row.key), missing);
    return values;
  };
  fuzz::Run(
      "settingsfile", seeds, 100000,
      [&](const QByteArray& input) {
        {
          QFile file(path);
          ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
          file.write(input);
        }
        platform::ClearSettingsCache();
        QStringList before;
        try {
          before = readAll();
          platform::ClearSettingsCache();
          EXPECT_EQ(readAll(), before) << "the same file read twice";
          platform::SaveSetting(platform::kAppName, QStringLiteral("Fuzz"), QStringLiteral("Saved"),
                                QStringLiteral("a=b;[c] \"d\", ک"));
        } catch (const platform::RuntimeError& e) {
          ADD_FAILURE() << e.Err().Description.toStdString();
          return;
        }
        platform::ClearSettingsCache();
        EXPECT_EQ(platform::GetSetting(QLatin1String(platform::kAppName), QStringLiteral("Fuzz"), QStringLiteral("Saved")),
                  QStringLiteral("a=b;[c] \"d\", ک"));
        EXPECT_EQ(readAll(), before) << "a save changed another setting";
      },
      3000);
  platform::ClearSettingsCache();
}

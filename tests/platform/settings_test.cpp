/*
 * Tests that store, read and delete application settings and compare the outcome with the INI
 * files on disk. The fixture points DOVRIN_SETTINGS_DIR at a fresh temporary folder, so a test
 * starts without settings and puts the variable back when it ends. Reads may be answered from a
 * cache; calling ClearSettingsCache between a write and a read is what sends the read to the file.
 * A plain QSettings object plays the second program that shares the file.
 */
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <unistd.h>

#include "platform/ErrObject.h"

using namespace platform;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    savedEnv = qgetenv("DOVRIN_SETTINGS_DIR");
    // qgetenv gives an empty array both for an unset and for an empty variable, so whether it was
    // set is kept apart and TearDown can restore either state.
    hadEnv = qEnvironmentVariableIsSet("DOVRIN_SETTINGS_DIR");
    qputenv("DOVRIN_SETTINGS_DIR", dir.path().toUtf8());
  }
  void TearDown() override {
    if (hadEnv)
      qputenv("DOVRIN_SETTINGS_DIR", savedEnv);
    else
      qunsetenv("DOVRIN_SETTINGS_DIR");
    // The cache does not belong to the fixture, so it is emptied here to keep this test's values
    // out of the next one.
    ClearSettingsCache();
  }
  // The file as another program sharing it would read it.
  QStringList KeysOnDisk(const QString& fileName) const {
    return QSettings(dir.filePath(fileName), QSettings::IniFormat).allKeys();
  }

  QTemporaryDir dir;
  QByteArray savedEnv;
  bool hadEnv = false;
};

TEST_F(SettingsTest, ValuesRoundTripUnchanged) {
  // Many of these hold characters with a meaning in the INI format of QSettings: a comma makes a
  // list, a semicolon starts a comment, a leading @ marks a typed value, a percent sign an escape.
  // Written raw, they could come back changed.
  const QStringList values = {
      QString(),
      QStringLiteral(" "),
      QStringLiteral("  blanks around  "),
      QStringLiteral("a,b,c"),
      QStringLiteral(", leading comma"),
      QStringLiteral("key=value=more"),
      QStringLiteral("a;b;"),
      QStringLiteral("\"double\" and 'single'"),
      QStringLiteral("\""),
      QStringLiteral("#not a comment"),
      QStringLiteral(";not a comment"),
      QStringLiteral("[NotASection]"),
      QStringLiteral("@Variant(not a variant)"),
      QStringLiteral("@"),
      QStringLiteral("back\\slash/and/slash"),
      QStringLiteral("%U0041 %41"),
      QStringLiteral("tab\there"),
      QStringLiteral("two\nlines\r\n"),
      QStringLiteral("سال مالی ۱۴۰۲، فروشگاه"),
      QStringLiteral("كاربر ارشد ي"),  // Arabic kaf and yeh stay as they are
      QStringLiteral("12.50"),
      QStringLiteral("true"),
  };
  for (int i = 0; i < values.size(); ++i) {
    const QString key = QStringLiteral("Key%1").arg(i);
    SaveSetting(kAppName, QStringLiteral("Values"), key, values[i]);
    // The fallback "default" is not among the values, so a lost entry cannot pass as found, not
    // even the empty one at index 0.
    EXPECT_EQ(GetSetting(kAppName, QStringLiteral("Values"), key, QStringLiteral("default")), values[i])
        << "cached, case " << i;
  }
  ClearSettingsCache();
  for (int i = 0; i < values.size(); ++i) {
    const QString key = QStringLiteral("Key%1").arg(i);
    EXPECT_EQ(GetSetting(kAppName, QStringLiteral("Values"), key, QStringLiteral("default")).toUtf8(),
              values[i].toUtf8())
        << "from disk, case " << i;
  }
}

TEST_F(SettingsTest, NamesWithSeparatorsAndPersianRoundTrip) {
  // The slash separates groups in a QSettings key, and backslash and percent take part in
  // escaping, so an unescaped key would be split or altered.
  const QString section = QStringLiteral("Sec/tion\\x%2F");
  const QString key = QStringLiteral("کلید/سال");
  SaveSetting(kAppName, section, key, QStringLiteral("v"));
  ClearSettingsCache();
  EXPECT_EQ(GetSetting(kAppName, section, key), QStringLiteral("v"));
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("Sec"), QStringLiteral("tion")), QString());
  EXPECT_EQ(KeysOnDisk(QStringLiteral("Kodrana.ini")).size(), 1);
}

TEST_F(SettingsTest, NamesIgnoreCaseAndKeepFirstSpelling) {
  SaveSetting(kAppName, QStringLiteral("Tools"), QStringLiteral("Year"), QStringLiteral("1401"));
  EXPECT_EQ(GetSetting(QStringLiteral("KODRANA"), QStringLiteral("tools"), QStringLiteral("yEAR")),
            QStringLiteral("1401"));

  // Application, section and key differ in case from the first save, yet 1402 must replace 1401
  // and not become a second entry.
  SaveSetting(QStringLiteral("kodrana"), QStringLiteral("TOOLS"), QStringLiteral("year"), QStringLiteral("1402"));
  SaveSetting(kAppName, QStringLiteral("tools"), QStringLiteral("Other"), QStringLiteral("x"));
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("Tools"), QStringLiteral("Year")), QStringLiteral("1402"));

  const QStringList files = QDir(dir.path()).entryList(QDir::Files);
  // On a case-sensitive file system another spelling of the application name would otherwise
  // create a second file beside the first.
  EXPECT_EQ(files, QStringList{QStringLiteral("Kodrana.ini")});
  QStringList keys = KeysOnDisk(QStringLiteral("Kodrana.ini"));
  keys.sort();
  // Other was saved under "tools" but lands in the section already spelled Tools.
  EXPECT_EQ(keys, (QStringList{QStringLiteral("Tools/Other"), QStringLiteral("Tools/Year")}));

  // A file written by another program with its own letter case is found too.
  ClearSettingsCache();
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("TOOLS"), QStringLiteral("OTHER")), QStringLiteral("x"));
  DeleteSetting(kAppName, QStringLiteral("tOOLS"), QStringLiteral("yEAR"));
  EXPECT_EQ(KeysOnDisk(QStringLiteral("Kodrana.ini")), QStringList{QStringLiteral("Tools/Other")});
}

TEST_F(SettingsTest, DefaultOnlyWhenMissing) {
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("S"), QStringLiteral("K")), QString());

  // An empty string is a stored value: the key counts as found, so the default "d" comes back only
  // after the key is deleted.
  SaveSetting(kAppName, QStringLiteral("S"), QStringLiteral("K"), QString());
  SaveSetting(kAppName, QStringLiteral("S"), QStringLiteral("K2"), QStringLiteral("2"));
  SaveSetting(kAppName, QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("3"));
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QString());

  DeleteSetting(kAppName, QStringLiteral("S"), QStringLiteral("K"));
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("S"), QStringLiteral("K2")), QStringLiteral("2"));

  // Without a key the whole section goes: K2 falls back to "d" while section T keeps its 3.
  DeleteSetting(kAppName, QStringLiteral("s"));
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("S"), QStringLiteral("K2"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("T"), QStringLiteral("K")), QStringLiteral("3"));

  EXPECT_NO_THROW(DeleteSetting(kAppName, QStringLiteral("Missing"), QStringLiteral("K")));
  EXPECT_NO_THROW(DeleteSetting(kAppName, QStringLiteral("Missing")));
  EXPECT_NO_THROW(DeleteSetting(QStringLiteral("NoSuchApp"), QStringLiteral("S")));
}

TEST_F(SettingsTest, EachApplicationHasItsOwnFile) {
  SaveSetting(kAppName, QStringLiteral("Branch"), QStringLiteral("Code"), QStringLiteral("main"));
  SaveSetting(kBranchAppName, QStringLiteral("Branch"), QStringLiteral("Code"), QStringLiteral("شعبه ۲"));
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("Branch"), QStringLiteral("Code")), QStringLiteral("main"));
  EXPECT_EQ(GetSetting(kBranchAppName, QStringLiteral("Branch"), QStringLiteral("Code")), QStringLiteral("شعبه ۲"));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Kodrana.ini"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Ridevivoduzoro.ini"))));
}

TEST_F(SettingsTest, WritesAreOnDiskAtOnceForTheSiblingProgram) {
  SaveSetting(kAppName, QStringLiteral("UserInfo"), QStringLiteral("UserName"), QStringLiteral("مدیر"));
  // Neither a cache clear nor a flush stands between the save and this reader, so SaveSetting
  // itself must have written the file.
  QSettings sibling(dir.filePath(QStringLiteral("Kodrana.ini")), QSettings::IniFormat);
  EXPECT_EQ(sibling.value(QStringLiteral("UserInfo/UserName")).toString(), QStringLiteral("مدیر"));

  // What the sibling writes is read once our cache is dropped.
  sibling.setValue(QStringLiteral("Theme/Color"), QStringLiteral("255"));
  // QSettings may hold changes back until the event loop runs or the object is destroyed; the
  // explicit sync puts 255 into the file before the cache is dropped.
  sibling.sync();
  ClearSettingsCache();
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("theme"), QStringLiteral("color")), QStringLiteral("255"));
}

TEST_F(SettingsTest, SettingsFolderFollowsEnvironment) {
  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  SaveSetting(kAppName, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("first"));

  qputenv("DOVRIN_SETTINGS_DIR", other.path().toUtf8());
  EXPECT_EQ(SettingsFolder(), QDir::cleanPath(other.path()));
  // The cache is not cleared after the switch: "first" from the old folder must not be returned
  // for the new one, hence "none".
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("none")),
            QStringLiteral("none"));
  SaveSetting(kAppName, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("second"));
  EXPECT_TRUE(QFile::exists(other.filePath(QStringLiteral("Kodrana.ini"))));

  qputenv("DOVRIN_SETTINGS_DIR", dir.path().toUtf8());
  EXPECT_EQ(GetSetting(kAppName, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("first"));

  qunsetenv("DOVRIN_SETTINGS_DIR");
  EXPECT_EQ(SettingsFolder(), QDir::homePath() + QStringLiteral("/.config/Dovrin"));
}

TEST_F(SettingsTest, ADamagedLineIsToldOnceAndWritesGoOn) {
  QStringList told;
  // The logger refers to the local list told, so it has to be removed before this test returns.
  SetSettingsFaultLogger([&](const QString& description) { told << description; });
  {
    // The inner block closes the file, which writes its buffer out before the first setting is
    // read.
    QFile file(dir.filePath(QStringLiteral("Kodrana.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[UserInfo]\nUserID=3\nthis line has no equals sign\n[Other]\nKept=1\n");
  }
  for (int round = 0; round < 3; ++round) {
    EXPECT_NO_THROW(SaveSetting(kAppName, QStringLiteral("UserInfo"), QStringLiteral("UserName"),
                                QStringLiteral("user%1").arg(round)));
    EXPECT_EQ(GetSetting(kAppName, QStringLiteral("UserInfo"), QStringLiteral("UserName")),
              QStringLiteral("user%1").arg(round));
  }
  EXPECT_NO_THROW(DeleteSetting(kAppName, QStringLiteral("Other"), QStringLiteral("Missing")));
  // Three saves, three reads and a delete met the same damaged file, yet there is one message.
  EXPECT_EQ(told.size(), 1) << told.join(u'|').toStdString();
  EXPECT_TRUE(told.value(0).contains(QStringLiteral("Kodrana.ini")));
  QSettings sibling(dir.filePath(QStringLiteral("Kodrana.ini")), QSettings::IniFormat);
  EXPECT_EQ(sibling.value(QStringLiteral("UserInfo/UserName")).toString(), QStringLiteral("user2"));
  EXPECT_EQ(sibling.value(QStringLiteral("UserInfo/UserID")).toString(), QStringLiteral("3"));
  EXPECT_EQ(sibling.value(QStringLiteral("Other/Kept")).toString(), QStringLiteral("1"));

  // A write that cannot reach the file still fails, with error 75.
  QFile::setPermissions(dir.filePath(QStringLiteral("Kodrana.ini")), QFileDevice::ReadOwner);
  // The folder is made read-only too, because a save may put a new file in place of the old one,
  // which needs write access to the folder and not to the old file.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  try {
    SaveSetting(kAppName, QStringLiteral("UserInfo"), QStringLiteral("UserName"), QStringLiteral("lost"));
    // Root ignores these permission bits, so a save that succeeds counts as a failure for other
    // users only.
    if (::geteuid() != 0) ADD_FAILURE() << "a read-only file was written";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Err().Number, 75);
  }
  // Write access is given back so that the temporary folder can be emptied and removed at the end.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QFile::setPermissions(dir.filePath(QStringLiteral("Kodrana.ini")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  SetSettingsFaultLogger({});
}

}  // namespace

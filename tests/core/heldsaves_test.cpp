// The station's file of held save questions: what it keeps reads back as kept, and a
// damaged or foreign file is refused (the clerk told, the fault logged, the file put
// aside), never trusted.

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "core/HeldSaves.h"
#include "support/BoxRecorder.h"
#include "support/TestSupport.h"

namespace {

const QString kRefused =
    QStringLiteral("فايل ثبت هاي نامعلوم اين صندوق معتبر نيست و کنار گذاشته شد؛ ثبت شدن اسناد قبلي را بررسي کنيد");

HeldSaves::Question Sample(const QString& key = QStringLiteral("0123456789abcdef0123456789abcdef")) {
  HeldSaves::Question q;
  q.kind = QStringLiteral("frmSale");
  q.key = key;
  q.fingerprint = QString(64, u'a');
  q.number = QStringLiteral("17");
  q.amount = 3500.5;
  q.catalogue = QStringLiteral("QPSQL/shop/dovrin_x");
  q.processId = 4242;
  q.processStart = QStringLiteral("2026-12-17 10:00:00.123+00");
  static const qint64 aMinuteAgo = QDateTime::currentSecsSinceEpoch() - 60;
  q.heldAt = aMinuteAgo;
  return q;
}

class HeldSavesFile : public ::testing::Test {
 protected:
  void Write(const QByteArray& text) const {
    QFile file(HeldSaves::FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // The sample file with one field of its question changed (undefined: removed) and its
  // checksum made right, so only the field is at fault.
  static QByteArray WithField(const char* field, const QJsonValue& value) {
    QJsonObject root = QJsonDocument::fromJson(HeldSaves::Serialize({Sample()})).object();
    QJsonArray questions = root.value(QStringLiteral("questions")).toArray();
    QJsonObject q = questions.at(0).toObject();
    if (value.isUndefined()) q.remove(QString::fromLatin1(field));
    else q.insert(QString::fromLatin1(field), value);
    questions.replace(0, q);
    root.insert(QStringLiteral("questions"), questions);
    root.insert(QStringLiteral("checksum"),
                QString::fromLatin1(QCryptographicHash::hash(QJsonDocument(questions).toJson(QJsonDocument::Compact),
                                                             QCryptographicHash::Sha256)
                                        .toHex()));
    return QJsonDocument(root).toJson();
  }

  testsupport::ProgramFolder folder{false};
  testsupport::BoxRecorder boxes;
};

TEST_F(HeldSavesFile, KeptQuestionsReadBackAsKept) {
  HeldSaves::Put(Sample());
  HeldSaves::Put(Sample(QString(32, u'b')));
  const QList<HeldSaves::Question> kept = HeldSaves::Load();
  ASSERT_EQ(kept.size(), 2);
  const HeldSaves::Question& q = kept.at(0);
  const HeldSaves::Question s = Sample();
  EXPECT_EQ(std::tie(q.kind, q.key, q.fingerprint, q.number, q.catalogue, q.processId, q.processStart, q.heldAt),
            std::tie(s.kind, s.key, s.fingerprint, s.number, s.catalogue, s.processId, s.processStart, s.heldAt));
  EXPECT_EQ(q.amount, s.amount);
  HeldSaves::Remove(s.key);
  EXPECT_EQ(HeldSaves::Load().size(), 1);
  HeldSaves::Remove(QString(32, u'b'));
  EXPECT_FALSE(QFile::exists(HeldSaves::FilePath())) << "no question left, no file";
  EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_F(HeldSavesFile, ADamagedOrForeignFileIsRefusedAndNeverTrusted) {
  const QByteArray good = HeldSaves::Serialize({Sample()});
  QByteArray flipped = good;
  flipped.replace("3500.5", "9500.5");  // one figure changed, the checksum left
  QByteArray foreign = good;
  foreign.replace("dovrin-held-saves", "another-program");
  QByteArray newer = good;
  newer.replace("\"version\": 1", "\"version\": 2");
  const qint64 future = QDateTime::currentSecsSinceEpoch() + 7 * 24 * 3600;
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"not JSON", QByteArray("garbage\x01\x02")},
      {"cut short", good.left(good.size() / 2)},
      {"a figure changed", flipped},
      {"a foreign format", foreign},
      {"a later version", newer},
      {"an unknown window", WithField("kind", QStringLiteral("frmGoods"))},
      {"a key out of shape", WithField("key", QStringLiteral("'; DROP TABLE SaveKeys; --"))},
      {"a fingerprint out of shape", WithField("fingerprint", QStringLiteral("abc"))},
      {"an amount that is text", WithField("amount", QStringLiteral("1000"))},
      {"a negative process id", WithField("processId", -1)},
      {"held in the future", WithField("heldAt", static_cast<double>(future))},
      {"a field missing", WithField("catalogue", QJsonValue(QJsonValue::Undefined))},
      {"a field more", WithField("password", QStringLiteral("x"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString fault;
    EXPECT_FALSE(HeldSaves::Parse(c.text, &fault)) << "parsed";
    EXPECT_FALSE(fault.isEmpty());
    boxes.Clear();
    QFile::remove(folder.FilePath(QStringLiteral("ErrorLog.txt")));
    Write(c.text);
    EXPECT_TRUE(HeldSaves::Load().isEmpty()) << "nothing taken from it";
    EXPECT_EQ(boxes.Prompts(), QStringList{kRefused});
    EXPECT_TRUE(folder.ErrorLog().contains(QStringLiteral("HeldSaves.json was refused"))) << folder.ErrorLog().toStdString();
    EXPECT_FALSE(QFile::exists(HeldSaves::FilePath()));
    QFile aside(HeldSaves::FilePath() + QStringLiteral(".refused"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << "kept aside for whoever looks into it";
    EXPECT_EQ(aside.readAll(), c.text);
    // A question held afterwards starts a sound file of its own.
    HeldSaves::Put(Sample());
    EXPECT_EQ(HeldSaves::Load().size(), 1);
    HeldSaves::Remove(Sample().key);
  }
  QString fault;
  EXPECT_TRUE(HeldSaves::Parse(good, &fault)) << fault.toStdString();
}

}  // namespace

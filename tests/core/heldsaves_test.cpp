// The station's file of held save questions: what it keeps reads back as kept, a
// damaged or foreign file is refused (the clerk told, the fault logged, the file put
// aside), never trusted, and a question out of shape in an intact file is refused alone.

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

HeldSaves::Question Second() { return Sample(QString(32, u'b')); }

class HeldSavesFile : public ::testing::Test {
 protected:
  void Write(const QByteArray& text) const {
    QFile file(HeldSaves::FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // The file of the sample and a second question with one field of the sample changed
  // (undefined: removed) and its checksum made right, so only the field is at fault.
  static QByteArray WithField(const char* field, const QJsonValue& value) {
    QJsonObject root = QJsonDocument::fromJson(HeldSaves::Serialize({Sample(), Second()})).object();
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
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"not JSON", QByteArray("garbage\x01\x02")},
      {"cut short", good.left(good.size() / 2)},
      {"a figure changed", flipped},
      {"a foreign format", foreign},
      {"a later version", newer},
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

// The file intact, one question out of shape: that one is refused (told, logged, the file
// as it was put aside), the other kept and the file written again without the refused.
TEST_F(HeldSavesFile, AQuestionOutOfShapeIsRefusedAloneAndTheOthersKept) {
  const QString told = QStringLiteral(
      "يکي از ثبت هاي نامعلوم اين صندوق معتبر نيست و کنار گذاشته شد؛ ثبت شدن اسناد قبلي را بررسي کنيد");
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"an unknown window", WithField("kind", QStringLiteral("frmGoods"))},
      {"a key out of shape", WithField("key", QStringLiteral("'; DROP TABLE SaveKeys; --"))},
      {"a fingerprint out of shape", WithField("fingerprint", QStringLiteral("abc"))},
      {"an amount that is text", WithField("amount", QStringLiteral("1000"))},
      {"a negative process id", WithField("processId", -1)},
      {"a time held that is not a time", WithField("heldAt", -5)},
      {"a field missing", WithField("catalogue", QJsonValue(QJsonValue::Undefined))},
      {"a field more", WithField("password", QStringLiteral("x"))},
      {"a key twice", WithField("key", Second().key)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString fault;
    QStringList refused;
    const std::optional<QList<HeldSaves::Question>> parsed = HeldSaves::Parse(c.text, &fault, &refused);
    ASSERT_TRUE(parsed) << fault.toStdString();
    EXPECT_EQ(refused.size(), 1);
    ASSERT_EQ(parsed->size(), 1);
    boxes.Clear();
    QFile::remove(folder.FilePath(QStringLiteral("ErrorLog.txt")));
    Write(c.text);
    const QList<HeldSaves::Question> kept = HeldSaves::Load();
    ASSERT_EQ(kept.size(), 1) << "the other question kept";
    EXPECT_EQ(kept.at(0).key, parsed->at(0).key);
    EXPECT_EQ(boxes.Prompts(), QStringList{told});
    EXPECT_TRUE(folder.ErrorLog().contains(QStringLiteral("were refused"))) << folder.ErrorLog().toStdString();
    QFile aside(HeldSaves::FilePath() + QStringLiteral(".refused"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << "kept aside for whoever looks into it";
    EXPECT_EQ(aside.readAll(), c.text);
    boxes.Clear();
    EXPECT_EQ(HeldSaves::Load().size(), 1);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << "refused once: the file was written again without it";
    HeldSaves::Remove(kept.at(0).key);
  }
}

// The station's clock set right after a question was held while it ran ahead: the file is
// the program's own, intact, and every question in it is taken.
TEST_F(HeldSavesFile, AQuestionHeldWhileTheClockRanAheadIsKept) {
  HeldSaves::Question ahead = Sample();
  ahead.heldAt = QDateTime::currentSecsSinceEpoch() + 3 * 24 * 3600;
  const QByteArray text = HeldSaves::Serialize({ahead, Second()});
  QString fault;
  const std::optional<QList<HeldSaves::Question>> parsed = HeldSaves::Parse(text, &fault);
  ASSERT_TRUE(parsed) << fault.toStdString();
  EXPECT_EQ(parsed->size(), 2);
  Write(text);
  const QList<HeldSaves::Question> kept = HeldSaves::Load();
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(kept.at(0).heldAt, ahead.heldAt);
  EXPECT_TRUE(boxes.Prompts().isEmpty());
}

}  // namespace

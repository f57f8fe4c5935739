/*
 * Keeps, in one JSON file of the station, the saves whose outcome is still unknown, and settles
 * them later. A Keeper watches its window's save key: Held writes a question through Put, and
 * Settled takes it out through Remove. Questions left by closed windows are picked out by Unheld
 * and put to the server by SettleQuestion, called from SettleAtStart and SettleKept. The set of
 * live Keepers stops one window from settling a question that another still holds. A change to the
 * file reads it whole, alters the list and writes it back under one FileLock.
 */
#include "core/HeldSaves.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/ConnectionTrouble.h"
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "database/ConnectionInfo.h"
#include "database/WriteLocks.h"
#include "platform/Settings.h"

namespace HeldSaves {

namespace {

const QString kFormat = QStringLiteral("dovrin-held-saves");
constexpr int kVersion = 1;
constexpr int kMaxQuestions = 1000;

const QString kNotice = QStringLiteral("توجه!");
const QString kWarning = QStringLiteral("اخطار!");
constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// The kinds of document a question can be for: the window, what the clerk calls the
// document, and the field of its save's Ref that holds the number it was stored under.
struct Kind {
  const char* window;
  const char* noun;
  int numberField;
};
const Kind kKinds[] = {
    {"frmSale", "فاکتور", 1},
    {"frmBuy", "فاکتور خريد", 2},
    {"frmSaleInter", "سند", 1},
    {"frmBuyInter", "رسيد", 1},
};

// The result points into the static table, so nobody frees it; null means a window whose questions
// are not kept.
const Kind* KindOf(const QString& window) {
  for (const Kind& kind : kKinds)
    if (window == QLatin1String(kind.window)) return &kind;
  return nullptr;
}

QString Noun(const QString& window) {
  const Kind* kind = KindOf(window);
  return kind ? QString::fromUtf8(kind->noun) : QStringLiteral("سند");
}

// The number a stored document was saved under, from its key's Ref; the proposed one
// when the Ref does not hold it.
QString StoredNumber(const QString& window, const QString& ref, const QString& proposed) {
  const Kind* kind = KindOf(window);
  if (kind == nullptr) return proposed;
  // Fields count from zero between semicolons: with field 1, a Ref of "70;1205;3" gives 1205. A
  // Ref with too few parts gives an empty text, and the proposed number is used instead.
  const QString number = ref.section(u';', kind->numberField, kind->numberField).trimmed();
  return number.isEmpty() ? proposed : number;
}

QString Amount(double amount) { return MainModule::GroupThousandsKeepingDecimals(amount); }

QString StoredText(const QString& window, const QString& number, double amount) {
  return QStringLiteral("%1 قبلي پيش از قطع ارتباط با شماره %2 و مبلغ %3 ثبت شده است")
      .arg(Noun(window), number, Amount(amount));
}

QString NotStoredText(const QString& window, const QString& number, double amount) {
  return QStringLiteral("%1 قبلي با شماره %2 و مبلغ %3 ثبت نشده است").arg(Noun(window), number, Amount(amount));
}

QString UnknownText(const QString& window, const QString& number, double amount) {
  return QStringLiteral("ثبت شدن %1 قبلي با شماره %2 و مبلغ %3 معلوم نيست؛ ثبت شدن آن را بررسي کنيد")
      .arg(Noun(window), number, Amount(amount));
}

void Tell(const QString& text) { MessageBox::MsgBox(text, MessageBox::vbInformation | kRight, kNotice); }

// The keys the open windows hold: their questions are theirs to settle.
QSet<const Keeper*>& Keepers() {
  // Built on first use, so it is ready for whichever Keeper registers first. It holds plain
  // pointers and owns none of them: a Keeper must take itself out before it dies.
  static QSet<const Keeper*> keepers;
  return keepers;
}

bool HeldByOpenWindow(const QString& key, const Keeper* except);

// Hashes the compact form of the array, so the indentation Serialize adds to the file does not
// count. Parse builds the same compact form from what it read, and a changed digit in an amount
// gives another hash.
QString Checksum(const QJsonArray& questions) {
  return QString::fromLatin1(
      QCryptographicHash::hash(QJsonDocument(questions).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
          .toHex());
}

// The length is counted in UTF-16 units. Control and format characters, such as line breaks and
// direction marks, are refused because they could break up or reorder the text shown to the clerk.
bool PlainText(const QString& text, int maxLength) {
  if (text.size() > maxLength) return false;
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return false;
  return true;
}

std::optional<Question> QuestionOf(const QJsonValue& value, QString* fault) {
  static const QRegularExpression key(QStringLiteral("^[0-9a-f]{32}$"));
  // Empty: held before its document was told (any save then counts as its own).
  static const QRegularExpression fingerprint(QStringLiteral("^([0-9a-f]{64})?$"));
  const auto refuse = [fault](const char* why) -> std::optional<Question> {
    *fault = QString::fromLatin1(why);
    return std::nullopt;
  };
  if (!value.isObject()) return refuse("a question is not an object");
  const QJsonObject o = value.toObject();
  static const QStringList fields{QStringLiteral("kind"),      QStringLiteral("key"),       QStringLiteral("fingerprint"),
                                  QStringLiteral("number"),    QStringLiteral("amount"),    QStringLiteral("catalogue"),
                                  QStringLiteral("processId"), QStringLiteral("processStart"), QStringLiteral("heldAt")};
  // The same count together with every expected name present means exactly these fields. A field
  // added to ObjectOf must be added to this list too, or questions just written would be refused
  // when read back.
  if (o.size() != fields.size()) return refuse("a question has other fields");
  for (const QString& field : fields)
    if (!o.contains(field)) return refuse("a question lacks a field");
  Question q;
  q.kind = o.value(QStringLiteral("kind")).toString();
  q.key = o.value(QStringLiteral("key")).toString();
  q.fingerprint = o.value(QStringLiteral("fingerprint")).toString();
  q.number = o.value(QStringLiteral("number")).toString();
  q.catalogue = o.value(QStringLiteral("catalogue")).toString();
  q.processStart = o.value(QStringLiteral("processStart")).toString();
  if (!IsKeptKind(q.kind)) return refuse("unknown window");
  if (!key.match(q.key).hasMatch()) return refuse("bad key");
  if (!fingerprint.match(q.fingerprint).hasMatch()) return refuse("bad fingerprint");
  // toString gives an empty text for a value of another type, and an empty number passes
  // PlainText, so the type has to be asked for separately. The same holds for processStart below.
  if (!o.value(QStringLiteral("number")).isString() || !PlainText(q.number, 32)) return refuse("bad number");
  const QJsonValue amount = o.value(QStringLiteral("amount"));
  // Up to 1e15 a double still holds every whole number exactly.
  if (!amount.isDouble() || !std::isfinite(amount.toDouble()) || std::fabs(amount.toDouble()) > 1e15)
    return refuse("bad amount");
  q.amount = amount.toDouble();
  if (q.catalogue.isEmpty() || !PlainText(q.catalogue, 512)) return refuse("bad catalogue");
  const QJsonValue process = o.value(QStringLiteral("processId"));
  // JSON numbers arrive as doubles, so range and wholeness are checked before the cast: 0 passes
  // as the unknown process, while 12.5 and -1 are refused.
  if (!process.isDouble() || process.toDouble() < 0 || process.toDouble() > 4294967295.0 ||
      process.toDouble() != std::floor(process.toDouble()))
    return refuse("bad process id");
  q.processId = static_cast<qint64>(process.toDouble());
  if (!o.value(QStringLiteral("processStart")).isString() || !PlainText(q.processStart, 64))
    return refuse("bad process start");
  // The station's clock when held, right or not: a time ahead is no fault of the file.
  const QJsonValue heldAt = o.value(QStringLiteral("heldAt"));
  if (!heldAt.isDouble() || heldAt.toDouble() <= 0 || heldAt.toDouble() > 1e12 ||
      heldAt.toDouble() != std::floor(heldAt.toDouble()))
    return refuse("bad time held");
  q.heldAt = static_cast<qint64>(heldAt.toDouble());
  return q;
}

// The counterpart of QuestionOf: names and types must agree with what it checks. The 64-bit
// numbers go out as doubles, which is exact for the ranges accepted there.
QJsonObject ObjectOf(const Question& q) {
  return QJsonObject{{QStringLiteral("kind"), q.kind},
                     {QStringLiteral("key"), q.key},
                     {QStringLiteral("fingerprint"), q.fingerprint},
                     {QStringLiteral("number"), q.number},
                     {QStringLiteral("amount"), q.amount},
                     {QStringLiteral("catalogue"), q.catalogue},
                     {QStringLiteral("processId"), static_cast<double>(q.processId)},
                     {QStringLiteral("processStart"), q.processStart},
                     {QStringLiteral("heldAt"), static_cast<double>(q.heldAt)}};
}

// One station's processes change the file one at a time.
class FileLock {
 public:
  FileLock() : lock_(FilePath() + QStringLiteral(".lock")) {
    // The folder must exist before tryLock, since QLockFile does not create missing folders for
    // its file. The destructor of the member releases the lock, so it lasts as long as the
    // FileLock's scope.
    QDir().mkpath(platform::SettingsFolder());
    lock_.tryLock(2000);
  }

 private:
  QLockFile lock_;
};

bool Store(const QList<Question>& questions) {
  // No questions means no file, which LoadUnlocked reads as an empty list. Success here is judged
  // by the file being gone, so removing one that did not exist counts too.
  if (questions.isEmpty()) {
    QFile::remove(FilePath());
    return !QFile::exists(FilePath());
  }
  // QSaveFile writes to a temporary file and puts it in place at commit, so a failure halfway
  // leaves the earlier questions as they were.
  QSaveFile file(FilePath());
  if (file.open(QIODevice::WriteOnly) && file.write(Serialize(questions)) >= 0 && file.commit()) return true;
  MessageBox::WriteErrorLog(
      QStringLiteral("HeldSaves: the file %1 could not be written (%2)").arg(FilePath(), file.errorString()));
  return false;
}

// The file as it was, kept aside for whoever looks into it.
void PutAside() {
  // QFile::copy does not overwrite, so the former copy goes first; just the latest refused file is
  // kept.
  QFile::remove(FilePath() + QStringLiteral(".refused"));
  QFile::copy(FilePath(), FilePath() + QStringLiteral(".refused"));
}

// The caller must hold the FileLock, because a refused file is rewritten or removed here. An
// intact file gives its list, one with some bad questions gives the rest, and an unreadable one
// gives an empty list.
QList<Question> LoadUnlocked() {
  QFile file(FilePath());
  if (!file.exists()) return {};
  QString fault;
  QStringList refused;
  std::optional<QList<Question>> questions;
  if (file.open(QIODevice::ReadOnly)) {
    // Reads at most 4194304 bytes (1 << 22), which bounds the memory a wrongly grown file can
    // take.
    questions = Parse(file.read(1 << 22), &fault, &refused);
    // Closed before the file is replaced or removed below, which Windows does not allow while it
    // is open.
    file.close();
  } else {
    fault = file.errorString();
  }
  if (questions && refused.isEmpty()) return *questions;
  if (questions) {
    // The others are the program's own, intact: kept; the clerk told to check.
    MessageBox::WriteErrorLog(QStringLiteral("HeldSaves: questions of the file %1 were refused (%2)")
                                  .arg(FilePath(), refused.join(QStringLiteral("; "))));
    // The copy comes before Store, which overwrites the file the copy is made from.
    PutAside();
    Store(*questions);
    MessageBox::MsgBox(QStringLiteral("يکي از ثبت هاي نامعلوم اين صندوق معتبر نيست و کنار گذاشته شد؛ ثبت شدن اسناد قبلي را "
                                      "بررسي کنيد"),
                       MessageBox::vbExclamation | kRight, kWarning);
    return *questions;
  }
  // Never trusted: kept aside, and the clerk told to check.
  MessageBox::WriteErrorLog(QStringLiteral("HeldSaves: the file %1 was refused (%2)").arg(FilePath(), fault));
  PutAside();
  QFile::remove(FilePath());
  MessageBox::MsgBox(QStringLiteral("فايل ثبت هاي نامعلوم اين صندوق معتبر نيست و کنار گذاشته شد؛ ثبت شدن اسناد قبلي را "
                                    "بررسي کنيد"),
                     MessageBox::vbExclamation | kRight, kWarning);
  return {};
}

// One reader per window kind, filled by SetStoredRef. A kind without one has its number taken from
// the Ref as the server returned it.
QHash<QString, StoredRef>& StoredRefs() {
  static QHash<QString, StoredRef> reads;
  return reads;
}

enum class Settle { Told, Unanswered };

// Settles one question on the open shared connection and tells the clerk; the question
// is removed once settled. Unanswered: the server did not answer for it.
Settle SettleQuestion(const Question& q) {
  db::SaveKey key;
  // Rebuilds the key as it was when the save was cut off, from the question alone, so no window
  // needs to be open.
  key.Adopt(q.key, {q.processId, q.processStart}, q.fingerprint, q.heldAt);
  try {
    std::optional<QString> ref = db::detail::SettleSaveKey(*MainModule::gConnection, key);
    // Stored: its numbers as stored (the question stays when they cannot be read now).
    if (ref && StoredRefs().contains(q.kind)) {
      try {
        ref = StoredRefs().value(q.kind)(*MainModule::gConnection, *ref);
      } catch (const platform::RuntimeError& e) {
        // A lost connection goes on to the outer handler, which leaves the question in the file
        // and returns Unanswered.
        if (db::IsConnectionLoss(e.Err())) throw;
        // Stored, then gone before its numbers were read: the writer's message says so.
        Remove(q.key);
        Tell(e.Err().Description);
        return Settle::Told;
      }
    }
    // Removed before the message is shown, so a program closed while the box is open does not tell
    // the clerk the same thing again at its next start.
    Remove(q.key);
    Tell(ref ? StoredText(q.kind, StoredNumber(q.kind, *ref, q.number), q.amount)
             : NotStoredText(q.kind, q.number, q.amount));
  } catch (const platform::RuntimeError& e) {
    // This error is itself an outcome: asking again would not help, so the question is dropped and
    // the clerk told to check. Other errors leave it for a later try.
    if (db::HeldUnknown(e.Err())) {
      Remove(q.key);
      Tell(UnknownText(q.kind, q.number, q.amount));
      return Settle::Told;
    }
    MessageBox::WriteErrorLog(QStringLiteral("HeldSaves: the question of %1 could not be settled (%2)")
                                  .arg(q.kind, e.Err().Description));
    return Settle::Unanswered;
  }
  return Settle::Told;
}

// The questions of the current database no open window holds, of one window or all.
QList<Question> Unheld(const QString& kind, const Keeper* except) {
  QList<Question> found;
  const QString catalogue = CurrentCatalogue();
  // An empty kind matches all windows. The result is a list of its own, so callers can go through
  // it while SettleQuestion removes entries from the file.
  for (const Question& q : Load())
    if ((kind.isEmpty() || q.kind == kind) && q.catalogue == catalogue && !HeldByOpenWindow(q.key, except))
      found.append(q);
  return found;
}

}  // namespace

bool IsKeptKind(const QString& kind) { return KindOf(kind) != nullptr; }

QString FilePath() { return platform::SettingsFolder() + QStringLiteral("/HeldSaves.json"); }

// Questions are matched by this exact text, so a change to its form would leave those already in
// the file unmatched. Database shop with catalogue y1 gives "QPSQL/shop/y1". For SQLite the folder
// is cleaned first, so "C:/data/./" and "C:/data" read the same. A connection string that cannot
// be parsed gives "?".
QString CurrentCatalogue() {
  try {
    const db::ConnectionInfo info = db::ConnectionInfo::Parse(MainModule::gConnectionString);
    if (info.backend == db::Backend::PostgreSQL)
      return QStringLiteral("QPSQL/%1/%2").arg(info.database, info.catalogue);
    return QStringLiteral("QSQLITE/%1/%2").arg(QDir::cleanPath(info.dataSource), info.catalogue);
  } catch (const platform::RuntimeError&) {
    return QStringLiteral("?");
  }
}

std::optional<QList<Question>> Parse(const QByteArray& text, QString* fault, QStringList* refused) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  const auto refuse = [fault](const QString& why) -> std::optional<QList<Question>> {
    *fault = why;
    return std::nullopt;
  };
  if (error.error != QJsonParseError::NoError || !document.isObject()) return refuse(QStringLiteral("not a question file"));
  const QJsonObject root = document.object();
  if (root.value(QStringLiteral("format")).toString() != kFormat) return refuse(QStringLiteral("foreign format"));
  // A missing version, or one that is not a whole number, becomes -1 and so differs from kVersion.
  if (root.value(QStringLiteral("version")).toInt(-1) != kVersion) return refuse(QStringLiteral("unknown version"));
  if (root.size() != 4 || !root.value(QStringLiteral("questions")).isArray())
    return refuse(QStringLiteral("not a question file"));
  const QJsonArray array = root.value(QStringLiteral("questions")).toArray();
  // Checked before the single questions are looked at: past this point a bad question is refused
  // alone, while a wrong checksum refuses the whole file.
  if (root.value(QStringLiteral("checksum")).toString() != Checksum(array)) return refuse(QStringLiteral("bad checksum"));
  if (array.size() > kMaxQuestions) return refuse(QStringLiteral("too many questions"));
  QList<Question> questions;
  QSet<QString> keys;
  for (const QJsonValue& value : array) {
    QString why;
    std::optional<Question> q = QuestionOf(value, &why);
    // The first question of a key is kept and a later one with the same key refused, so Remove and
    // Put can treat the key as unique.
    if (q && keys.contains(q->key)) {
      why = QStringLiteral("a key twice");
      q.reset();
    }
    if (!q) {
      if (refused) refused->append(why);
      continue;
    }
    keys.insert(q->key);
    questions.append(*q);
  }
  return questions;
}

// A second call for the same kind replaces the reader set before.
void SetStoredRef(const QString& kind, StoredRef read) { StoredRefs().insert(kind, std::move(read)); }

QByteArray Serialize(const QList<Question>& questions) {
  QJsonArray array;
  for (const Question& q : questions) array.append(ObjectOf(q));
  // Parse requires exactly these four fields, so adding one here without changing its count would
  // make it refuse the file.
  const QJsonObject root{{QStringLiteral("format"), kFormat},
                         {QStringLiteral("version"), kVersion},
                         {QStringLiteral("questions"), array},
                         {QStringLiteral("checksum"), Checksum(array)}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QList<Question> Load() {
  FileLock lock;
  return LoadUnlocked();
}

void Put(const Question& q) {
  FileLock lock;
  // LoadUnlocked rather than Load: a second FileLock in the same process would wait its two
  // seconds for the one held here.
  QList<Question> questions = LoadUnlocked();
  questions.removeIf([&q](const Question& other) { return other.key == q.key; });
  questions.append(q);
  if (Store(questions)) return;
  // Kept by the window alone: gone with it, so the clerk must know now.
  MessageBox::MsgBox(QStringLiteral("ثبت شدن اين %1 معلوم نيست و در اين صندوق نگه داشته نشد؛ پيش از ثبت دوباره، ثبت شدن آن "
                                    "را بررسي کنيد")
                         .arg(Noun(q.kind)),
                     MessageBox::vbExclamation | kRight, kWarning);
}

void Remove(const QString& key) {
  FileLock lock;
  QList<Question> questions = LoadUnlocked();
  // The file is written again just when something was removed, so a key that is not in it costs a
  // read alone.
  if (questions.removeIf([&key](const Question& q) { return q.key == key; }) > 0) Store(questions);
}

void SettleAtStart(QWidget*) {
  // Read before the connection is opened, so a station without open questions does not connect for
  // this. If the connection fails, the file is left as it is for the next start.
  const QList<Question> questions = Unheld({}, nullptr);
  if (questions.isEmpty()) return;
  MainModule::ConnectionScope connection;
  if (!connection.IsOpen()) return;
  // An unanswered question does not stop the loop; it stays in the file and the next one is still
  // tried.
  for (const Question& q : questions) SettleQuestion(q);
}

namespace {

bool HeldByOpenWindow(const QString& key, const Keeper* except) {
  // The Keeper given as except is passed over, so a window can still settle the question its own
  // key holds.
  for (const Keeper* keeper : Keepers())
    if (keeper != except && keeper->Holds(key))
      return true;
  return false;
}

}  // namespace

Keeper::Keeper(const QString& kind) : kind_(kind) {
  // From here the key reports to Held and Settled below. The key and the set both refer to this
  // object's address, which is why a Keeper cannot be copied.
  key_.Watch(this);
  Keepers().insert(this);
}

// The question held stays in the file for the window's next opening or the next start.
Keeper::~Keeper() { Keepers().remove(this); }

void Keeper::For(const QString& fingerprint, const QString& number, double amount) {
  // Sets what is on screen. The held number and amount are separate and are left alone here, since
  // a question may still be open for an earlier document.
  key_.For(fingerprint);
  number_ = number;
  amount_ = amount;
}

void Keeper::SettleKept(QWidget*) {
  // Passing this leaves the window's own question in the list, while those of other open windows
  // are left out.
  const QList<Question> questions = Unheld(kind_, this);
  if (questions.isEmpty()) return;
  MainModule::ConnectionScope connection;
  for (const Question& q : questions) {
    if (connection.IsOpen() && SettleQuestion(q) == Settle::Told) {
      // The window's own question, left by the document it showed before.
      if (Holds(q.key)) key_.Renew();
      continue;
    }
    // Out of reach: the next save of this window settles it.
    if (!key_.Pending()) {
      key_.Adopt(q.key, {q.processId, q.processStart}, q.fingerprint, q.heldAt);
      // Held by a window closed since: the document this one shows is another.
      key_.NewDocument();
      heldNumber_ = q.number;
      heldAmount_ = q.amount;
    }
  }
}

Keeper::Answer Keeper::Answered(const platform::ErrObject& err, QWidget*) {
  if (db::HeldOtherStored(err)) {
    // For this error the Description carries the stored save's Ref, from which the number is
    // taken.
    const QString text = StoredText(kind_, StoredNumber(kind_, err.Description, heldNumber_), heldAmount_) +
                         QStringLiteral("\n") + QStringLiteral("آيا اين %1 هم ثبت شود؟").arg(Noun(kind_));
    const int answer = MessageBox::MsgBox(text, MessageBox::vbYesNo | MessageBox::vbQuestion | kRight, kNotice);
    // Yes makes Run call the save again; No ends it without a result and leaves the document on
    // screen unsaved.
    return answer == MessageBox::vbYes ? Answer::SaveToo : Answer::Keep;
  }
  if (db::HeldUnknown(err)) {
    Tell(UnknownText(kind_, heldNumber_, heldAmount_));
    return Answer::Keep;
  }
  return Answer::NotHeld;
}

void Keeper::Held(const db::SaveKey& key) {
  // Held again for the earlier document: its number and total stay.
  if (!key.HoldsOther()) {
    heldNumber_ = number_;
    heldAmount_ = amount_;
  }
  Question q;
  q.kind = kind_;
  q.key = key.Current();
  q.fingerprint = key.HeldDocument();
  q.number = heldNumber_;
  q.amount = heldAmount_;
  q.catalogue = CurrentCatalogue();
  q.processId = key.CutProcess().id;
  q.processStart = key.CutProcess().started;
  q.heldAt = key.HeldAt();
  Put(q);
}

void Keeper::Settled(const db::SaveKey& key, db::SaveKey::Outcome outcome) {
  // Done for every outcome, since a settled key needs no further question, whether or not the
  // clerk is told.
  Remove(key.Current());
  // Another document on screen: it is saved next; the clerk hears what became of the
  // earlier one (stored, and unknown, are raised to the window: Answered).
  if (key.HoldsOther() && outcome == db::SaveKey::Outcome::NotStored)
    Tell(NotStoredText(kind_, heldNumber_, heldAmount_));
}

}  // namespace HeldSaves

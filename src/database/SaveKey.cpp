#include "database/SaveKey.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include "database/WriteErrors.h"
#include "platform/ErrObject.h"

namespace db {

namespace {

// How long a cut transaction's server process is waited for before the save counts as
// unsettled.
constexpr int kProcessEndWaitMs = 10000;
constexpr int kProcessPollMs = 10;

// Ends the cut session's server process (its transaction then ends too: committed when
// its COMMIT was through, rolled back otherwise) and waits until it has gone.
void AwaitProcessEnd(Connection& connection, const SaveKey& key) {
  const ServerProcessKey& process = key.CutProcess();
  if (connection.GetBackend() != Backend::PostgreSQL || process.id == 0) return;
  const QString match = QStringLiteral("pid = ? AND CAST(backend_start AS TEXT) = ?");
  const QVariantList params{process.id, process.started};
  try {
    connection.Execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE ") + match, params);
  } catch (const platform::RuntimeError& e) {
    // Not allowed to end it (another role's process): it is waited for all the same.
    if (IsConnectionLoss(e.Err())) throw;
  }
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    if (connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE ") + match, params).toLongLong() == 0)
      return;
    if (waited.elapsed() > kProcessEndWaitMs)
      detail::RaiseUnsettled(key.Kept(), QStringLiteral("The server process of the broken connection did not end."));
    QThread::msleep(kProcessPollMs);
  }
}

// Now in seconds since the epoch by the database's clock (PostgreSQL: the server's;
// SQLite: the machine the statement runs on), so that every station dates and purges
// keys by one clock whatever its own says.
QString DatabaseNow(const Connection& connection) {
  return connection.GetBackend() == Backend::PostgreSQL ? QStringLiteral("CAST(EXTRACT(EPOCH FROM now()) AS BIGINT)")
                                                        : QStringLiteral("CAST(strftime('%s', 'now') AS INTEGER)");
}

}  // namespace

const QString& SaveKey::Value() {
  if (value_.isEmpty()) {
    quint64 bits[2];
    QRandomGenerator::system()->fillRange(bits);
    value_ = QStringLiteral("%1%2").arg(bits[0], 16, 16, QLatin1Char('0')).arg(bits[1], 16, 16, QLatin1Char('0'));
  }
  return value_;
}

void SaveKey::Renew() {
  value_.clear();
  pending_ = false;
  process_ = {};
  held_.clear();
  heldAt_ = 0;
}

void SaveKey::Hold(const QString& value, const ServerProcessKey& process) {
  const bool again = pending_ && value_ == value;
  value_ = value;
  pending_ = true;
  process_ = process;
  if (!again) {
    held_ = document_;
    heldGeneration_ = generation_;
    heldAt_ = QDateTime::currentSecsSinceEpoch();
  }
  if (watcher_ != nullptr && kept_) watcher_->Held(*this);
}

void SaveKey::HoldAgain(const SaveKey& question) {
  value_ = question.value_;
  pending_ = true;
  process_ = question.process_;
  held_ = question.held_;
  heldGeneration_ = question.heldGeneration_;
  heldAt_ = question.heldAt_;
  if (watcher_ != nullptr && kept_) watcher_->Held(*this);
}

void SaveKey::Adopt(const QString& value, const ServerProcessKey& process, const QString& fingerprint,
                    qint64 heldAt) {
  value_ = value;
  pending_ = true;
  process_ = process;
  held_ = fingerprint;
  heldGeneration_ = generation_;
  heldAt_ = heldAt;
}

void SaveKey::Settle(Outcome outcome) {
  if (watcher_ != nullptr && kept_ && pending_) watcher_->Settled(*this, outcome);
  Renew();
}

Fingerprint::Fingerprint(const char* kind) { text_.append(kind); }

// Each part is a field of its own: its length, then its text.
Fingerprint& Fingerprint::operator<<(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  text_.append('|').append(QByteArray::number(bytes.size())).append(':').append(bytes);
  return *this;
}

Fingerprint& Fingerprint::operator<<(double value) { return *this << QString::number(value, 'g', 15); }

Fingerprint& Fingerprint::operator<<(qint64 value) { return *this << QString::number(value); }

QString Fingerprint::Result() const {
  return QString::fromLatin1(QCryptographicHash::hash(text_, QCryptographicHash::Sha256).toHex());
}

void PurgeSaveKeys(Connection& connection, int days) {
  connection.Execute(QStringLiteral("DELETE FROM SaveKeys WHERE SavedAt < %1 - ?").arg(DatabaseNow(connection)),
                     {static_cast<qint64>(days) * 24 * 3600});
}

namespace detail {

void WriteSaveKey(Connection& connection, const QString& key, const QString& ref) {
  connection.Execute(
      QStringLiteral("INSERT INTO SaveKeys (SaveKey, SavedAt, Ref) VALUES (?, %1, ?)").arg(DatabaseNow(connection)),
      {key, ref});
}

std::optional<QString> FindSaveKey(Connection& connection, const QString& key) {
  const RecordsetPtr row = connection.Execute(QStringLiteral("SELECT Ref FROM SaveKeys WHERE SaveKey = ?"), {key});
  if (row->Eof()) return std::nullopt;
  return row->Fields(0).Text();
}

std::optional<QString> SettleSaveKey(Connection& connection, SaveKey& key) {
  try {
    AwaitProcessEnd(connection, key);
    std::optional<QString> ref = FindSaveKey(connection, key.Value());
    // The cut process has ended: the outcome is final, whatever a later look says; a key
    // held longer than keys are kept may have been purged, so not found says nothing.
    if (!ref && HeldTooLong(connection, key)) {
      key.Settle(SaveKey::Outcome::Unknown);
      RaiseHeldUnknown(QStringLiteral("The held save's key is older than the keys kept."));
    }
    key.Settle(ref ? SaveKey::Outcome::Stored : SaveKey::Outcome::NotStored);
    return ref;
  } catch (const platform::RuntimeError& e) {
    if (CommitUnsettled(e.Err()) || CommitUnknown(e.Err())) throw;
    if (IsConnectionLoss(e.Err())) detail::RaiseUnsettled(key.Kept(), e.Err().Description);
    throw;
  }
}

bool HeldTooLong(Connection& connection, const SaveKey& key) {
  constexpr qint64 kept = static_cast<qint64>(kSaveKeyDays) * 24 * 3600;
  const ServerProcessKey& process = key.CutProcess();
  if (connection.GetBackend() == Backend::PostgreSQL && !process.started.isEmpty()) {
    try {
      return connection
                 .Scalar(QStringLiteral("SELECT CAST(EXTRACT(EPOCH FROM now() - CAST(? AS TIMESTAMPTZ)) AS BIGINT)"),
                         {process.started})
                 .toLongLong() > kept;
    } catch (const platform::RuntimeError& e) {
      if (IsConnectionLoss(e.Err())) throw;
      // A start the server cannot read: nothing says the key was kept.
      return true;
    }
  }
  return key.Pending() && key.HeldAt() > 0 && QDateTime::currentSecsSinceEpoch() - key.HeldAt() > kept;
}

}  // namespace detail

std::optional<QString> HeldSaveRef(Connection& connection, SaveKey& key) {
  if (!key.Pending()) return std::nullopt;
  const bool other = key.HoldsOther();
  std::optional<QString> ref = detail::SettleSaveKey(connection, key);
  if (ref && other) detail::RaiseHeldStored(*ref);
  return ref;
}

}  // namespace db

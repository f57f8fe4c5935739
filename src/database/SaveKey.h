#pragma once

// The key of one save of a document (or of a change to one, a deletion, an import): made
// when the save starts and written, unique, in the save's own transaction (table
// SaveKeys). After the connection broke during COMMIT the writer waits until the cut
// transaction has ended on the server, then looks for its key: stored or not is then
// known, and saving again with the same key can never store the work twice. db::RunWrite
// does all of it: it writes the key, settles a cut COMMIT, and holds the key pending
// when the outcome, or what its step after the commit reads back, is not known yet.

#include <QByteArray>
#include <QString>
#include <optional>
#include <type_traits>

#include "database/Connection.h"
#include "database/WriteErrors.h"

namespace db {

class SaveKey {
 public:
  // What became of a held save once settled; Unknown: not found, but held longer than
  // stored keys are kept (it may have been purged).
  enum class Outcome { Stored, NotStored, Unknown };
  // Told when the question of a kept key is held and when it is settled, so a station
  // can keep it beyond the window.
  class Watcher {
   public:
    virtual void Held(const SaveKey& key) = 0;
    virtual void Settled(const SaveKey& key, Outcome outcome) = 0;

   protected:
    ~Watcher() = default;
  };

  // kept: the window holds the key for its next save while an outcome is not known; a
  // key of one save only (kept false) is gone with it, and so is the question.
  explicit SaveKey(bool kept = true) : kept_(kept) {}
  bool Kept() const { return kept_; }
  void Watch(Watcher* watcher) { watcher_ = watcher; }
  // The key's value: 128 random bits as 32 hexadecimal digits, made at the first call
  // after the key was renewed.
  const QString& Value();
  // The value made so far (empty before the first Value after a renewal).
  const QString& Current() const { return value_; }
  // A save with this key broke during its COMMIT and its outcome is not known yet: the
  // next save with it looks first.
  bool Pending() const { return pending_; }
  // The save settled (stored, refused or not stored): the next save makes a new key.
  void Renew();
  // Keeps the question open (db::RunWrite holds it; no window does): the outcome of the
  // save with this value is not known; the server process that ran it (when known) is
  // waited for before its key is looked up. The question is the document's the save was
  // for (For).
  void Hold(const QString& value, const ServerProcessKey& process = {});
  // Holds again the question `question` held (its value, process, document and time):
  // its save was found stored and what its step after the commit reads back was not.
  void HoldAgain(const SaveKey& question);
  // Takes up a question kept by the station: the document it was for and when it was held.
  void Adopt(const QString& value, const ServerProcessKey& process, const QString& fingerprint, qint64 heldAt);
  const ServerProcessKey& CutProcess() const { return process_; }

  // The document the next save writes: a fingerprint of what it writes.
  void For(const QString& fingerprint) { document_ = fingerprint; }
  // The window begins a new document: a question held before answers for none of its
  // saves, even when it writes the same (another customer's identical basket).
  void NewDocument() { ++generation_; }
  // A question is held for the document the window shows (begun before the hold).
  bool HoldsShown() const { return pending_ && heldGeneration_ == generation_; }
  const QString& Document() const { return document_; }
  // The document of the question held, and when it was held (seconds since the epoch).
  const QString& HeldDocument() const { return held_; }
  qint64 HeldAt() const { return heldAt_; }
  // A question is held for another document than the one the next save writes.
  bool HoldsOther() const { return pending_ && (held_ != document_ || heldGeneration_ != generation_); }
  // The settle's outcome: the watcher is told, then the key is renewed.
  void Settle(Outcome outcome);

 private:
  QString value_;
  bool kept_ = true;
  bool pending_ = false;
  ServerProcessKey process_;
  QString document_;
  QString held_;
  qint64 heldAt_ = 0;
  // The documents the window began, and the one the question was held in.
  qint64 generation_ = 0;
  qint64 heldGeneration_ = 0;
  Watcher* watcher_ = nullptr;
};

// What a save's result leaves in its key's row (Ref) and how it is read back when a
// later save finds the key stored. Whole numbers, booleans and enumerations here; a
// writer's own result type gets ToSaveRef / FromSaveRef beside it (found by its namespace).
template <typename T>
  requires std::is_arithmetic_v<T> || std::is_enum_v<T>
QString ToSaveRef(const T& value) {
  if constexpr (std::is_enum_v<T>)
    return QString::number(static_cast<qint64>(value));
  else if constexpr (std::is_floating_point_v<T>)
    return QString::number(value, 'g', 17);
  else
    return QString::number(static_cast<qint64>(value));
}

template <typename T>
  requires std::is_arithmetic_v<T> || std::is_enum_v<T>
void FromSaveRef(const QString& ref, T& value) {
  if constexpr (std::is_enum_v<T>)
    value = static_cast<T>(ref.toLongLong());
  else if constexpr (std::is_floating_point_v<T>)
    value = static_cast<T>(ref.toDouble());
  else
    value = static_cast<T>(ref.toLongLong());
}

// A fingerprint of the document a save writes: a SHA-256 over a canonical text of its
// parts, in the order added. Two saves of the same document give the same fingerprint.
class Fingerprint {
 public:
  explicit Fingerprint(const char* kind);
  Fingerprint& operator<<(const QString& text);
  Fingerprint& operator<<(double value);
  Fingerprint& operator<<(qint64 value);
  Fingerprint& operator<<(int value) { return *this << static_cast<qint64>(value); }
  // 64 hexadecimal digits.
  QString Result() const;

 private:
  QByteArray text_;
};

// How long a stored key is kept, and the removal of older ones (at start-up and once a
// day after). A key's age is counted by the database's clock, never a station's.
constexpr int kSaveKeyDays = 30;
void PurgeSaveKeys(Connection& connection, int days = kSaveKeyDays);

namespace detail {
// Writes the key with the save's Ref inside the open transaction. Raises when it cannot
// (the key stored before raises the unique key's refusal).
void WriteSaveKey(Connection& connection, const QString& key, const QString& ref);
// The Ref of a stored key; none when the key is not stored.
std::optional<QString> FindSaveKey(Connection& connection, const QString& key);
// For a key held pending: waits until its cut transaction has ended on the server (the
// server process ended, asked to end; bounded), then looks for the key. The Ref when
// stored, none when not. A key not found that may have been purged (its save older than
// the keys kept, by the database's clock: HeldTooLong) is settled as unknown and raised
// as HeldUnknown. Raises a COMMIT whose outcome is unsettled (CommitUnsettled;
// CommitUnknown for a key that is not kept) when the server cannot be reached or the
// process does not end in time; the key stays pending then.
std::optional<QString> SettleSaveKey(Connection& connection, SaveKey& key);
// The held save may be older than the keys kept. Judged by the database's clock: on
// PostgreSQL the start of the cut session's server process (no later than the key's
// time) against the server's now; without a process known, and on SQLite, whose clock
// is the station's, the time held.
bool HeldTooLong(Connection& connection, const SaveKey& key);
}  // namespace detail

// For a window whose checks before saving would take its own stored document for
// another's (a number taken, a document to replace): the Ref of the held save when it
// was stored and was for the document the key is now for (For), the key renewed; none,
// the key renewed too, when it was not or no key is held. The held save of another
// document found stored raises HeldOtherStored; the server out of reach, as a save does.
std::optional<QString> HeldSaveRef(Connection& connection, SaveKey& key);
inline bool HeldSaveStored(Connection& connection, SaveKey& key) { return HeldSaveRef(connection, key).has_value(); }

}  // namespace db

#pragma once

// The key of one save of a document (or of a change to one, a deletion, an import): made
// when the save starts and written, unique, in the save's own transaction (table
// SaveKeys). After the connection broke during COMMIT the writer waits until the cut
// transaction has ended on the server, then looks for its key: stored or not is then
// known, and saving again with the same key can never store the work twice.

#include <QString>
#include <optional>
#include <type_traits>

#include "database/Connection.h"

namespace db {

class SaveKey {
 public:
  // kept: the window holds the key for its next save while an outcome is not known; a
  // key of one save only (kept false) is gone with it, and so is the question.
  explicit SaveKey(bool kept = true) : kept_(kept) {}
  bool Kept() const { return kept_; }
  // The key's value: 128 random bits as 32 hexadecimal digits, made at the first call
  // after the key was renewed.
  const QString& Value();
  // A save with this key broke during its COMMIT and its outcome is not known yet: the
  // next save with it looks first.
  bool Pending() const { return pending_; }
  // The save settled (stored, refused or not stored): the next save makes a new key.
  void Renew();
  // Keeps the question open: the outcome of the save with this value is not known; the
  // server process that ran it (when known) is waited for before its key is looked up.
  void Hold(const QString& value, const ServerProcessKey& process = {});
  const ServerProcessKey& CutProcess() const { return process_; }

 private:
  QString value_;
  bool kept_ = true;
  bool pending_ = false;
  ServerProcessKey process_;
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
// stored, none when not. Raises a COMMIT whose outcome is unsettled (CommitUnsettled;
// CommitUnknown for a key that is not kept) when the server cannot be reached or the
// process does not end in time; the key stays pending then.
std::optional<QString> SettleSaveKey(Connection& connection, SaveKey& key);
// Raises the loss of a save known not to be stored (CommitNotStored).
[[noreturn]] void RaiseNotStored(const QString& description);
}  // namespace detail

// For a window whose checks before saving would take its own stored document for
// another's (a number taken, a document to replace): true when the save its held key
// kept was stored, the key renewed; false, the key renewed too, when it was not or no
// key is held. Raises as a save does while the server stays out of reach.
inline bool HeldSaveStored(Connection& connection, SaveKey& key) {
  return key.Pending() && detail::SettleSaveKey(connection, key).has_value();
}

}  // namespace db

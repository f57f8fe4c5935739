#pragma once

// The lost-COMMIT situations every writer of documents is tried in, on PostgreSQL: the
// shared connection string pointed at a relay that cuts the next COMMIT's answer, with
// a hold on table SaveKeys (which every keyed save inserts into) to keep that COMMIT
// running on the server until the writer's settle ends it.

#include <QList>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "support/CommitHold.h"
#include "support/CommitRelay.h"
#include "support/PrivateCluster.h"

namespace testsupport {

enum class LostCommit {
  ServerCommits,    // the COMMIT's answer is lost, the server commits
  EndedWhileHeld,   // the COMMIT is held on the server and ended by the settle: not stored
  ServerGone,       // the answer is lost and the server stays out of reach
};
const char* LostCommitName(LostCommit situation);

// The connection box's lines after a cut COMMIT: not stored, unsettled with the key kept,
// unknown (a one-off key).
QString NotStoredBox();
QString UnsettledBox();
QString UnknownBox();

// A window that keeps its save key, in each situation: the box its cut save shows, and
// whether that save itself stored the document. `saved` is the box the window shows after
// a save ("" none).
struct WindowSituation {
  LostCommit cut;
  QString box;
  bool storedAtOnce;
};
QList<WindowSituation> WindowSituations(const QString& saved);

class LostCommitRig {
 public:
  // Points MainModule::gConnectionString at a relay to the server of the current one
  // (which must name a catalogue on DOVRIN_TEST_PG) and opens it once, so the schema
  // check's COMMIT is behind; installs the hold on SaveKeys.
  LostCommitRig();
  // The shared connection string goes back to the server itself.
  ~LostCommitRig();
  LostCommitRig(const LostCommitRig&) = delete;
  LostCommitRig& operator=(const LostCommitRig&) = delete;

  // Arms the relay (and the hold) for the next COMMIT; false when the hold could not be
  // taken (HoldError says why).
  bool Arm(LostCommit situation);
  QString HoldError() const { return hold_->Error(); }
  // After the writer settled: the hold ended, the relay passing through, every cut
  // COMMIT ended on the server.
  void Disarm();
  int CommitsCut() const { return relay_.CommitsCut(); }
  CommitRelay& Relay() { return relay_; }
  const QString& Direct() const { return direct_; }

 private:
  QString direct_;
  CommitRelay relay_;
  std::unique_ptr<CommitHold> hold_;
};

// One writer tried in every situation, each on its document: the write runs on the open
// shared connection (MainModule::gConnection, through the rig's relay).
struct LostCommitWriter {
  const char* name;
  QList<qint64> documents;  // one for each situation
  std::function<void(qint64)> write;
  std::function<QString(qint64)> state;                  // what the checks compare
  std::function<QString(const QString& before)> after;  // the state once written
};

// The writer in each situation: its COMMIT the one cut; stored once when the server
// committed, nothing written when the held COMMIT was ended (then written once again),
// the outcome unknown when the server stays away (the server committed it); the kept
// Stock equal to its recomputation after each.
void TryEverySituation(LostCommitRig& rig, const LostCommitWriter& writer);

// The first value of a query on the shared connection (opened and closed here), as text.
QString StoredText(const QString& sql, const QVariantList& params = {});

// What the edit windows' rows compare, read on the shared connection (opened and closed
// here). A document's lines and whether its header's total, after its discount and
// overhead, is theirs: "lines/1" (internal: the internal documents' tables).
QString LinesAndTotal(qint64 code, bool internal);
// A document of Whs_QTYDocH with a voucher: its note, the voucher's lines and whether its
// total is its lines' and the voucher's on both sides: "note/2/1".
QString NoteVoucherAndTotal(qint64 code);

// A server stopped as in a crash while a writer's COMMIT runs on it: a cluster of the
// test's own, the shared connection string pointed at the catalogue on it.
class ServerKillRig {
 public:
  // Starts the cluster; Error() says why when it did not.
  ServerKillRig();
  ~ServerKillRig();
  ServerKillRig(const ServerKillRig&) = delete;
  ServerKillRig& operator=(const ServerKillRig&) = delete;

  QString Error() const { return error_; }
  // Points MainModule::gConnectionString at the catalogue on the cluster (made when first
  // opened) and installs the hold on its SaveKeys.
  bool Use(const QString& catalogue);
  // Holds the next COMMIT into SaveKeys and, once it waits on the server, stops the
  // server at once from a thread of its own.
  bool Arm();
  // After the writer settled: the stop is done, the server is started again.
  bool Restart();
  bool Stopped() const { return stopped_; }

 private:
  QString direct_;
  PrivateCluster cluster_;
  std::unique_ptr<CommitHold> hold_;
  std::thread stopper_;
  std::atomic<bool> stopped_{false};
  QString error_;
};

}  // namespace testsupport

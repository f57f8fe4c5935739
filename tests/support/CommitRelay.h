#pragma once

// A TCP relay on 127.0.0.1 between the program and a PostgreSQL server that can lose
// the answer to a COMMIT: it forwards the COMMIT, then closes the program's side and
// drops whatever the server answers, so the program sees a broken connection while
// the server goes on committing. It runs a thread of its own (the test's thread blocks
// in the driver), reading the frontend protocol's messages: the startup packet (an
// SSL or GSS encryption request is refused, so the client goes on in plain text), then
// typed messages. A COMMIT is a simple query "COMMIT" or "END" (any case, optional
// WORK or TRANSACTION, blanks and ';').

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "support/TestSupport.h"

namespace testsupport {

class CommitRelay {
 public:
  enum class Mode {
    PassThrough,
    CutNextCommit,   // cuts one COMMIT, then passes through again
    CutNextAnswer,   // one COMMIT is carried out by the server, its answer cut; then passes through
    CutEveryCommit,
    Refuse,          // closes every new connection at once (the server out of reach)
    CutNextCommitThenRefuse,  // cuts one COMMIT, then refuses (the server gone with the answer)
  };

  // Relays to the given server; by default the one DOVRIN_TEST_PG names.
  explicit CommitRelay(const PgAddress& server = PgAddress::FromEnvironment());
  ~CommitRelay();
  CommitRelay(const CommitRelay&) = delete;
  CommitRelay& operator=(const CommitRelay&) = delete;

  int Port() const { return port_; }
  // The server's address with the relay's host and port; its Provider.txt values and
  // connection string for a catalogue.
  PgAddress Address() const;
  QStringList ProviderValues(const QString& catalogue) const;
  QString ConnectionString(const QString& catalogue) const;

  // Opening a program connection runs the schema check, which ends with a COMMIT of
  // its own: set a cutting mode once the connection is open.
  void SetMode(Mode mode) { mode_ = mode; }
  Mode GetMode() const { return mode_; }
  // Closes every relayed connection now, both sides (a cut between statements).
  // Returns once they are closed; new connections are relayed as the mode says.
  void CloseAll();

  // Waits until the server has closed every connection whose COMMIT was cut: its
  // COMMIT has ended there, stored or not. False after ms.
  bool WaitForCutServers(int ms) const;

  int CommitsSeen() const { return commitsSeen_; }  // cut ones included
  int CommitsCut() const { return commitsCut_; }
  int ConnectionsAccepted() const { return accepted_; }

  // Records every query text the clients send (simple queries "Q <text>", statements
  // parsed for the extended protocol "P <text>"), to look at what goes over the wire.
  void SetRecording(bool on);
  QStringList Recorded() const;

  // True when the text is one the relay takes for a COMMIT.
  static bool IsCommit(const QString& text);

 private:
  struct State;
  void Run();

  PgAddress server_;
  int port_ = 0;
  std::atomic<Mode> mode_{Mode::PassThrough};
  std::atomic<int> commitsSeen_{0};
  std::atomic<int> commitsCut_{0};
  std::atomic<int> accepted_{0};
  std::atomic<int> cutServersOpen_{0};
  std::unique_ptr<State> state_;
  std::thread thread_;
};

}  // namespace testsupport

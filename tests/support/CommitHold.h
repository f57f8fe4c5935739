#pragma once

// Holds a writer's COMMIT back on a PostgreSQL server for a moment. A deferred
// constraint trigger on a table the writer inserts into runs at its COMMIT and waits
// for an advisory lock of the catalogue's own (the two-key form, which the program's
// locks never use); Hold keeps that lock on a session of its own, so a COMMIT sent
// meanwhile waits on the server until the hold ends.

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

class CommitHold {
 public:
  // Installs the trigger on `table` of the catalogue the connection string names
  // (its schema). Install before the writer's transaction begins: the statements run
  // on the calling thread's connection for that string. Throws platform::RuntimeError.
  CommitHold(const QString& connectionString, const QString& table);
  // Ends a hold still running and removes the trigger (quietly when the catalogue is gone).
  ~CommitHold();
  CommitHold(const CommitHold&) = delete;
  CommitHold& operator=(const CommitHold&) = delete;

  // Takes the lock on a connection of its own thread and keeps it for ms, then lets it
  // go. Returns once the lock is held; false when it could not be taken (Error() says why).
  bool Hold(int ms);
  // Ends the hold now and waits for its thread.
  void Release();
  // The lock is held now (Hold's time has not run out).
  bool Holding() const;
  // Sessions waiting for the hold's lock now (COMMITs held back).
  int Waiters();
  // Until at least count sessions wait; false at the time-out.
  bool WaitForWaiters(int count, int timeoutMs);
  void Remove();

  int LockClass() const { return kLockClass; }  // pg_locks: classid, objid, objsubid = 2
  int LockKey() const { return key_; }
  QString Error() const;

 private:
  static constexpr int kLockClass = 0x44764348;

  QString connectionString_;
  QString schema_;
  QString table_;
  QString name_;  // of the trigger and its function
  int key_ = 0;
  bool installed_ = false;

  std::thread holder_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool taken_ = false;         // the lock was taken
  bool ended_ = false;         // the holder's thread is done
  bool releaseAsked_ = false;
  QString error_;
};

}  // namespace testsupport

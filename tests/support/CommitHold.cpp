/*
 * Makes a writer's COMMIT wait on PostgreSQL for as long as a test wants. The constructor installs
 * a deferred trigger that asks for an advisory lock; Hold starts a thread that takes the same lock
 * first and sits on it until the time runs out or Release is asked. The thread and its caller talk
 * through flags under one mutex and a condition variable, while Waiters looks at the server's own
 * lock table.
 */
#include "support/CommitHold.h"

#include <QDeadlineTimer>
#include <QThread>
#include <chrono>

#include "database/Connection.h"
#include "platform/ErrObject.h"

namespace testsupport {

namespace {

// A stable key of the catalogue's name (FNV-1a), within a positive int.
int KeyOf(const QString& schema) {
  quint32 hash = 2166136261u;
  for (const char byte : schema.toLower().toUtf8()) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 16777619u;
  }
  // Clearing the top bit keeps the int from going negative: 0x811c9dc5 becomes 0x011c9dc5.
  return static_cast<int>(hash & 0x7fffffffu);
}

}  // namespace

CommitHold::CommitHold(const QString& connectionString, const QString& table)
    : connectionString_(connectionString), table_(table.toLower()) {
  db::Connection cn;
  cn.Open(connectionString_);
  schema_ = cn.Catalogue().toLower();
  key_ = KeyOf(schema_);
  name_ = QStringLiteral("dovrin_commit_hold_%1").arg(table_);
  cn.Execute(QStringLiteral("CREATE OR REPLACE FUNCTION %1.%2() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN PERFORM pg_advisory_xact_lock(%3, %4); RETURN NULL; END $$")
                 .arg(schema_, name_)
                 .arg(kLockClass)
                 .arg(key_));
  cn.Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2.%3").arg(name_, schema_, table_));
  // Being deferred, the trigger fires at COMMIT; otherwise the INSERT itself would wait.
  cn.Execute(QStringLiteral("CREATE CONSTRAINT TRIGGER %1 AFTER INSERT ON %2.%3 DEFERRABLE INITIALLY DEFERRED "
                            "FOR EACH ROW EXECUTE FUNCTION %2.%1()")
                 .arg(name_, schema_, table_));
  installed_ = true;
}

CommitHold::~CommitHold() {
  // A held writer still has its lock on the table, and DROP TRIGGER would wait behind it.
  Release();
  try {
    Remove();
  } catch (const platform::RuntimeError&) {
    // The catalogue went with the test.
  }
}

bool CommitHold::Hold(int ms) {
  // The earlier thread must be joined first: assigning over a joinable std::thread ends the
  // process.
  Release();
  {
    std::lock_guard lock(mutex_);
    taken_ = false;
    ended_ = false;
    releaseAsked_ = false;
    error_.clear();
  }
  holder_ = std::thread([this, ms] {
    QString error;
    try {
      db::Connection cn;  // this thread's own physical connection
      cn.Open(connectionString_);
      cn.BeginTrans();
      cn.Execute(QStringLiteral("SELECT pg_advisory_xact_lock(%1, %2)").arg(kLockClass).arg(key_));
      {
        std::unique_lock lock(mutex_);
        taken_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return releaseAsked_; });
      }
      // The advisory lock belongs to the transaction, so the rollback frees it.
      cn.RollbackTrans();
      cn.Close();
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    db::CloseAllSessions();
    std::lock_guard lock(mutex_);
    error_ = error;
    ended_ = true;
    changed_.notify_all();
  });
  std::unique_lock lock(mutex_);
  // Waiting for ended_ too keeps a failed connection or lock from blocking the caller for good.
  changed_.wait(lock, [this] { return taken_ || ended_; });
  return taken_;
}

void CommitHold::Release() {
  {
    std::lock_guard lock(mutex_);
    releaseAsked_ = true;
    changed_.notify_all();
  }
  if (holder_.joinable()) holder_.join();
}

bool CommitHold::Holding() const {
  std::lock_guard lock(mutex_);
  return taken_ && !ended_;
}

int CommitHold::Waiters() {
  db::Connection cn;
  cn.Open(connectionString_);
  return cn
      .Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND classid = %1 "
                             "AND objid = %2 AND objsubid = 2 AND NOT granted")
                  .arg(kLockClass)
                  .arg(key_))
      .toInt();
}

bool CommitHold::WaitForWaiters(int count, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    // Looked at before the deadline, so a time-out of 0 still gets one count.
    if (Waiters() >= count) return true;
    if (deadline.hasExpired()) return false;
    QThread::msleep(5);
  }
}

void CommitHold::Remove() {
  if (!installed_) return;
  installed_ = false;
  db::Connection cn;
  cn.Open(connectionString_);
  // The trigger depends on the function and has to go first.
  cn.Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2.%3").arg(name_, schema_, table_));
  cn.Execute(QStringLiteral("DROP FUNCTION IF EXISTS %1.%2()").arg(schema_, name_));
}

QString CommitHold::Error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

}  // namespace testsupport

#pragma once

// A PostgreSQL cluster of the test's own, for tests that stop and start a server: a
// temporary folder (in /dev/shm when it has room), a free port on 127.0.0.1, durable
// settings (fsync and synchronous commit on) and the database "dovrin_test". Run as root, the server's programs run as
// the postgres user, and the folder is theirs.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/TestSupport.h"

namespace testsupport {

class PrivateCluster {
 public:
  // Creates the cluster, starts it and creates the database; Running() tells whether
  // that went, Error() why not.
  PrivateCluster();
  // Stops the server at once and removes the folder.
  ~PrivateCluster();
  PrivateCluster(const PrivateCluster&) = delete;
  PrivateCluster& operator=(const PrivateCluster&) = delete;

  // Starts the server on its port (after a stop: crash recovery first); returns once
  // it accepts connections.
  bool Start();
  // pg_ctl stop -m immediate: the server's processes end without a checkpoint, as in
  // a crash.
  bool StopImmediate();
  bool Running() const { return running_; }
  QString Error() const { return error_; }

  int Port() const { return port_; }
  PgAddress Address() const;  // postgres@127.0.0.1:<port>/dovrin_test
  QStringList ProviderValues(const QString& catalogue) const;
  QString ConnectionString(const QString& catalogue) const;
  QString ServerLog() const;

  // The folder of the newest installed server's programs ("" when none).
  static QString BinFolder();

 private:
  bool Run(const QString& program, const QStringList& arguments, bool asServerUser);

  QTemporaryDir dir_;
  QString bin_;
  int port_ = 0;
  bool running_ = false;
  QString error_;
};

}  // namespace testsupport

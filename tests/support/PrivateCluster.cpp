/*
 * Builds a throwaway PostgreSQL cluster by running the server's own command-line programs. The
 * constructor goes through folder, initdb, start and createdb in that order and leaves at the
 * first failure, with the reason in error_. Every program goes through Run, which fills error_,
 * while running_ follows the outcome of the starts and stops. The data, the log and the socket
 * share one temporary folder, so a stop and a later start find the same data on the same port.
 */
#include "support/PrivateCluster.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testsupport {

namespace {

const QString kDatabase = QStringLiteral("dovrin_test");

// A port nobody listens on now, from the system's ephemeral range.
int FreePort() {
  // Binding to port 0 makes the system choose a free port, which getsockname then reads back. The
  // socket is closed again so that the server can bind the port; 0 comes back when any call fails.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

bool RunningAsRoot() { return ::geteuid() == 0; }

// The folder the cluster's folder is made in: shared memory when it has room, where a
// restart's crash recovery (which flushes every file of the cluster) costs nothing;
// the temporary folder otherwise. The server flushes as on a disk either way, and an
// immediate stop is a crash of the server's processes, not of the machine.
QString ParentFolder() {
  // 512 shifted left by 20 is 536870912 bytes (512 MiB). With 4096-byte fragments, 131072
  // available ones just reach it, and 131071 send the cluster to the temporary folder.
  constexpr unsigned long long kRoom = 512ull << 20;
  struct statvfs shm {};
  if (::statvfs("/dev/shm", &shm) == 0 && static_cast<unsigned long long>(shm.f_bavail) * shm.f_frsize >= kRoom &&
      ::access("/dev/shm", W_OK) == 0)
    return QStringLiteral("/dev/shm");
  return QDir::tempPath();
}

}  // namespace

QString PrivateCluster::BinFolder() {
  QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  QCollator numeric;
  // Compares digits as numbers, so that 9 sorts before 16; plain text order would put 16 first and
  // make 9 look the newest.
  numeric.setNumericMode(true);
  std::sort(versions.begin(), versions.end(), numeric);
  for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
    const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
    // A version folder can exist without the server programs, for instance with only client tools
    // in it, so the search goes on to the next older one.
    if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()) return bin;
  }
  return {};
}

PrivateCluster::PrivateCluster() : dir_(ParentFolder() + QStringLiteral("/dovrin-cluster-XXXXXX")), bin_(BinFolder()) {
  if (bin_.isEmpty()) {
    error_ = QStringLiteral("PostgreSQL server programs not found in /usr/lib/postgresql/*/bin");
    return;
  }
  if (!dir_.isValid()) {
    error_ = QStringLiteral("cannot create a temporary folder: %1").arg(dir_.errorString());
    return;
  }
  // PostgreSQL's server programs refuse to run as root. The folder has to change owner before
  // initdb, which writes into it as the postgres user.
  if (RunningAsRoot()) {
    const passwd* postgres = ::getpwnam("postgres");
    if (!postgres || ::chown(QFile::encodeName(dir_.path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
      error_ = QStringLiteral("cannot give the cluster's folder to the postgres user");
      return;
    }
  }
  if (!Run(bin_ + QStringLiteral("/initdb"),
           {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-U"), QStringLiteral("postgres"),
            QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
            QStringLiteral("--locale=C.UTF-8"),
            // Only initdb's own final flush is skipped; the server runs with fsync on.
            QStringLiteral("--no-sync")},
           true))
    return;
  // A port free a moment ago may be taken by the time the server binds it.
  for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
    port_ = FreePort();
    Start();
  }
  // error_ keeps the message of a failed attempt even when a later one succeeds, so running_ is
  // what tells whether the server is up.
  if (!running_) return;
  // Connects over TCP, where initdb's trust setting asks for no password, so it needs no change of
  // user. Without the database the cluster is of no use, and it is stopped so that Running() is
  // false.
  if (!Run(bin_ + QStringLiteral("/createdb"),
           {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_),
            QStringLiteral("-U"), QStringLiteral("postgres"), kDatabase},
           false))
    StopImmediate();
}

PrivateCluster::~PrivateCluster() {
  // This body runs before dir_ is destroyed, so the server is down before its folder is removed.
  if (running_) StopImmediate();
}

bool PrivateCluster::Start() {
  // The Unix socket goes into the cluster's own folder (-k), away from the system's socket folder
  // and any other server's socket there.
  const QString options = QStringLiteral(
                              "-c listen_addresses=127.0.0.1 -p %1 -k %2 -c max_connections=100 -c fsync=on "
                              "-c synchronous_commit=on -c full_page_writes=on")
                              .arg(port_)
                              .arg(dir_.path());
  running_ = Run(bin_ + QStringLiteral("/pg_ctl"),
                 {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                  dir_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                  QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
                 true);
  return running_;
}

bool PrivateCluster::StopImmediate() {
  const bool stopped = Run(bin_ + QStringLiteral("/pg_ctl"),
                           {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                            QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
                           true);
  // A failed stop leaves running_ true, so the destructor tries once more.
  if (stopped) running_ = false;
  return stopped;
}

PgAddress PrivateCluster::Address() const {
  PgAddress address;
  address.host = QStringLiteral("127.0.0.1");
  address.port = port_;
  address.database = kDatabase;
  return address;
}

QStringList PrivateCluster::ProviderValues(const QString& catalogue) const {
  return PgProviderValues(Address(), catalogue);
}

QString PrivateCluster::ConnectionString(const QString& catalogue) const {
  return PgConnectionString(Address(), catalogue);
}

QString PrivateCluster::ServerLog() const {
  QFile file(dir_.filePath(QStringLiteral("server.log")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

bool PrivateCluster::Run(const QString& program, const QStringList& arguments, bool asServerUser) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  // The postgres user may have no access to the folder the test was started in, but it owns this
  // one.
  process.setWorkingDirectory(dir_.path());
  if (asServerUser && RunningAsRoot()) {
    process.setProgram(QStringLiteral("runuser"));
    process.setArguments(QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} +
                         arguments);
  } else {
    process.setProgram(program);
    process.setArguments(arguments);
  }
  process.start();
  // The 120 s here leave room for pg_ctl's own limit of 60 s, so a slow start is reported by
  // pg_ctl with its reason.
  const bool finished = process.waitForStarted() && process.waitForFinished(120000);
  if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
  error_ = QStringLiteral("%1 %2 failed: %3\n%4")
               .arg(QFileInfo(program).fileName(), arguments.join(u' '),
                    QString::fromLocal8Bit(process.readAll()).trimmed(), ServerLog().right(2000));
  return false;
}

}  // namespace testsupport

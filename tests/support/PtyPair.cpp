/*
 * Plays a serial device over a pseudo-terminal from a single thread. Pump is the core of the
 * reading side: it runs the event loop once, then moves whatever has arrived into pending_, from
 * which ReadAll and Read take their bytes. Write also runs the event loop when the terminal is
 * full, since the program under test may live on this same thread.
 */
#include "support/PtyPair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {
namespace {

// The pause after which a burst from the program counts as complete.
constexpr int kQuietMs = 20;

}  // namespace

PtyPair::PtyPair(const QString& linkPath) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  // On failure peer_ stays -1, which IsOpen, the reads, Write and Discard all test.
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  peer_ = master;
  deviceFd_ = slave;
  device_ = QString::fromLocal8Bit(name);
  if (!linkPath.isEmpty()) {
    // A link left by an earlier run would make the new one fail. link_ is set only once the link
    // exists, so the destructor removes no path that was not linked here.
    QFile::remove(linkPath);
    if (QFile::link(device_, linkPath)) link_ = linkPath;
  }
}

PtyPair::~PtyPair() {
  if (!link_.isEmpty()) QFile::remove(link_);
  if (deviceFd_ >= 0) ::close(deviceFd_);
  if (peer_ >= 0) ::close(peer_);
}

bool PtyPair::Pump(int waitMs) {
  QCoreApplication::processEvents();
  pollfd pfd{peer_, POLLIN, 0};
  if (::poll(&pfd, 1, waitMs) <= 0 || !(pfd.revents & POLLIN)) return false;
  bool got = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(peer_, buffer, sizeof buffer);
    // The master side is non-blocking, so an emptied buffer ends the loop with an error instead of
    // hanging.
    if (n <= 0) break;
    pending_.append(buffer, n);
    got = true;
  }
  return got;
}

bool PtyPair::Write(const QByteArray& bytes) {
  if (peer_ < 0) return false;
  QDeadlineTimer deadline(5000);
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(peer_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (deadline.hasExpired()) return false;
    // The terminal's buffer is full until the program reads: let it run.
    QCoreApplication::processEvents();
    pollfd pfd{peer_, POLLOUT, 0};
    ::poll(&pfd, 1, 5);
  }
  return true;
}

QByteArray PtyPair::ReadAll(int timeoutMs) {
  if (peer_ < 0) return {};
  QDeadlineTimer deadline(timeoutMs);
  while (pending_.isEmpty() && !deadline.hasExpired()) Pump(5);
  if (!pending_.isEmpty()) {
    QDeadlineTimer quiet(kQuietMs);
    while (!quiet.hasExpired()) {
      // Each arrival restarts the 20 ms pause, so a burst longer than that still comes back whole.
      if (Pump(5)) quiet.setRemainingTime(kQuietMs);
    }
  }
  QByteArray out;
  out.swap(pending_);
  return out;
}

QByteArray PtyPair::Read(qsizetype count, int timeoutMs) {
  if (peer_ < 0) return {};
  QDeadlineTimer deadline(timeoutMs);
  while (pending_.size() < count && !deadline.hasExpired()) Pump(5);
  // With 10 bytes pending and a count of 4, 4 are returned and 6 stay; after a timeout it may be
  // fewer than count.
  const QByteArray out = pending_.left(count);
  pending_.remove(0, out.size());
  return out;
}

void PtyPair::Discard() {
  if (peer_ < 0) return;
  while (Pump(0)) {
  }
  pending_.clear();
}

}  // namespace testsupport

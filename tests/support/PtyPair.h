#pragma once

// A pseudo-terminal pair for serial-device tests. The program under test opens
// DevicePath() like any serial port (QSerialPort takes the path as port name); the
// test plays the device on the peer side with Write and Read. Both sides are raw
// (no echo, no line editing, no flow-control characters), and the pair lives as long
// as this object, so the program may close and reopen its port as often as it likes.
//
// The reads run the event loop while they wait, so a QSerialPort on this thread gets
// to send what it has buffered.

#include <QByteArray>
#include <QString>

namespace testsupport {

class PtyPair {
 public:
  // linkPath, when given, becomes a symbolic link to the device side (and is the
  // DevicePath()), for settings that name a port by a path of their own.
  explicit PtyPair(const QString& linkPath = {});
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool IsOpen() const { return peer_ >= 0; }
  QString DevicePath() const { return link_.isEmpty() ? device_ : link_; }
  QString TerminalPath() const { return device_; }  // /dev/pts/N
  int PeerFd() const { return peer_; }

  // Sends bytes to the program; false when they could not all be written in 5 s.
  bool Write(const QByteArray& bytes);
  // Waits up to timeoutMs for the first byte from the program, then returns what has
  // arrived once no further byte comes for a short pause.
  QByteArray ReadAll(int timeoutMs = 1000);
  // Waits until count bytes have arrived or timeoutMs passed; returns at most count
  // bytes and keeps the rest for the next read.
  QByteArray Read(qsizetype count, int timeoutMs = 1000);
  // Drops what the program has sent so far.
  void Discard();

 private:
  bool Pump(int waitMs);  // one round of events and reading; true when bytes came

  int peer_ = -1;      // master side, read and written by the test
  int deviceFd_ = -1;  // kept open so the pair outlives the program's port
  QString device_;
  QString link_;
  QByteArray pending_;
};

}  // namespace testsupport

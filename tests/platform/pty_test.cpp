/*
 * Checks a pseudo-terminal pair by opening its device side with a real QSerialPort and comparing
 * the bytes that cross between the two ends. The helpers open the port with fixed line settings,
 * build a difficult byte sequence and collect what arrives within a time limit. The tests send in
 * both directions, then cover reads by count, discarding old input, and reopening the port through
 * a link name.
 */
#include "support/PtyPair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::PtyPair;

namespace {

// What the port has received once count bytes are there (or 2 s passed).
QByteArray ReceiveOnPort(QSerialPort& port, qsizetype count) {
  QByteArray got;
  QDeadlineTimer deadline(2000);
  // Data may arrive in several pieces, so short waits are repeated; on time-out the partial bytes
  // are returned and the caller's comparison fails.
  while (got.size() < count && !deadline.hasExpired()) {
    port.waitForReadyRead(20);
    got += port.readAll();
  }
  return got;
}

bool OpenPort(QSerialPort& port, const QString& path) {
  port.setPortName(path);
  if (!port.open(QIODevice::ReadWrite)) return false;
  return port.setBaudRate(QSerialPort::Baud9600) && port.setDataBits(QSerialPort::Data8) &&
         port.setParity(QSerialPort::NoParity) && port.setStopBits(QSerialPort::OneStop) &&
         port.setFlowControl(QSerialPort::NoFlowControl);
}

// Control bytes a device protocol uses, which a cooked terminal would eat or change.
QByteArray Frame() {
  // The length 13 is given because the second byte is zero; without it the array would end after
  // \x02.
  QByteArray bytes("\x02\x00\x01\x03\x04\x11\x13\x1b\x7f\xff\r\n\r", 13);
  bytes += QStringLiteral("جمع: ۱۲٬۵۰۰").toUtf8();
  return bytes;
}

TEST(PtyPair, BytesBothWays) {
  PtyPair pair;
  ASSERT_TRUE(pair.IsOpen());
  QSerialPort port;
  ASSERT_TRUE(OpenPort(port, pair.DevicePath())) << port.errorString().toStdString();

  ASSERT_EQ(port.write(Frame()), Frame().size());
  EXPECT_EQ(pair.ReadAll(), Frame());
  EXPECT_TRUE(pair.ReadAll(50).isEmpty());  // nothing is echoed back or repeated

  ASSERT_TRUE(pair.Write(Frame()));
  EXPECT_EQ(ReceiveOnPort(port, Frame().size()), Frame());

  // A block larger than the terminal's buffer, each way.
  QByteArray block(200 * 1024, '\0');
  // The factor 7 is odd, so the pattern runs through all 256 byte values before it repeats.
  for (qsizetype i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  port.write(block);
  EXPECT_EQ(pair.Read(block.size(), 5000), block);
  ASSERT_TRUE(pair.Write(block.left(3000)));
  EXPECT_EQ(ReceiveOnPort(port, 3000), block.left(3000));
}

TEST(PtyPair, ReadTakesCountAndKeepsTheRest) {
  PtyPair pair;
  QSerialPort port;
  ASSERT_TRUE(OpenPort(port, pair.DevicePath()));
  port.write("ACK0123456789");
  EXPECT_EQ(pair.Read(3), QByteArray("ACK"));
  EXPECT_EQ(pair.Read(4), QByteArray("0123"));
  EXPECT_EQ(pair.ReadAll(), QByteArray("456789"));
  EXPECT_EQ(pair.Read(1, 50), QByteArray());

  port.write("stale");
  // Without this wait "stale" could still sit in the port's own write buffer and reach the pair
  // after Discard.
  port.waitForBytesWritten(1000);
  pair.Discard();
  port.write("fresh");
  EXPECT_EQ(pair.ReadAll(), QByteArray("fresh"));
}

TEST(PtyPair, PortCanBeReopenedAndNamedByLink) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString link = dir.filePath(QStringLiteral("COM3"));
  PtyPair pair(link);
  ASSERT_TRUE(pair.IsOpen());
  EXPECT_EQ(pair.DevicePath(), link);
  EXPECT_TRUE(pair.TerminalPath().startsWith(QStringLiteral("/dev/pts/")));

  // One pair serves three rounds of opening and closing, so closing the port must leave the pair
  // usable.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QSerialPort port;
    ASSERT_TRUE(OpenPort(port, link)) << port.errorString().toStdString();
    port.write("ping");
    EXPECT_EQ(pair.ReadAll(), QByteArray("ping"));
    ASSERT_TRUE(pair.Write("pong"));
    EXPECT_EQ(ReceiveOnPort(port, 4), QByteArray("pong"));
    port.close();
  }
}

}  // namespace

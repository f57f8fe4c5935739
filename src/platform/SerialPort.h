#pragma once

// A serial-port control: a port number, a settings text ("9600,n,8,1"), a receive
// threshold and an open state, over QSerialPort. Port numbers are the COM numbers of
// the settings; each maps to a device path through SerialPorts/COM<n> of the Kodrana
// settings, by default /dev/ttyS<n-1>. With a receive threshold above 0 the control
// raises OnComm on the user-interface thread once that many bytes are waiting; with
// 0 it raises nothing and the owner reads Input() when it likes.
//
// Failures raise platform::RuntimeError with the serial control's numbers below.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSerialPort;

namespace platform {

namespace serialerr {
constexpr int kInvalidPortNumber = 8002;  // no such port, or it cannot be opened
constexpr int kPortAlreadyOpen = 8005;
constexpr int kCannotSetState = 8015;     // the settings cannot be applied
constexpr int kPortNotOpen = 8018;        // the operation needs an open port
constexpr int kReadFailed = 8020;
constexpr int kDeviceLost = 8021;         // the device's settings cannot be read (unplugged)
constexpr int kInvalidSettings = 380;     // the settings text is not valid
}  // namespace serialerr

class SerialPort : public QObject {
  Q_OBJECT

 public:
  explicit SerialPort(QObject* parent = nullptr);
  ~SerialPort() override;

  // The device path of a COM number: SerialPorts/COM<n>, else /dev/ttyS<n-1>.
  static QString DevicePath(int portNumber);

  int CommPort() const { return commPort_; }
  // Raises kPortAlreadyOpen while open, kInvalidPortNumber below 1.
  void SetCommPort(int portNumber);

  QString Settings() const { return settings_; }
  // "baud,parity,data,stop", parity one of n e o m s; raises kInvalidSettings.
  void SetSettings(const QString& settings);

  int RThreshold() const { return threshold_; }
  void SetRThreshold(int bytes);

  bool PortOpen() const;
  // Opens the device of CommPort with the settings, or closes it.
  void SetPortOpen(bool open);

  // Everything waiting in the input buffer; raises kPortNotOpen when closed, kDeviceLost
  // when the device is gone.
  QByteArray Input();
  int InBufferCount() const;
  // Writes and waits for the bytes to leave; raises kPortNotOpen when closed.
  void Output(const QByteArray& bytes);

 signals:
  void OnComm();

 private:
  void Received();
  [[noreturn]] void Raise(int number, const QString& description) const;

  std::unique_ptr<QSerialPort> port_;
  int commPort_ = 1;
  QString settings_ = QStringLiteral("9600,n,8,1");
  int threshold_ = 0;
};

}  // namespace platform

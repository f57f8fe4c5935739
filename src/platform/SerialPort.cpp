/*
 * Wraps one QSerialPort behind a port number and a settings text, and reports refused calls as
 * RuntimeError. Number, settings and threshold are kept while the port is closed; SetPortOpen then
 * parses the text, finds the device path, opens the device and applies the line parameters.
 * Arriving bytes stay in the QSerialPort until Input() takes them all. Received() only compares
 * their count with threshold_ and emits OnComm, so the listener has to fetch the data itself.
 */
#include "platform/SerialPort.h"

#include <QSerialPort>
#include <QStringList>

#include "platform/ErrObject.h"
#include "platform/Settings.h"

namespace platform {

namespace {

struct PortSettings {
  qint32 baud = 9600;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::DataBits dataBits = QSerialPort::Data8;
  QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Stops at the first bad field with the earlier ones already written, so out counts only after
// true. Spaces around a field and the case of the parity letter do not matter: "9600, N,8,1"
// passes, while "9600,n,8" has three fields and fails.
bool Parse(const QString& text, PortSettings& out) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 4) return false;
  bool ok = false;
  out.baud = parts[0].trimmed().toInt(&ok);
  if (!ok || out.baud <= 0) return false;
  const QString parity = parts[1].trimmed().toLower();
  if (parity == QLatin1String("n")) out.parity = QSerialPort::NoParity;
  else if (parity == QLatin1String("e")) out.parity = QSerialPort::EvenParity;
  else if (parity == QLatin1String("o")) out.parity = QSerialPort::OddParity;
  else if (parity == QLatin1String("m")) out.parity = QSerialPort::MarkParity;
  else if (parity == QLatin1String("s")) out.parity = QSerialPort::SpaceParity;
  else return false;
  const int data = parts[2].trimmed().toInt(&ok);
  // The range check keeps the cast valid: the DataBits enumerators have the values 5 to 8.
  if (!ok || data < 5 || data > 8) return false;
  out.dataBits = static_cast<QSerialPort::DataBits>(data);
  const QString stop = parts[3].trimmed();
  if (stop == QLatin1String("1")) out.stopBits = QSerialPort::OneStop;
  else if (stop == QLatin1String("1.5")) out.stopBits = QSerialPort::OneAndHalfStop;
  else if (stop == QLatin1String("2")) out.stopBits = QSerialPort::TwoStop;
  else return false;
  return true;
}

}  // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent), port_(std::make_unique<QSerialPort>()) {
  // Zero means no limit, so the buffer can grow to whatever threshold is set.
  port_->setReadBufferSize(0);
  connect(port_.get(), &QSerialPort::readyRead, this, &SerialPort::Received);
}

SerialPort::~SerialPort() {
  if (port_->isOpen()) port_->close();
}

QString SerialPort::DevicePath(int portNumber) {
  const QString configured =
      GetSetting(kAppName, QStringLiteral("SerialPorts"), QStringLiteral("COM") + QString::number(portNumber)).trimmed();
  // A blank entry counts as a missing one. Without an entry, port 3 becomes /dev/ttyS2.
  if (!configured.isEmpty()) return configured;
  return QStringLiteral("/dev/ttyS") + QString::number(portNumber - 1);
}

void SerialPort::Raise(int number, const QString& description) const {
  throw RuntimeError(number, description, QStringLiteral("MSComm"));
}

void SerialPort::SetCommPort(int portNumber) {
  if (PortOpen()) Raise(serialerr::kPortAlreadyOpen, QStringLiteral("Port already open"));
  if (portNumber < 1) Raise(serialerr::kInvalidPortNumber, QStringLiteral("Invalid Port Number"));
  commPort_ = portNumber;
}

void SerialPort::SetSettings(const QString& settings) {
  PortSettings parsed;
  // Parsing into a local first means a rejected text changes neither settings_ nor an open port.
  // SetPortOpen relies on this: settings_ holds only text that Parse accepts.
  if (!Parse(settings, parsed)) Raise(serialerr::kInvalidSettings, QStringLiteral("Invalid property value"));
  settings_ = settings;
  if (PortOpen()) {
    const bool applied = port_->setBaudRate(parsed.baud) && port_->setParity(parsed.parity) &&
                         port_->setDataBits(parsed.dataBits) && port_->setStopBits(parsed.stopBits);
    if (!applied) Raise(serialerr::kCannotSetState, QStringLiteral("Could not set comm state"));
  }
}

void SerialPort::SetRThreshold(int bytes) {
  threshold_ = bytes < 0 ? 0 : bytes;
  // Bytes already waiting cause no new readyRead, so a threshold they already meet has to be
  // signalled here.
  if (threshold_ > 0 && PortOpen() && port_->bytesAvailable() >= threshold_) emit OnComm();
}

bool SerialPort::PortOpen() const { return port_->isOpen(); }

void SerialPort::SetPortOpen(bool open) {
  if (!open) {
    if (port_->isOpen()) port_->close();
    return;
  }
  if (port_->isOpen()) Raise(serialerr::kPortAlreadyOpen, QStringLiteral("Port already open"));
  PortSettings parsed;
  Parse(settings_, parsed);
  const QString path = DevicePath(commPort_);
  port_->setPortName(path);
  if (!port_->open(QIODevice::ReadWrite))
    Raise(serialerr::kInvalidPortNumber,
          QStringLiteral("Invalid Port Number: COM%1 (%2): %3").arg(commPort_).arg(path, port_->errorString()));
  const bool applied = port_->setBaudRate(parsed.baud) && port_->setParity(parsed.parity) &&
                       port_->setDataBits(parsed.dataBits) && port_->setStopBits(parsed.stopBits) &&
                       port_->setFlowControl(QSerialPort::NoFlowControl);
  if (!applied) {
    // close() resets the error string, so the reason is copied first.
    const QString reason = port_->errorString();
    port_->close();
    Raise(serialerr::kCannotSetState, QStringLiteral("Could not set comm state: ") + reason);
  }
}

QByteArray SerialPort::Input() {
  if (!port_->isOpen()) Raise(serialerr::kPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
  if (port_->error() == QSerialPort::ResourceError)
    Raise(serialerr::kDeviceLost, QStringLiteral("Internal error retrieving device control block for the port"));
  return port_->readAll();
}

int SerialPort::InBufferCount() const { return port_->isOpen() ? static_cast<int>(port_->bytesAvailable()) : 0; }

void SerialPort::Output(const QByteArray& bytes) {
  if (!port_->isOpen()) Raise(serialerr::kPortNotOpen, QStringLiteral("Operation valid only when the port is open"));
  port_->write(bytes);
  port_->waitForBytesWritten(1000);
}

void SerialPort::Received() {
  // With a threshold of 5, 3 waiting bytes stay silent and 4 more make 7 and emit. Until Input()
  // empties the buffer, each further readyRead emits again.
  if (threshold_ > 0 && port_->bytesAvailable() >= threshold_) emit OnComm();
}

}  // namespace platform

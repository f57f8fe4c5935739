#pragma once

// The Parsian (PEC) card terminal on a serial port (19200,N,8,1). A purchase request is
// one text: a four-digit length, then the field "RQ" whose value is the body of eleven
// fields. A field is a two-letter tag, the value's length in three digits and the
// value. The terminal answers on the same port; the two characters after the first
// "RS002" of its reply are the response code.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

#include "platform/ErrObject.h"

class QTimer;

namespace db {
class Connection;
}

namespace platform {
class SerialPort;
}

namespace sale {

// The value preceded by as many pad characters as it is shorter than width. Raises
// invalid argument (5) when the value is longer.
QString PadLeft(const QString& value, int width, QChar pad);
// Tag, the value's length in three digits, the value; raises as PadLeft beyond 999.
QString PecField(const QString& tag, const QString& value);

// The amount-received box as the request reads it: separators removed, the whole text
// a number; nullopt when it is none (an empty box among them).
std::optional<double> PecAmount(const QString& amountText);

// Whether the terminal takes the amount: finite, not below 0 and below 10^15, what the
// payment log's currency column holds.
bool PecAmountSendable(double amount);

// The purchase request for the amount (sent as the greatest whole number not above
// it) and the invoice number as the invoice-number box shows it. Raises invalid
// argument (5) for an amount the terminal does not take.
QString PecRequestFrame(double amount, const QString& invoiceNo);
// The frame as the port sends it: one byte a character, in Windows-1256.
QByteArray PecRequestBytes(const QString& frame);

// The response code of a reply; nullopt when it holds no "RS002" followed by two
// characters.
std::optional<QString> PecResponseCode(const QByteArray& reply);
// "00" approves the payment.
bool IsPecApproval(const QString& code);
// The message of a refused payment; empty for an approval and for codes that have none.
QString PecResponseMessage(const QString& code);

// Logs an approved payment through sp_POS_Insert on the open connection: the invoice
// number, the date and time text ("1403/05/10 - 14:35") and the amount, fraction kept.
void LogPecApproval(db::Connection& connection, qint64 docNo, const QString& dateTime, double amount);

// The sale window's terminal port, MSCommPec. Send opens the port afresh and writes the
// request; the port stays open until a reply is complete (its code arrived, or no
// further byte came for a second) or the time-out passed without one, then it closes
// and Replied, TimedOut or Failed is raised, once per request. A new request drops the one
// still waiting.
class PecTerminal : public QObject {
  Q_OBJECT

 public:
  explicit PecTerminal(QObject* parent = nullptr);
  ~PecTerminal() override;

  platform::SerialPort* Port() const { return port_; }
  bool Waiting() const;

  // Closes the port when open, sets it up for the port number and opens it. Raises the
  // serial port's errors (8002 for a port number below 1 or a device that cannot open).
  void OpenPort(int portNumber);
  // Writes the request to the open port and waits timeoutMs for the reply.
  void Send(const QByteArray& request, int timeoutMs);
  // Drops a request still waiting and closes the port.
  void Cancel();

 signals:
  void Replied(const QByteArray& reply);
  void TimedOut();
  // The port failed while the reply was read; the port is closed.
  void Failed(const platform::ErrObject& error);

 private:
  void Received();
  void Settled();
  void Expired();
  void Finish();

  platform::SerialPort* port_ = nullptr;
  QTimer* timeout_ = nullptr;
  QTimer* settle_ = nullptr;
  QByteArray reply_;
};

}  // namespace sale

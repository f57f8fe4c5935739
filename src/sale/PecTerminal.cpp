/*
 * Builds purchase requests for the card terminal, exchanges them over a serial port and interprets
 * and logs the outcome. The free functions turn an amount and invoice number into a frame, then
 * bytes, and a reply into a code and message. PecTerminal does the exchange: OpenPort must come
 * before Send, then the port's events and two timers lead to one of its signals. The running
 * time-out timer marks a request as pending, and Cancel resets timers, buffer and port together.
 */
#include "sale/PecTerminal.h"

#include <QTimer>
#include <cmath>

#include "core/Numeric.h"
#include "database/Ado.h"
#include "database/Procedure.h"
#include "core/TextRoutines.h"
#include "platform/CodePage.h"
#include "platform/SerialPort.h"

namespace sale {

namespace {

const QByteArray kReplyMarker("RS002");
constexpr int kSettleMs = 1000;  // quiet after the last byte: the reply is complete
constexpr double kLargestAmount = 1e15;

}  // namespace

QString PadLeft(const QString& value, int width, QChar pad) {
  // A longer value raises instead of being cut, since a cut length would make the frame
  // unreadable.
  if (value.size() > width)
    throw platform::RuntimeError(platform::errnum::kInvalidArgument, QStringLiteral("Invalid procedure call or argument"),
                                 QStringLiteral("PadLeft"));
  return QString(width - value.size(), pad) + value;
}

// The length counts characters: AM with 150000 gives "AM006150000", and an empty PR gives "PR000".
QString PecField(const QString& tag, const QString& value) {
  return tag + PadLeft(QString::number(value.size()), 3, u'0') + value;
}

std::optional<double> PecAmount(const QString& amountText) {
  const QString plain = MainModule::RemoveCommas(amountText);
  if (!Numeric::IsStrictNumber(plain)) return std::nullopt;
  return Numeric::StrictNumber(plain);
}

bool PecAmountSendable(double amount) { return std::isfinite(amount) && amount >= 0 && amount < kLargestAmount; }

QString PecRequestFrame(double amount, const QString& invoiceNo) {
  // The check must come before the cast below, as converting a double outside the range of qint64
  // is undefined.
  if (!PecAmountSendable(amount))
    throw platform::RuntimeError(platform::errnum::kInvalidArgument, QStringLiteral("Invalid procedure call or argument"),
                                 QStringLiteral("PecRequestFrame"));
  // The terminal gets whole units: 1500.75 is sent as 1500.
  const QString amountText = QString::number(static_cast<qint64>(std::floor(amount)));
  QString body;
  body += PecField(QStringLiteral("PR"), {});
  body += PecField(QStringLiteral("AM"), amountText);
  body += PecField(QStringLiteral("CU"), QStringLiteral("364"));
  body += PecField(QStringLiteral("R1"), QStringLiteral("فاکتور فروش: ") + invoiceNo);
  for (const char* tag : {"R2", "T1", "T2", "SV", "SG", "AD"}) body += PecField(QString::fromLatin1(tag), {});
  body += PecField(QStringLiteral("PD"), QStringLiteral("1"));
  // Both lengths leave out their own digits, and the outer one covers the whole RQ field. Amount
  // 150000 with invoice number 12 makes a body of 80 characters, so RQ080 and the body are 85 long
  // and the frame starts with "0085RQ080".
  const QString request = QStringLiteral("RQ") + PadLeft(QString::number(body.size()), 3, u'0') + body;
  return PadLeft(QString::number(request.size()), 4, u'0') + request;
}

// The frame's lengths were counted in characters, so they hold on the line because this code page
// uses one byte for each.
QByteArray PecRequestBytes(const QString& frame) { return platform::ToCodePage(frame, platform::kDefaultCodePage); }

std::optional<QString> PecResponseCode(const QByteArray& reply) {
  const qsizetype at = reply.indexOf(kReplyMarker);
  // A marker without both code characters is not yet an answer: "RS0025" gives nullopt, "RS00251"
  // gives "51".
  if (at < 0 || reply.size() < at + kReplyMarker.size() + 2) return std::nullopt;
  return QString::fromLatin1(reply.mid(at + kReplyMarker.size(), 2));
}

bool IsPecApproval(const QString& code) { return code == QLatin1String("00"); }

QString PecResponseMessage(const QString& code) {
  // Codes that are not numbers leave here, before the conversion that the switch relies on.
  if (IsPecApproval(code) || !Numeric::IsStrictNumber(code)) return {};
  switch (static_cast<int>(Numeric::StrictNumber(code))) {
    case 12: return QStringLiteral("تراکنش نامعتر است ");
    case 50: return QStringLiteral("عدم برقراري ارتباط با مرکز");
    case 51: return QStringLiteral("موجودي کافي نيست");
    case 54: return QStringLiteral("تاريخ انتقضاي کارت سپري شده است");
    case 55: return QStringLiteral("رمز کارت اشتباه است");
    case 56: return QStringLiteral("کارت نا معتبر است");
    case 58: return QStringLiteral("پايانه غير مجاز است");
    case 61: return QStringLiteral("مبلغ تراکنش بيش از حد مجاز است");
    case 65: return QStringLiteral("تعداد دفعات ورود رمز غلط بيش از حد مجاز است");
    case 99: return QStringLiteral("لغو درخواست");
    default: return {};
  }
}

// Apart from the invoice number, time, amount, transaction type and form name, the inputs are
// passed as 0. The text is cut to 20 characters to fit its parameter.
void LogPecApproval(db::Connection& connection, qint64 docNo, const QString& dateTime, double amount) {
  using db::Command;
  db::Parameters parameters;
  const auto input = [&](const char* name, int type, int size, const QVariant& value) {
    parameters.Append(Command::CreateParameter(QString::fromLatin1(name), type, db::adParamInput, size, value));
  };
  parameters.Append(Command::CreateParameter(QStringLiteral("@MaxID"), db::adBigInt, db::adParamOutput, 0, 0));
  input("@MerchantId", db::adBigInt, 0, 0);
  input("@TerminalId", db::adBigInt, 0, 0);
  input("@DocNo", db::adBigInt, 0, docNo);
  input("DateTime", db::adVarWChar, 20, dateTime.left(20));
  input("@TranType", db::adSmallInt, 0, 2);
  input("@PaymentAmount", db::adCurrency, 0, amount);
  input("@PRN", db::adBigInt, 0, 0);
  input("@Stan", db::adBigInt, 0, 0);
  input("@ErrorCode", db::adInteger, 0, 0);
  input("@ErrorDiscription", db::adVarWChar, 50, QStringLiteral("فرم ثبت فاکتور"));
  input("@PosId", db::adSmallInt, 0, 0);
  db::CallProcedure(connection, QStringLiteral("sp_POS_Insert"), parameters);
}

// Port and timers are children of this object, so Qt deletes them with it. Both timers are
// single-shot and fire once per start.
PecTerminal::PecTerminal(QObject* parent) : QObject(parent) {
  port_ = new platform::SerialPort(this);
  port_->setObjectName(QStringLiteral("MSCommPec"));
  timeout_ = new QTimer(this);
  timeout_->setSingleShot(true);
  settle_ = new QTimer(this);
  settle_->setSingleShot(true);
  settle_->setInterval(kSettleMs);
  connect(port_, &platform::SerialPort::OnComm, this, &PecTerminal::Received);
  connect(timeout_, &QTimer::timeout, this, &PecTerminal::Expired);
  connect(settle_, &QTimer::timeout, this, &PecTerminal::Settled);
}

PecTerminal::~PecTerminal() = default;

bool PecTerminal::Waiting() const { return timeout_->isActive(); }

void PecTerminal::OpenPort(int portNumber) {
  // Cancelling first closes the port, so the number and settings are changed while it is closed,
  // and drops any request still pending.
  Cancel();
  port_->SetCommPort(portNumber);
  port_->SetSettings(QStringLiteral("19200,N,8,1"));
  port_->SetRThreshold(1);
  port_->SetPortOpen(true);
}

void PecTerminal::Send(const QByteArray& request, int timeoutMs) {
  // Bytes and a settle timer left from an earlier exchange must not be taken for this request's
  // reply.
  reply_.clear();
  settle_->stop();
  port_->Output(request);
  timeout_->start(timeoutMs);
}

void PecTerminal::Cancel() {
  timeout_->stop();
  settle_->stop();
  reply_.clear();
  port_->SetPortOpen(false);
}

void PecTerminal::Received() {
  if (!Waiting()) return;  // nothing asked: what the line brings is not a reply
  try {
    // A reply can arrive in pieces, so they are collected: "RS0" and then "0200" together give
    // code 00.
    reply_ += port_->Input();
  } catch (const platform::RuntimeError& e) {
    Cancel();
    emit Failed(e.Err());
    return;
  }
  // A complete code ends the exchange at once. Otherwise each new piece restarts the settle timer,
  // which fires only after a full quiet second.
  if (PecResponseCode(reply_)) Finish();
  else settle_->start();
}

void PecTerminal::Settled() {
  if (Waiting()) Finish();
}

// The single-shot timer is already inactive here, so Waiting is false and Finish is called
// directly. Bytes received so far are passed on as a reply, perhaps without a code; whoever
// handles Replied must expect nullopt from PecResponseCode.
void PecTerminal::Expired() {
  if (!reply_.isEmpty()) {
    Finish();
    return;
  }
  Cancel();
  emit TimedOut();
}

void PecTerminal::Finish() {
  // The copy is needed because Cancel clears reply_. Cancelling before the signal lets a receiver
  // start a new request from its handler without having it cancelled afterwards.
  const QByteArray reply = reply_;
  Cancel();
  emit Replied(reply);
}

}  // namespace sale

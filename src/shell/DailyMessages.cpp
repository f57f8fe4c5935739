/*
 * Sends the batches that are due once a day: two SMS messages about the previous day's sales and a
 * round of birthday e-mails. Each batch first compares its own mark in the settings with gToday,
 * then reads what it needs through RunOnConnection, and only after that passes commands to
 * mduShellCommand. The mark is written last, so a batch whose read failed is tried again at the
 * next call. A day can also be marked with nothing sent, for instance when the user declines the
 * e-mails.
 */
#include "shell/DailyMessages.h"

#include <QApplication>
#include <QLocale>
#include <QStringList>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"
#include "database/Procedure.h"
#include "platform/ErrObject.h"
#include "platform/Settings.h"
#include "shell/frmMain.h"

using namespace MainModule;

namespace shell {

namespace {

const QString kSection = QStringLiteral("PortNo");
const QString kCrLf = QStringLiteral("\r\n");

// Tests for equality, not order: any stored day other than gToday counts as not yet run.
bool RanToday(const QString& markKey) {
  return platform::GetSetting(platform::kAppName, kSection, markKey).compare(gToday, Qt::CaseInsensitive) == 0;
}

void Report(const platform::RuntimeError& e, const QString& routine) {
  MessageBox::ReportFormError(e.Err(), frmMain::Shared(), routine);
}

// A settings write never ends the program: a failure is reported like any other.
void MarkToday(const QString& markKey, const QString& routine) {
  try {
    // If this write fails, the old mark stays and the batch runs again at the next call, even
    // though its messages have gone out.
    platform::SaveSetting(platform::kAppName, kSection, markKey, gToday);
  } catch (const platform::RuntimeError& e) {
    Report(e, routine);
  }
}

// The numbers come as one comma-separated text, so "A,B" gives two commands with the same message.
// An empty text sends nothing, and the callers still mark the day.
void SendToEach(const QString& numbers, const QString& message) {
  if (numbers.isEmpty()) return;
  for (const QString& number : numbers.split(u',')) SetSMSFactor(number, message);
}

struct DayFigures {
  double amount = 0;
  qint64 count = 0;
};

// Uses gConnection, so it is called inside RunOnConnection. The inner COALESCE counts a missing
// price as 0. The outer one covers a day without documents, where SUM gives NULL, so such a day
// reads as amount 0 and count 0.
DayFigures ReadDay(int transType, const QString& day) {
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT COALESCE(SUM(COALESCE(ReceivedPrice, 0)), 0) AS Amount, COUNT(Code) AS Number "
                     "FROM Whs_QTYDocH WHERE TransType = ? AND DocType IS NULL AND DocDate = ?"),
      {transType, day});
  DayFigures figures;
  if (!rs->Eof()) {
    figures.amount = rs->Double(QStringLiteral("Amount"));
    figures.count = rs->Long(QStringLiteral("Number"));
  }
  return figures;
}

// Qt stacks override cursors, so each set needs one restore. The destructor does this on every way
// out of the scope, early returns and exceptions included.
class BusyPointer {
 public:
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void SetSMSFactor(const QString& mobile, const QString& text) {
  mduShellCommand::SendCommand(QStringLiteral("mnuSMSFactor"), {mobile, text});
}

QString DailyFigure(double value) {
  // Halves round away from zero: 1234567.5 becomes 1234568, and 2.5 becomes 3. The English locale
  // then groups with commas whatever the workstation's language, which the replacement turns into
  // points: "1.234.568".
  const double whole = std::round(value);
  QString text = QLocale(QLocale::English).toString(static_cast<qlonglong>(whole));
  text.replace(u',', u'.');
  return text;
}

void SendDailySMS() {
  const QString mark = QStringLiteral("LastDateSendSMS");
  if (RanToday(mark)) return;
  const QString day = mduDate::PreviousDay(gToday);
  DayFigures sales;
  DayFigures returns;
  // Without the day's figures nothing goes out and the day stays unmarked.
  if (!RunOnConnection(
          [&] {
            // Type 2 fills the sales figures and type 3 the returns. Both must succeed, as one
            // message carries them together.
            sales = ReadDay(2, day);
            returns = ReadDay(3, day);
          },
          [](const platform::RuntimeError& e) { Report(e, QStringLiteral("SendDailySMS")); }))
    return;
  const QString message = gCompanyName + kCrLf + day + kCrLf + QStringLiteral("تعداد ف فروش: ") +
                          DailyFigure(static_cast<double>(sales.count)) + kCrLf + QStringLiteral(" مبلغ فروش: ") +
                          DailyFigure(sales.amount) + kCrLf + QStringLiteral("تعداد ف برگشتي: ") +
                          DailyFigure(static_cast<double>(returns.count)) + kCrLf +
                          QStringLiteral(" مبلغ برگشتي: ") + DailyFigure(returns.amount) + kCrLf;
  SendToEach(mduPublicMethod::GetSendDailySaleTel(), message);
  MarkToday(mark, QStringLiteral("SendDailySMS"));
}

void SendDailySMSUserGroup() {
  const QString mark = QStringLiteral("LastDateSendSMSUserGroup");
  const QString routine = QStringLiteral("SendDailySMSUserGroup");
  if (RanToday(mark)) return;
  const QString day = mduDate::PreviousDay(gToday);
  QString message = day + kCrLf;
  int rows = 0;
  bool opened = false;
  if (!RunOnConnection(
          [&] {
            // Set before the procedure call, so the code after a failure can tell a missing
            // connection from a failed read.
            opened = true;
            const db::RecordsetPtr rs =
                db::CallProcedure(*gConnection, QStringLiteral("sp_CalculateSaleByUserGroup"), {{"@Date", day}});
            // Each row adds one block to the same text. If reading breaks off midway, the function
            // returns before sending, so a half-built message does not go out.
            for (; !rs->Eof(); rs->MoveNext(), ++rows)
              message += QStringLiteral("فروش ") + rs->Text(QStringLiteral("Name")) + kCrLf + QStringLiteral("مبلغ ") +
                         mduShellCommand::Number(rs->Double(QStringLiteral("DocSum"))) + kCrLf;
          },
          [&](const platform::RuntimeError& e) { Report(e, routine); })) {
    // No connection: today is marked all the same; a failed read is tried again.
    if (!opened) MarkToday(mark, routine);
    return;
  }
  // The text already holds the day, so the row count and not the text decides whether there is
  // anything to send. A day without rows is still marked.
  if (rows > 0) SendToEach(mduPublicMethod::GetSendDailySaleTelUserGroup(), message);
  MarkToday(mark, routine);
}

void SendDailyEmail() {
  const QString mark = QStringLiteral("LastDateSendEmail");
  const QString routine = QStringLiteral("SendDailyEmail");
  if (RanToday(mark)) return;
  const QString daysAhead = mduPublicMethod::GetSMSBirthdayDayBefore();
  QString question = QStringLiteral("به تمامي کساني که به تاريخ تولد آنها XXX روز مانده ايميل ارسال خواهد شد");
  question.replace(QStringLiteral("XXX"), daysAhead, Qt::CaseInsensitive);
  question += QLatin1Char('\n') + QStringLiteral("آيا ادامه ميدهيد؟");
  gMsgResult = MessageBox::MsgBox(question, MessageBox::vbYesNo | MessageBox::vbInformation |
                                                MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading);
  if (gMsgResult == MessageBox::vbNo) {
    // Offered once a day: declined is decided for today.
    MarkToday(mark, routine);
    return;
  }
  // Created after the question, so the dialog itself appears with the normal pointer.
  BusyPointer busy;
  QString target = gToday;
  const double ahead = Numeric::NumericPrefix(daysAhead);
  // Steps day by day through NextDay, which leaves month and year ends to the calendar routine. A
  // value of 3 gives three steps, 2.9 is cut to two, and zero or less stays on today. The limit of
  // 366 keeps a huge setting from looping on.
  for (int i = 0; i < static_cast<int>(ahead) && i < 366; ++i) target = mduDate::NextDay(target);
  QStringList commands;
  if (!RunOnConnection(
          [&] {
            // Only the last five characters of the date are compared, so the year of birth plays
            // no part: a target of 1403/05/17 finds every stored date ending in 05/17.
            const db::RecordsetPtr rs = gConnection->Execute(
                QStringLiteral("SELECT Counter, COALESCE(Name, '') || ' ' || COALESCE(Value1, '') AS FullName, "
                               "COALESCE(Value6, '') AS MailAddress FROM Types WHERE (TypeNo = 10 OR TypeNo = 11) "
                               "AND COALESCE(Value9, '') LIKE ? AND Email = 0 ORDER BY Counter"),
                {QStringLiteral("%") + target.right(5)});
            for (; !rs->Eof(); rs->MoveNext())
              commands << mduShellCommand::CommandLine(
                  QStringLiteral("mnuSendMail"),
                  {rs->Text(QStringLiteral("MailAddress")), rs->Text(QStringLiteral("FullName"))});
          },
          [&](const platform::RuntimeError& e) { Report(e, routine); }))
    return;
  for (const QString& command : commands) {
    // Command lines without an @ are skipped, and the day is marked even if none was started.
    if (command.contains(u'@')) mduShellCommand::StartDovrinAcc(command);
  }
  MarkToday(mark, routine);
}

}  // namespace shell

#pragma once

// The main window's automatic messages at start-up, each handed to DovrinAcc: the
// daily sales SMS with the previous day's figures, the same per user group, and the
// birthday e-mails to customers and suppliers. Each batch runs at most once per day
// per workstation user; the day is marked in the settings (section PortNo) only when
// the batch went out.

#include <QString>

namespace shell {

// One SMS to DovrinAcc: "mnuSMSFactor", the number and the text.
void SetSMSFactor(const QString& mobile, const QString& text);

void SendDailySMS();
void SendDailySMSUserGroup();
void SendDailyEmail();

// A figure of the daily SMS: rounded to a whole number, thousands grouped by points
// (1234567 gives "1.234.567").
QString DailyFigure(double value);

}  // namespace shell

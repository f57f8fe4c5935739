#pragma once

// The main window's printer routines: the drawer-kick job and the print set-up.

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

namespace shell {

// ESC p 0 25 30: pulse pin 0, 50 ms on, 60 ms off.
inline const QByteArray kDrawerKick = QByteArray::fromHex("1b7000191e");

// Sends data as one raw job named documentName to the default printer (CUPS lp).
// False when there is no default printer or lp cannot be run or refuses the job;
// why then gets the reason (lp's own text when it gave one).
using RawJobSender = std::function<bool(const QString& documentName, const QByteArray& data)>;
bool SendRawJobToDefaultPrinter(const QString& documentName, const QByteArray& data, QString* why = nullptr);
// Test seam: replaces the sender; empty restores it.
void SetRawJobSender(RawJobSender sender);

// OpenCashDrawer: the "OPENCASH" job; when it cannot be sent, a box says so and the
// error log gets the printer's reason.
void OpenCashDrawer();

// The print set-up dialog over window.
void PrinterSetup(QWidget* window);

}  // namespace shell

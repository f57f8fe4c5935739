/*
 * Sends small raw jobs to the default printer through the lp command and opens the print dialog.
 * OpenCashDrawer hands the drawer-kick bytes to the replaceable sender if one is set, otherwise to
 * SendRawJobToDefaultPrinter, and reports a failure to both the error log and the user. The
 * replaceable sender is the one piece of shared state.
 */
#include "shell/Printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

#include "core/MessageBox.h"

namespace shell {

namespace {

// A function-local static, so it exists before its first use even when that comes from another
// static's initialisation. It starts empty, which selects the real printer.
RawJobSender& Sender() {
  static RawJobSender sender;
  return sender;
}

}  // namespace

bool SendRawJobToDefaultPrinter(const QString& documentName, const QByteArray& data, QString* why) {
  // Stores the reason if the caller wants one and yields false, so each failure can be returned in
  // a single statement.
  const auto refused = [why](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
  if (lp.isEmpty()) return refused(QStringLiteral("The print command lp is not installed."));
  const QString printer = QPrinterInfo::defaultPrinterName();
  if (printer.isEmpty()) return refused(QStringLiteral("No default printer is set."));
  QProcess process;
  // The arguments go to lp as a list without a shell, so blanks or quotes in the printer or
  // document name need no escaping.
  process.start(lp, {QStringLiteral("-d"), printer, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                     documentName});
  if (!process.waitForStarted(5000)) return refused(QStringLiteral("lp -d ") + printer + QStringLiteral(": ") + process.errorString());
  process.write(data);
  // lp reads the job from its standard input; closing the channel marks the end of the data.
  process.closeWriteChannel();
  // The job is queued quickly; its printing is not waited for.
  if (process.waitForFinished(5000) && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)) {
    const QString text = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return refused(QStringLiteral("lp -d ") + printer + QStringLiteral(": ") +
                   (text.isEmpty() ? QStringLiteral("exit code ") + QString::number(process.exitCode()) : text));
  }
  return true;
}

void SetRawJobSender(RawJobSender sender) { Sender() = std::move(sender); }

void OpenCashDrawer() {
  QString why;
  const bool sent = Sender() ? Sender()(QStringLiteral("OPENCASH"), kDrawerKick)
                             : SendRawJobToDefaultPrinter(QStringLiteral("OPENCASH"), kDrawerKick, &why);
  if (sent) return;
  // A replaced sender has no way to give a reason, so why is still empty after its failure.
  if (why.isEmpty()) why = QStringLiteral("The printer did not take the job.");
  MessageBox::WriteErrorLog(MessageBox::ModuleErrorRecord({482, why, QStringLiteral("Printer")},
                                                          QStringLiteral("Printing"), QStringLiteral("OpenCashDrawer")));
  MessageBox::MsgBox(QStringLiteral("کشوي پول باز نشد: چاپگر پيش فرض در دسترس نيست") + QStringLiteral("\r\n") +
                         QStringLiteral("لطفا تنظيمات چاپگر را بررسي نماييد"),
                     MessageBox::vbCritical | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                     QStringLiteral("اخطار!"));
}

void PrinterSetup(QWidget* window) {
  QPrinter printer;
  QPrintDialog dialog(&printer, window);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.exec();
}

}  // namespace shell

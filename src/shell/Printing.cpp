#include "shell/Printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

#include "core/MessageBox.h"

namespace shell {

namespace {

RawJobSender& Sender() {
  static RawJobSender sender;
  return sender;
}

}  // namespace

bool SendRawJobToDefaultPrinter(const QString& documentName, const QByteArray& data) {
  const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
  if (lp.isEmpty()) return false;
  const QString printer = QPrinterInfo::defaultPrinterName();
  if (printer.isEmpty()) return false;
  QProcess process;
  process.start(lp, {QStringLiteral("-d"), printer, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                     documentName});
  if (!process.waitForStarted(5000)) return false;
  process.write(data);
  process.closeWriteChannel();
  // The job is queued quickly; its printing is not waited for.
  process.waitForFinished(5000);
  return true;
}

void SetRawJobSender(RawJobSender sender) { Sender() = std::move(sender); }

void OpenCashDrawer() {
  const bool sent = Sender() ? Sender()(QStringLiteral("OPENCASH"), kDrawerKick)
                             : SendRawJobToDefaultPrinter(QStringLiteral("OPENCASH"), kDrawerKick);
  if (!sent) MessageBox::MsgBox(QStringLiteral("The Printer Name you typed wasn't recognized."));
}

void PrinterSetup(QWidget* window) {
  QPrinter printer;
  QPrintDialog dialog(&printer, window);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.exec();
}

}  // namespace shell

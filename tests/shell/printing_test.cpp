// The cash drawer's job to the default printer.

#include <gtest/gtest.h>

#include "shell/Printing.h"
#include "support/TestSupport.h"

const QString kDrawerFailed = QStringLiteral("کشوي پول باز نشد: چاپگر پيش فرض در دسترس نيست\r\nلطفا تنظيمات چاپگر را بررسي نماييد");

TEST(CashDrawer, SendsTheDrawerKickOrSaysThePrinterIsUnknown) {
  testsupport::ProgramFolder folder(false);
  testsupport::BoxRecorder boxes;
  QString document;
  QByteArray sent;
  bool printerThere = true;
  shell::SetRawJobSender([&](const QString& name, const QByteArray& data) {
    document = name;
    sent = data;
    return printerThere;
  });
  shell::OpenCashDrawer();
  EXPECT_EQ(document, QStringLiteral("OPENCASH"));
  EXPECT_EQ(sent, QByteArray::fromHex("1b7000191e"));
  EXPECT_EQ(boxes.Count(), 0);

  printerThere = false;
  shell::OpenCashDrawer();
  EXPECT_EQ(boxes.Prompts(), QStringList{kDrawerFailed});
  EXPECT_TRUE(folder.ErrorLog().contains(QStringLiteral("RoutineName : OpenCashDrawer"))) << folder.ErrorLog().toStdString();
  shell::SetRawJobSender({});
}

// Without a printer to take the job (this machine has no default printer, or no lp):
// the box in Persian, and the printer's reason in the error log.
TEST(CashDrawer, AFailedJobIsLoggedWithThePrintersReason) {
  QString why;
  if (shell::SendRawJobToDefaultPrinter(QStringLiteral("probe"), QByteArray(), &why)) GTEST_SKIP() << "a default printer took the job";
  ASSERT_FALSE(why.isEmpty());
  testsupport::ProgramFolder folder(false);
  testsupport::BoxRecorder boxes;
  shell::OpenCashDrawer();
  EXPECT_EQ(boxes.Prompts(), QStringList{kDrawerFailed});
  EXPECT_EQ(boxes.Titles(), QStringList{QStringLiteral("اخطار!")});
  const QString log = folder.ErrorLog();
  EXPECT_TRUE(log.contains(QStringLiteral("ErrNumber : 482\r\nErrDescription : ") + why + QStringLiteral("\r\nErrSource : Printer")))
      << log.toStdString();
}

// The cash drawer's job to the default printer.

#include <gtest/gtest.h>

#include "shell/Printing.h"
#include "support/TestSupport.h"

TEST(CashDrawer, SendsTheDrawerKickOrSaysThePrinterIsUnknown) {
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
  EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("The Printer Name you typed wasn't recognized.")});
  shell::SetRawJobSender({});
}

// The sale window's arithmetic and text routines, without a window or a database.

#include <gtest/gtest.h>

#include "platform/ErrObject.h"
#include "sale/SaleLines.h"
#include "sale/SaleRoutines.h"
#include "support/TestSupport.h"

using namespace sale;

TEST(SaleRoutines, BarcodeBoxClassification) {
  struct Case {
    const char* text;
    BarcodeSettings settings;
    BarcodeKind kind;
  };
  const BarcodeSettings none;
  const BarcodeSettings all{true, true, true, true};
  BarcodeSettings rfid;
  rfid.keyboardRfid = true;
  BarcodeSettings mizan;
  mizan.mizan = true;
  BarcodeSettings takin;
  takin.takin = true;
  BarcodeSettings qty;
  qty.qtyModel = true;
  const Case cases[] = {
      {"1234567890", rfid, BarcodeKind::RfidCard},
      {"1234567890", none, BarcodeKind::Barcode},
      {"91234567", mizan, BarcodeKind::MizanBasket},
      {"91234567", none, BarcodeKind::Barcode},
      {"81234567", mizan, BarcodeKind::Barcode},
      {"123456789012345678", takin, BarcodeKind::TakinBasket},
      {"123456789012345678", mizan, BarcodeKind::Barcode},
      {"//1234", none, BarcodeKind::PreInvoice},
      {"//", all, BarcodeKind::PreInvoice},
      {"12", qty, BarcodeKind::QuantityAfterScan},
      {"123", qty, BarcodeKind::QuantityAfterScan},
      {"1234", qty, BarcodeKind::Barcode},
      {"12", none, BarcodeKind::Barcode},
      {"6260000000017", all, BarcodeKind::Barcode},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyBarcodeText(QString::fromLatin1(c.text), c.settings), c.kind) << c.text;

  // A card the reader refuses goes on as a barcode; a refused basket goes on too.
  EXPECT_EQ(ClassifyBarcodeText(QStringLiteral("1234567890"), rfid, BarcodeKind::RfidCard), BarcodeKind::Barcode);
  EXPECT_EQ(ClassifyBarcodeText(QStringLiteral("12"), all, BarcodeKind::PreInvoice), BarcodeKind::QuantityAfterScan);
}

TEST(SaleRoutines, WeighedLabels) {
  struct Case {
    const char* text;
    const char* prefix;
    bool label;
    const char* barcode;
    const char* grams;
  };
  const Case cases[] = {
      {"2112345012349", "21", true, "12345", "01234"},
      {"2212345012349", "21", false, "", ""},
      {"ab12345012349", "AB", true, "12345", "01234"},
      {"2112345012349", "", false, "", ""},
      {"999012500ABCDEFGH123456XYZ", "21", true, "123456", "012500"},
      {"999012500ABCDEFGH123456XYZ", "", false, "", ""},
      {"211234501234", "21", false, "", ""},
  };
  for (const Case& c : cases) {
    const WeighedLabel label = ParseWeighedLabel(QString::fromLatin1(c.text), QString::fromLatin1(c.prefix));
    EXPECT_EQ(label.isLabel, c.label) << c.text;
    EXPECT_EQ(label.barcode, QString::fromLatin1(c.barcode)) << c.text;
    EXPECT_EQ(label.grams, QString::fromLatin1(c.grams)) << c.text;
  }
}

TEST(SaleRoutines, QuantityDigitCount) {
  // More than three counts as more than usual.
  EXPECT_EQ(QtyDigitCount(QStringLiteral("1000")), 4);
  EXPECT_EQ(QtyDigitCount(QStringLiteral("1234.5")), 4);
  EXPECT_EQ(QtyDigitCount(QStringLiteral("999")), 3);
  EXPECT_EQ(QtyDigitCount(QStringLiteral("12.5")), 2);
  EXPECT_EQ(QtyDigitCount(QStringLiteral("999.5")), 4) << "rounds to 1000 (halves to even: 1000)";
  EXPECT_EQ(QtyDigitCount(QStringLiteral("998.5")), 3) << "halves to even: 998";
  EXPECT_EQ(QtyDigitCount(QStringLiteral("1,000")), 5) << "separators count as typed";
}

TEST(SaleRoutines, LineArithmeticAndCells) {
  EXPECT_DOUBLE_EQ(LineTotal(3, 100, 9), 327);
  EXPECT_DOUBLE_EQ(LineTotal(2, 1000, 9), 2180);
  EXPECT_EQ(PlainNumber(327), QStringLiteral("327"));
  EXPECT_EQ(PlainNumber(1.25), QStringLiteral("1.25"));
  EXPECT_EQ(PlainNumber(0.1 + 0.2), QStringLiteral("0.3"));
  EXPECT_EQ(PlainNumber(1e20), QStringLiteral("100000000000000000000"));
  EXPECT_DOUBLE_EQ(CellValue(QStringLiteral("12,500.5")), 12500.5);
  EXPECT_DOUBLE_EQ(CellValue(QStringLiteral("abc")), 0);

  // Decimals only for cells holding a fraction; the quantity drops its leading zero.
  EXPECT_EQ(FormatCell(QStringLiteral("0.5"), 3, false), QStringLiteral(".500"));
  EXPECT_EQ(FormatCell(QStringLiteral("1.25"), 3, false), QStringLiteral("1.250"));
  EXPECT_EQ(FormatCell(QStringLiteral("1.25"), 0, false), QStringLiteral("1"));
  EXPECT_EQ(FormatCell(QStringLiteral("12500"), 3, true), QStringLiteral("12,500"));
  EXPECT_EQ(FormatCell(QStringLiteral("0.5"), 2, true), QStringLiteral("0.50"));
}

TEST(SaleRoutines, ChangeAndRounding) {
  struct Case {
    double total, handed, amount;
    QString caption;
  };
  const Case cases[] = {
      {43500, 50000, 6500, QStringLiteral("مبلغ قابل پرداخت")},
      {43500, 40000, 3500, QStringLiteral("مبلغ قابل دريافت")},
      {43500, 43500, 0, QStringLiteral("تسويه شد")},
  };
  for (const Case& c : cases) {
    const Change change = ComputeChange(c.total, c.handed);
    EXPECT_DOUBLE_EQ(change.amount, c.amount) << c.handed;
    EXPECT_EQ(change.caption, c.caption) << c.handed;
  }
  EXPECT_DOUBLE_EQ(RoundingTail(QStringLiteral("123,456"), 3), 456);
  EXPECT_DOUBLE_EQ(RoundingTail(QStringLiteral("123,000"), 3), 0);
  EXPECT_DOUBLE_EQ(RoundingTail(QStringLiteral("1,234.5"), 3), 4.5);
  EXPECT_DOUBLE_EQ(RoundingTail(QStringLiteral("123,456"), 0), 0);
}

TEST(SaleLines, NumbersFindAndRemove) {
  sale::SaleLines lines;
  sale::SaleLine tea;
  tea.barcode = QStringLiteral("Ab1 ");
  tea.qty = 1.25;
  tea.fee = 1000;
  tea.tax = 9;
  sale::SaleLine rice;
  rice.barcode = QStringLiteral("200");
  rice.qty = 3;
  rice.fee = 100;
  EXPECT_EQ(lines.Append(tea), 1);
  EXPECT_EQ(lines.Append(rice), 2);
  EXPECT_EQ(lines.Find(QStringLiteral("ab1")), 1) << "trimmed, any case";
  EXPECT_EQ(lines.Find(QStringLiteral("300")), 0);
  EXPECT_DOUBLE_EQ(lines.Quantity(), 4.25);
  EXPECT_DOUBLE_EQ(lines.Line(1).Total(), 1362.5);
  EXPECT_DOUBLE_EQ(lines.Total(), 1662.5);
  EXPECT_DOUBLE_EQ(lines.Tax(), 112.5);
  lines.Remove(1);
  EXPECT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.Line(1).barcode, QStringLiteral("200")) << "the later lines move up";
  EXPECT_THROW(lines.Line(2), platform::RuntimeError);
  EXPECT_THROW(lines.Line(0), platform::RuntimeError);
}

// The loyalty gifts a customer may take, the search kinds, the split's terminal commands
// and the card reader's texts, worked out without a window or a database.

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include "platform/ErrObject.h"
#include "sale/SaleCustomer.h"
#include "sale/MifareReader.h"
#include "sale/clsPaymentType.h"

using namespace sale;

// By these figures the allowance is earned + earnedNow - taken, so 250 of net sales at step 100
// gives 2 earned, the leftover 50 plus the invoice's 60 gives 1 more, and 1 taken leaves 2. The
// exception is a first step reached only with this invoice: 40 + 70 earns 1 now with 0 earned
// before, and the 3 already taken do not lower it.
TEST(Loyalty, GiftsAllowedForTheNetPurchasesAndTheInvoice) {
  const struct {
    double netSales, invoice;
    qint32 step;
    qint16 taken;
    qint16 earned, earnedNow;
    qint32 allowed;
  } cases[] = {
      {250, 60, 100, 1, 2, 1, 2},   // leftover 50 + 60 reaches one more step
      {40, 70, 100, 3, 0, 1, 1},    // no full step before: the gifts taken are not subtracted
      {40, 30, 100, 3, 0, 0, -3},   // more taken than earned
      {-150, 0, 100, 0, -2, 0, -2}, // more returns than sales: floor goes down
      {500, 100, 0, 2, 0, 0, -2},   // no rule: nothing earned
      {300, 0, 100, 0, 3, 0, 3},    // exactly on a step: no leftover
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.netSales << " + " << c.invoice << " step " << c.step);
    // Fresh counts for each row, so nothing earned in one case carries into the next.
    LoyaltyCounts counts;
    counts.taken = c.taken;
    CountGiftsEarned(c.netSales, c.invoice, c.step, counts);
    EXPECT_EQ(counts.earned, c.earned);
    EXPECT_EQ(counts.earnedNow, c.earnedNow);
    // Can be negative: 40 + 30 stays below the step, so the 3 gifts taken stand alone as -3. A
    // caller must not read the result as an unsigned count.
    EXPECT_EQ(GiftsAllowed(counts), c.allowed);
  }
}

TEST(Loyalty, CountsOutsideTheSixteenBitRangeAreAnError) {
  LoyaltyCounts counts;
  // A step of 1 turns 1e9 of sales into 1,000,000,000 gifts, far past the 32,767 a qint16 holds.
  // The count has to throw, since a silent narrowing would give an arbitrary number of gifts.
  EXPECT_THROW(CountGiftsEarned(1e9, 0, 1, counts), platform::RuntimeError);
}

// Eight digits mean a telephone and eleven a mobile. Other lengths go by value: a number other
// than 0 is a code, so "0012" is one and so is the seven-digit "2233445", while "000" has the
// value 0 and falls to the name search, as letters do.
TEST(CustomerSearch, TheTextsLengthThenItsNumberChoosesTheColumn) {
  const struct {
    const char* text;
    CustomerSearch kind;
  } cases[] = {
      {"22334455", CustomerSearch::Telephone}, {"09121234567", CustomerSearch::Mobile},
      {"Karimi", CustomerSearch::Name},        {"1001", CustomerSearch::Code},
      {"0012", CustomerSearch::Code},          {"000", CustomerSearch::Name},
      {"12345678", CustomerSearch::Telephone}, {"2233445", CustomerSearch::Code},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchKindOf(QString::fromLatin1(c.text)), c.kind) << c.text;
}

TEST(PaymentSplit, EachTerminalGetsItsCommandAndNoOtherKindSendsOne) {
  // 37 characters, to show the cut made for terminal 2: its command ends with the last 30, so the
  // leading "Abcdefg" is dropped.
  const QString longName = QStringLiteral("Abcdefghij Klmnopqrst Uvwxyz0123 4567");
  const struct {
    qint32 posId;
    const char* expected;  // "" = nothing sent
  } cases[] = {
      {1, "mnuPosMellat,25,150000"},      {2, "mnuPosSaman,25,150000,hij Klmnopqrst Uvwxyz0123 4567"},
      {3, "mnuPosPasargad,25,150000"},    {4, "mnuKishPsp,25,150000"},
      {5, "mnuAsanPardakhtPsp,25,150000"}, {6, "mnuSorvikPsp,25,150000"},
      {0, ""}, {-1, ""}, {7, ""},
  };
  for (const auto& c : cases) {
    // The blanks around 25 must be gone from the command, whose fields are separated by commas
    // alone.
    const std::optional<QString> command = TerminalCommand(c.posId, QStringLiteral(" 25 "), 150000, longName);
    // No command becomes a null QString here, which Qt compares equal to the empty text of the
    // rows for 0, -1 and 7.
    EXPECT_EQ(command.value_or(QString()), QString::fromLatin1(c.expected)) << c.posId;
  }
  // The number box shows separators; the command carries the plain number.
  EXPECT_EQ(TerminalCommand(1, QStringLiteral("1,234"), 99.5, {}).value_or(QString()),
            QStringLiteral("mnuPosMellat,1234,99.5"));
}

TEST(PaymentSplit, OnlyTheLinesThatCountAreReceived) {
  // The last field of a line tells whether it counts as received. The four lines differ in amount,
  // so each sum below can come from only one choice of lines.
  PaymentCollection split;
  split.append({kCashPayment, 1, 50000, -1, true});
  split.append({kCardPayment, 2, 70000, 1, true});
  split.append({kCardPayment, 3, 10000, 1, false});  // its terminal command did not start
  split.append({kChequePayment, 4, 20000, -1, false});
  // 50,000 cash and 70,000 card; the 10,000 card line and the 20,000 cheque are flagged false.
  EXPECT_EQ(ReceivedOf(split), 120000);
  // The total of the split ignores the flag: 50,000 + 70,000 + 10,000 + 20,000.
  EXPECT_EQ(SplitTotal(split), 150000);
}

TEST(PaymentSplit, ACardLineCountsWhenItsCommandStartedOrWhenItHasNoTerminal) {
  // With a command present, the second argument, whether it started, decides. Without one there
  // was nothing to start, so the line counts even when that argument is false.
  const std::optional<QString> command = QStringLiteral("mnuPosMellat,1,100");
  EXPECT_TRUE(CardLineCounted(command, true));
  EXPECT_FALSE(CardLineCounted(command, false)) << "DovrinAcc did not start";
  EXPECT_TRUE(CardLineCounted(std::nullopt, false)) << "a stand-alone card machine";
}

TEST(PaymentSplit, ALineTakesAPositiveAmountAtMostWhatRemainsExceptCashWhichGivesChange) {
  const QString positive = QStringLiteral("مبلغ بايد بيشتر از صفر باشد");
  const QString settled = QStringLiteral("مبلغ فاکتور تسويه شده است و مبلغي باقي نمانده است");
  // The refusal names what remains with thousands separators, so this text fits only the rows
  // whose remaining amount is 850,000.
  const QString above = QStringLiteral("مبلغ وارد شده بيشتر از مبلغ باقي مانده است\r\nباقي مانده : 850,000");
  const struct {
    const char* what;
    qint32 kind;
    double typed;
    double remaining;
    bool accepted;
    double amount;
    double change;
    QString message;
  } cases[] = {
      {"cash within what remains", kCashPayment, 500000, 850000, true, 500000, 0, {}},
      {"cash above what remains is change", kCashPayment, 1000000, 850000, true, 850000, 150000, {}},
      {"card equal to what remains", kCardPayment, 850000, 850000, true, 850000, 0, {}},
      {"card above what remains", kCardPayment, 850000500000.0, 850000, false, 0, 0, above},
      {"cheque above what remains", kChequePayment, 900000, 850000, false, 0, 0, above},
      {"a negative amount", kCashPayment, -350000, 850000, false, 0, 0, positive},
      {"an empty box: no line, no message", kCardPayment, 0, 850000, false, 0, 0, {}},
      {"nothing left to pay", kCashPayment, 1000, 0, false, 0, 0, settled},
      {"a split already above the total", kCardPayment, 1000, -5000, false, 0, 0, settled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Called without a limit, so only the amount rules are at work. Cash of 1,000,000 against
    // 850,000 is split into an amount of 850,000 and a change of 150,000, while a card or cheque
    // above the rest is refused whole and not cut down. Nothing remaining, or less than nothing,
    // refuses cash too.
    const PaymentLineCheck check = CheckPaymentLine(c.kind, c.typed, c.remaining);
    EXPECT_EQ(check.accepted, c.accepted);
    // A refused line carries 0 for both amount and change, so neither holds a leftover of what was
    // typed.
    EXPECT_DOUBLE_EQ(check.amount, c.amount);
    EXPECT_DOUBLE_EQ(check.change, c.change);
    EXPECT_EQ(check.message, c.message);
  }
}

// The cash limit refuses an amount no till takes (a typo, a barcode scanned into the
// box); a change above what remained to pay is asked about.
TEST(PaymentSplit, CashAboveTheLimitIsRefusedAndAChangeAboveWhatRemainedIsAsked) {
  // The bound is inclusive: cash of exactly this amount is still accepted, though its change of
  // 9,966,230,000 is then asked about.
  const double limit = 10000000000.0;
  const QString tooMuch = QStringLiteral("مبلغ وارد شده بيشتر از حد مجاز است\r\nحداکثر مبلغ : 10,000,000,000");
  const struct {
    const char* what;
    qint32 kind;
    double typed;
    double remaining;
    bool accepted;
    double change;
    bool asked;
    QString message;
  } cases[] = {
      {"cash far above the limit", kCashPayment, 850000500000.0, 33770000, false, 0, false, tooMuch},
      {"a barcode in the amount box", kCashPayment, 6260100000012.0, 33770000, false, 0, false, tooMuch},
      {"cash at the limit", kCashPayment, limit, 33770000, true, limit - 33770000, true, {}},
      {"change less than what remained", kCashPayment, 50000000, 33770000, true, 16230000, false, {}},
      {"change equal to what remained", kCashPayment, 67540000, 33770000, true, 33770000, false, {}},
      {"change above what remained", kCashPayment, 67540001, 33770000, true, 33770001, true, {}},
      {"no change", kCashPayment, 33770000, 33770000, true, 0, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PaymentLineCheck check = CheckPaymentLine(c.kind, c.typed, c.remaining, limit);
    EXPECT_EQ(check.accepted, c.accepted);
    EXPECT_DOUBLE_EQ(check.change, c.change);
    EXPECT_EQ(check.message, c.message);
    // Strictly more than what remained: 67,540,000 against 33,770,000 gives back exactly
    // 33,770,000 and is not asked, one more is. A refused line has a change of 0 and so raises no
    // question.
    EXPECT_EQ(ChangeNeedsConfirming(check, c.remaining), c.asked);
  }
  // A card above what remains keeps its own message, whatever the limit.
  EXPECT_TRUE(CheckPaymentLine(kCardPayment, 850000500000.0, 33770000, limit)
                  .message.startsWith(QStringLiteral("مبلغ وارد شده بيشتر از مبلغ باقي مانده است")));
}

// Port 1 is USB and the others are COM followed by the number less one, so 4 gives COM3. The range
// is not checked: 0 gives COM-1.
TEST(CardReader, PortNamesAndTheCardMarkerOfBlockOne) {
  EXPECT_EQ(MifareReader::PortName(1), QByteArray("USB"));
  EXPECT_EQ(MifareReader::PortName(4), QByteArray("COM3"));
  EXPECT_EQ(MifareReader::PortName(0), QByteArray("COM-1"));
  const struct {
    // A QByteArray with an explicit length, since a plain C string would end at the first zero
    // byte and the padded 16-byte blocks could not be told from short ones.
    QByteArray block;
    const char* number;
  } cases[] = {
      {QByteArray("7310\0\0\0\0\0\0\0\0\0\0\0\0", 16), "7310"},  // the marker, then zero bytes
      {QByteArray("  7310"), "7310"},                             // blanks before it
      {QByteArray("0007310x"), "7310"},                           // zeros before it
      {QByteArray("73109"), "73109"},
      {QByteArray(16, '\0'), "0"},                                // a failed read
  };
  // The number is read from the front: blanks and leading zeros are skipped and reading stops at
  // the first character that is not a digit. "73109" must stay whole, or another card would pass
  // for one marked 7310.
  for (const auto& c : cases) EXPECT_EQ(MifareReader::BlockNumber(c.block), QString::fromLatin1(c.number));
}

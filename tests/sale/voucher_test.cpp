// The accounts a sale's voucher debits and credits, over the lists its account boxes
// hold, worked out without a window or a database.

#include <gtest/gtest.h>

#include <QStringList>

#include "platform/ErrObject.h"
#include "sale/SaleVoucher.h"

using namespace sale;

namespace {

const QString kCashName = QStringLiteral("صندوق");
const QString kRevenueName = QStringLiteral("درآمد فروش کالا");
const QString kReturnsName = QStringLiteral("برگشت از فروش");

// Ids: 2 a bank, 5 the cash box, 7 the sales revenue, 8 the returns, 50 and 51 the customer's.
VoucherAccounts Accounts3() {
  VoucherAccounts a;
  a.cash = {{2, QStringLiteral("Bank")}, {5, kCashName}};
  a.all = {{2, QStringLiteral("Bank")}, {5, kCashName}, {7, kRevenueName}, {8, kReturnsName}};
  a.party = {{50, QStringLiteral("Ledger")}, {51, QStringLiteral("Ledger 2")}};
  return a;
}

// The boxes as a new invoice leaves them: the cash box debited, the revenue credited.
AccountChoice NewDebit() { return {Accounts3().cash, 1}; }
AccountChoice NewCredit() { return {Accounts3().all, 2}; }

QString Shown(const QVector<VoucherLine>& lines) {
  QStringList parts;
  for (const VoucherLine& line : lines)
    parts << QStringLiteral("%1:%2:%3").arg(line.account).arg(line.debt).arg(line.credit);
  return parts.join(u'/');
}

clsPaymentType Payment(qint32 account, double amount, bool counted) {
  clsPaymentType p;
  p.lAccountingGroupDebit = account;
  p.dPrice = amount;
  p.counted = counted;
  return p;
}

}  // namespace

TEST(SaleVoucher, LinesOfEachKindAndPayment) {
  // A 2,500 invoice of customer 50 (0: none); bank 2 and card 3 are a split's accounts.
  const PaymentCollection split = {Payment(2, 1000, true), Payment(3, 500, false), Payment(5, 1000, true)};
  const struct {
    const char* what;
    qint16 kind;
    double received;
    qint32 customer;
    std::optional<PaymentCollection> payments;
    QString lines;  // account:debt:credit
    int debitAfter, creditAfter;  // the entries chosen after, in the lists as refilled
  } cases[] = {
      {"sale on credit", 2, 0, 50, {}, "50:2500:0/7:0:2500", 0, 2},
      {"sale, nothing received, no customer", 2, 0, 0, {}, "5:2500:0/7:0:2500", 1, 2},
      {"sale paid in full", 2, 2500, 50, {}, "5:2500:0/7:0:2500", 1, 2},
      {"sale part paid", 2, 1000, 50, {}, "5:1000:0/50:1500:0/7:0:2500", 0, 2},
      {"return on credit", 3, 0, 50, {}, "8:2500:0/50:0:2500", 3, 0},
      {"return paid in full", 3, 2500, 50, {}, "8:2500:0/7:0:2500", 3, 2},
      {"return part paid", 3, 1000, 50, {}, "8:2500:0/5:0:1000/50:0:1500", 3, 0},
      {"more received than the total", 2, 3000, 50, {}, "", 1, 2},
      {"split paid in full: every payment", 2, 2500, 50, split, "2:1000:0/3:500:0/5:1000:0/7:0:2500", 1, 2},
      {"split part paid: the payments received", 2, 2000, 50, split, "2:1000:0/5:1000:0/50:500:0/7:0:2500", 0, 2},
      {"return split in full", 3, 2500, 50, split, "8:2500:0/2:0:1000/3:0:500/5:0:1000", 3, 2},
      {"return split part paid", 3, 2000, 50, split, "8:2500:0/2:0:1000/5:0:1000/50:0:500", 3, 0},
      {"a split with nothing received books as on credit", 2, 0, 50, split, "50:2500:0/7:0:2500", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VoucherInput input;
    input.kind = c.kind;
    input.total = 2500;
    input.received = c.received;
    input.customer = c.customer;
    input.payments = c.payments;
    input.accounts = Accounts3();
    AccountChoice debit = NewDebit(), credit = NewCredit();
    EXPECT_EQ(Shown(BuildVoucher(input, debit, credit)), c.lines);
    EXPECT_EQ(debit.current, c.debitAfter);
    EXPECT_EQ(credit.current, c.creditAfter);
  }
}

TEST(SaleVoucher, AnAccountChosenInTheBoxesIsKeptWhenPaidInFull) {
  const struct {
    const char* what;
    qint16 kind;
    AccountChoice debit, credit;
    QString lines;
  } cases[] = {
      // A sale keeps the debit account chosen; without one it takes the cash box.
      {"sale, the bank chosen", 2, {Accounts3().cash, 0}, NewCredit(), "2:2500:0/7:0:2500"},
      {"sale, a customer's account left chosen", 2, {Accounts3().party, 1}, NewCredit(), "51:2500:0/7:0:2500"},
      {"sale, nothing chosen", 2, {Accounts3().party, -1}, NewCredit(), "5:2500:0/7:0:2500"},
      // A return keeps a credit account chosen past the list's first; the first is refilled.
      {"return, the revenue chosen", 3, NewDebit(), NewCredit(), "8:2500:0/7:0:2500"},
      {"return, the first chosen", 3, NewDebit(), {Accounts3().all, 0}, "8:2500:0/5:0:2500"},
      {"return, nothing chosen", 3, NewDebit(), {Accounts3().all, -1}, "8:2500:0/5:0:2500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VoucherInput input;
    input.kind = c.kind;
    input.total = 2500;
    input.received = 2500;
    input.customer = 50;
    input.accounts = Accounts3();
    AccountChoice debit = c.debit, credit = c.credit;
    EXPECT_EQ(Shown(BuildVoucher(input, debit, credit)), c.lines);
  }
}

TEST(SaleVoucher, ListsRefilledFromWhatTheCatalogueHolds) {
  const Accounts noCash = {{2, QStringLiteral("Bank")}, {7, kRevenueName}, {8, kReturnsName}};
  const struct {
    const char* what;
    qint16 kind;
    double received;
    VoucherAccounts accounts;
    QString lines;  // "raised" when the save fails for a list with nothing chosen
  } cases[] = {
      // The customer has no account: the debit list is emptied and the save fails.
      {"sale on credit, the customer without an account", 2, 0, {Accounts3().cash, Accounts3().all, {}}, "raised"},
      // The credit list stays as it was and books to its first entry.
      {"return on credit, the customer without an account", 3, 0, {Accounts3().cash, Accounts3().all, {}},
       "8:2500:0/2:0:2500"},
      {"no cash box among the accounts", 2, 1000, {noCash, noCash, Accounts3().party}, "raised"},
      {"no returns account", 3, 0, {noCash, Accounts3().cash, Accounts3().party}, "raised"},
      // No open group at all: a list with an account chosen keeps it, an emptied one fails.
      {"no groups", 2, 2500, {{}, {}, Accounts3().party}, "5:2500:0/7:0:2500"},
      {"no groups, a return", 3, 2500, {{}, {}, Accounts3().party}, "raised"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VoucherInput input;
    input.kind = c.kind;
    input.total = 2500;
    input.received = c.received;
    input.customer = 50;
    input.accounts = c.accounts;
    AccountChoice debit = NewDebit(), credit = NewCredit();
    QString lines;
    try {
      lines = Shown(BuildVoucher(input, debit, credit));
    } catch (const platform::RuntimeError& e) {
      lines = QStringLiteral("raised");
      EXPECT_EQ(e.Err().Source, QStringLiteral("SaveRoutine"));
    }
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(SaleVoucher, FillsChooseTheKindsAccount) {
  const VoucherAccounts a = Accounts3();
  const AccountChoice earlier = {{{9, QStringLiteral("Earlier")}}, -1};
  const struct {
    const char* what;
    bool debitSide;
    int kind;
    qint32 party;
    Accounts rows;
    AccountChoice after;
  } cases[] = {
      {"debit of a sale: the cash box", true, 2, 0, a.cash, {a.cash, 1}},
      {"debit of a return: the returns", true, 3, 0, a.all, {a.all, 3}},
      {"debit of a party: its first", true, 2, 50, a.party, {a.party, 0}},
      {"debit without rows: emptied", true, 2, 50, {}, {}},
      {"debit without the name: none chosen", true, 2, 0, a.party, {a.party, -1}},
      {"credit of a sale: the revenue", false, 2, 0, a.all, {a.all, 2}},
      {"credit of a return: the cash box", false, 3, 0, a.all, {a.all, 1}},
      {"credit of a party: its first", false, 3, 50, a.party, {a.party, 0}},
      {"credit of a party without rows: the list kept, its first", false, 3, 50, {}, {earlier.accounts, 0}},
      {"credit without rows: kept as it was", false, 2, 0, {}, earlier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AccountChoice list = earlier;
    if (c.debitSide) FillDebit(list, c.kind, c.party, c.rows);
    else FillCredit(list, c.kind, c.party, c.rows);
    EXPECT_EQ(list, c.after);
  }
  EXPECT_EQ(DebitSet(2, 0), AccountSet::Cash);
  EXPECT_EQ(DebitSet(3, 0), AccountSet::All);
  EXPECT_EQ(DebitSet(3, 50), AccountSet::Party);
  EXPECT_EQ(CreditSet(0), AccountSet::All);
  EXPECT_EQ(CreditSet(50), AccountSet::Party);
}

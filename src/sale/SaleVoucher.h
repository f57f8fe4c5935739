#pragma once

// The voucher of a sale or a sale return: which accounts its lines debit and credit.
// The two account lists are the ones the window shows (its debit and credit boxes): the
// rule refills them as it goes and books each line to the entry chosen in them, so an
// account the clerk chose is kept where the rule keeps the list.

#include <QString>
#include <QVector>
#include <optional>

#include "sale/SaleSave.h"
#include "sale/clsPaymentType.h"

namespace sale {

struct Account {
  qint32 id = 0;  // tblAccountingGroup.ID
  QString name;
  bool operator==(const Account&) const = default;
};
using Accounts = QVector<Account>;

// A list of accounts and the entry chosen (-1: none).
struct AccountChoice {
  Accounts accounts;
  int current = -1;
  bool operator==(const AccountChoice&) const = default;
};

// The lists an account box is filled from: the open groups under the cash, bank and cheque
// groups (1, 9, 10), those and the sale groups (1, 9, 10, 6, 19, 20), or a party's own
// accounts.
enum class AccountSet { Cash, All, Party };
// The debit list of kind 2 (sale) or 3 (return) for party (0: none).
AccountSet DebitSet(int kind, qint32 party);
AccountSet CreditSet(qint32 party);

// Refills the debit list from rows (of DebitSet): a party's first account; without a
// party the returns account (return) or the cash box (sale), none chosen when the list
// lacks it. No rows: the list is emptied.
void FillDebit(AccountChoice& list, int kind, qint32 party, const Accounts& rows);
// Refills the credit list from rows (of CreditSet): a party's first account; without a
// party the cash box (return) or the sales revenue (sale). No rows: the list stays, a
// party's refill then chooses its first entry.
void FillCredit(AccountChoice& list, int kind, qint32 party, const Accounts& rows);

// The lists the voucher's refills read, the party's those of the invoice's customer.
struct VoucherAccounts {
  Accounts cash;
  Accounts all;
  Accounts party;
  const Accounts& Of(AccountSet set) const;
};

struct VoucherInput {
  qint16 kind = 2;  // 2 sale, 3 sale return
  double total = 0;
  double received = 0;
  qint32 customer = 0;  // 0: none
  // The payment split held for the invoice (none: paid as the received amount says).
  std::optional<PaymentCollection> payments;
  VoucherAccounts accounts;
};

// The voucher lines of the invoice, debit lines first; none when more was received than
// the total. A held split books one line per payment to its own account: every line when
// the invoice is paid in full, else the lines received (the customer owes the rest). The
// lists are left as the refills made them; a line whose list has no entry chosen raises
// (source "SaveRoutine").
QVector<VoucherLine> BuildVoucher(const VoucherInput& input, AccountChoice& debit, AccountChoice& credit);

}  // namespace sale

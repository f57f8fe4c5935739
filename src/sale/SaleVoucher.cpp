/*
 * Builds the accounting lines of a sale or return while moving the two account boxes along. For
 * each side BuildVoucher picks the account set for the kind and party, has FillDebit or FillCredit
 * load it and choose an entry, and then books an amount to whatever entry is chosen at that
 * moment. Every refill must therefore come directly before the amounts meant for it. The lists
 * belong to the caller and keep the last refill's state afterwards.
 */
#include "sale/SaleVoucher.h"

#include "platform/ErrObject.h"

namespace sale {

namespace {

const QString kCash = QStringLiteral("صندوق");
const QString kRevenue = QStringLiteral("درآمد فروش کالا");
const QString kReturns = QStringLiteral("برگشت از فروش");

void SelectNamed(AccountChoice& list, const QString& name) {
  // Clearing the choice first means a missing name leaves none chosen, so LineAccount raises
  // instead of booking to an unrelated account.
  list.current = -1;
  for (int i = 0; i < list.accounts.size(); ++i)
    if (list.accounts[i].name.compare(name, Qt::CaseInsensitive) == 0) {
      list.current = i;
      return;
    }
}

// The account of a voucher line; a list without an entry chosen fails the save.
qint32 LineAccount(const AccountChoice& list) {
  if (list.current < 0 || list.current >= list.accounts.size())
    throw platform::RuntimeError(platform::errnum::kIllegalOperation,
                                 QStringLiteral("The voucher account list has no selection."),
                                 QStringLiteral("SaveRoutine"));
  return list.accounts[list.current].id;
}

}  // namespace

// A return without a party takes the wider set because FillDebit then looks for the returns
// account, while a sale looks for the cash box.
AccountSet DebitSet(int kind, qint32 party) {
  if (party != 0) return AccountSet::Party;
  return kind == 3 ? AccountSet::All : AccountSet::Cash;
}

AccountSet CreditSet(qint32 party) { return party != 0 ? AccountSet::Party : AccountSet::All; }

void FillDebit(AccountChoice& list, int kind, qint32 party, const Accounts& rows) {
  if (rows.isEmpty()) {
    list = {};
    return;
  }
  list.accounts = rows;
  list.current = 0;
  // With a party the first account chosen above stands; without one the choice goes by name.
  if (party == 0) SelectNamed(list, kind == 3 ? kReturns : kCash);
}

void FillCredit(AccountChoice& list, int kind, qint32 party, const Accounts& rows) {
  if (party != 0) {
    if (!rows.isEmpty()) list.accounts = rows;
    if (!list.accounts.isEmpty()) list.current = 0;
    return;
  }
  // Unlike the debit side, an empty set keeps both the list and its choice, so a later credit
  // still books to the entry chosen before.
  if (rows.isEmpty()) return;
  list.accounts = rows;
  SelectNamed(list, kind == 3 ? kCash : kRevenue);
}

const Accounts& VoucherAccounts::Of(AccountSet set) const {
  switch (set) {
    case AccountSet::Cash: return cash;
    case AccountSet::All: return all;
    case AccountSet::Party: break;
  }
  return party;
}

QVector<VoucherLine> BuildVoucher(const VoucherInput& input, AccountChoice& debitList, AccountChoice& creditList) {
  QVector<VoucherLine> lines;
  const double total = input.total;
  const double received = input.received;
  const qint32 customer = input.customer;
  auto fillDebit = [&](int kind, qint32 party) {
    FillDebit(debitList, kind, party, input.accounts.Of(DebitSet(kind, party)));
  };
  auto fillCredit = [&](int kind, qint32 party) {
    FillCredit(creditList, kind, party, input.accounts.Of(CreditSet(party)));
  };
  auto debit = [&](double amount) { lines.append({LineAccount(debitList), amount, 0}); };
  auto credit = [&](double amount) { lines.append({LineAccount(creditList), 0, amount}); };
  // This leaves before any refill, so both lists stay as the clerk had them.
  if (received > total) return lines;
  const bool sale = input.kind != 3;
  if (input.payments && received > 0) {
    const bool full = received == total;
    fillDebit(sale ? 2 : 3, 0);
    if (!sale) debit(total);
    // Sale of 100 with 60 in cash counted and a cheque of 40 not: debit 60 to the cash line's
    // account and 40 to the customer, credit 100 to revenue. The voucher balances only if the
    // payments booked here add up to received.
    for (const clsPaymentType& payment : *input.payments)
      if (full || payment.counted) {
        if (sale) lines.append({payment.lAccountingGroupDebit, payment.dPrice, 0});
        else lines.append({payment.lAccountingGroupDebit, 0, payment.dPrice});
      }
    if (sale) {
      if (!full) {
        fillDebit(2, customer);
        debit(total - received);
      }
      fillCredit(2, 0);
      credit(total);
    } else if (!full) {
      fillCredit(3, customer);
      credit(total - received);
    }
    return lines;
  }
  // A total of 0 also lands here and gives two lines of 0. Without a customer the refill falls
  // back to the cash box.
  if (received == 0) {
    if (sale) {
      fillDebit(2, customer);
      debit(total);
      fillCredit(2, 0);
      credit(total);
    } else {
      fillDebit(3, 0);
      debit(total);
      fillCredit(3, customer);
      credit(total);
    }
  } else if (received == total) {
    if (sale) {
      // A debit account already chosen is kept; the cash box is looked up only when there is none.
      if (debitList.current < 0) fillDebit(2, 0);
      debit(received);
      fillCredit(2, 0);
      credit(received);
    } else {
      fillDebit(3, 0);
      debit(received);
      if (creditList.current <= 0) fillCredit(3, 0);
      credit(received);
    }
  } else if (sale) {
    // Total 100 with 30 received books 30 to the cash box and 70 to the customer. Both use the
    // same list, so the first amount must be booked before the second refill replaces the choice.
    fillDebit(2, 0);
    debit(received);
    fillDebit(2, customer);
    debit(total - received);
    fillCredit(2, 0);
    credit(total);
  } else {
    fillDebit(3, 0);
    debit(total);
    fillCredit(3, 0);
    credit(received);
    fillCredit(3, customer);
    credit(total - received);
  }
  return lines;
}

}  // namespace sale

/*
 * Reads gift and discount cards with SQL over either the local tables or the attached central
 * ones, as the CardTables value passed in decides. CardTablesFor picks that value first, and the
 * card readers then put its names into their statements. ReadCardCredit is the main path: it takes
 * the sums from ReadCardMoney, decides between a money card and a discount card, applies expiry
 * and the monthly limit, and finds the customer through CardCustomer. Nothing here writes.
 */
#include "sale/GiftCards.h"

#include <cmath>

#include "core/MainModule.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_settings.h"
#include "database/CatalogueNames.h"
#include "database/Connection.h"
#include "database/ConnectionInfo.h"
#include "database/Dialect.h"
#include "platform/ErrObject.h"

using namespace MainModule;

namespace sale {

namespace {

// Card numbers travel as doubles; rounding to a whole 64-bit value gives each query an integer to
// compare with CardID.
qint64 CardKey(double cardNo) { return static_cast<qint64>(std::llround(cardNo)); }

// SUM over no rows yields NULL, which counts as 0 here, so a card without rows has neither charge
// nor use.
double Sum(db::Connection& connection, const QString& sql, const QVariantList& params) {
  const QVariant value = connection.Scalar(sql, params);
  return value.isValid() && !value.isNull() ? value.toDouble() : 0;
}

// A byte column: above 255 the read fails as the card routine's error.
int ByteOf(double value, const char* routine) {
  // The check comes before the cast, which then drops a fraction: 12.5 becomes 12, while 256 or -1
  // raises Overflow.
  if (value < 0 || value > 255)
    throw platform::RuntimeError(6, QStringLiteral("Overflow"), QString::fromLatin1(routine));
  return static_cast<int>(value);
}

}  // namespace

CardTables CentralCardTables(const QString& catalogue) {
  // Identifiers cannot be bound as parameters, so the catalogue name becomes part of the SQL text.
  // It must pass this check before it is attached or joined to a table name.
  const QString refusal = db::CatalogueNameRefusal(catalogue, QStringLiteral("LinkedServer/Database"));
  if (!refusal.isEmpty())
    throw platform::RuntimeError(platform::errnum::kInvalidArgument, refusal, QStringLiteral("RemainGiftCard"));
  if (!gConnection->AttachCatalogue(catalogue))
    throw platform::RuntimeError(platform::errnum::kConnectionFailed,
                                 QStringLiteral("The central card database '%1' cannot be opened.").arg(catalogue),
                                 QStringLiteral("RemainGiftCard"));
  CardTables tables;
  tables.card = catalogue + QStringLiteral(".GiftCard");
  tables.item = catalogue + QStringLiteral(".GiftCardItem");
  tables.parties = catalogue + QStringLiteral(".CenterTypes");
  tables.central = true;
  return tables;
}

bool LinkedCardSystem() { return mduPublicMethod::GetActiveLinkedSystem() != 0; }

// The local choice touches neither the setting nor the connection; the linked one attaches the
// catalogue and can therefore raise.
CardTables CardTablesFor(bool linked) {
  return linked ? CentralCardTables(mduPublicMethod::GetLinkedServerDatabase()) : CardTables{};
}

// The uses: rows joined to the card's rows by their ID, or carrying the card number itself.
CardMoney ReadCardMoney(db::Connection& connection, double cardNo, const CardTables& tables) {
  const qint64 card = CardKey(cardNo);
  CardMoney money;
  money.charged = Sum(connection, QStringLiteral("SELECT SUM(Amount) FROM %1 WHERE CardID = ?").arg(tables.card), {card});
  money.used = Sum(connection,
                   QStringLiteral("SELECT SUM(i.Amount) FROM %1 i LEFT OUTER JOIN %2 c ON c.ID = i.GiftCardID "
                                  "WHERE c.CardID = ? OR i.GiftCardID = ?")
                       .arg(tables.item, tables.card),
                   {card, card});
  return money;
}

// A card with any money charged is a money card and gives what is left of it; one with a charged
// sum of 0 is looked up as a discount card and gives a percent. A refused card keeps credit 0, and
// the expired or monthlyLimit flag tells why.
CardCredit ReadCardCredit(double cardNo, const CardTables& tables, const QString& today, double invoiceTotal) {
  const qint64 card = CardKey(cardNo);
  CardCredit out;
  const CardMoney money = ReadCardMoney(*gConnection, cardNo, tables);
  out.charged = money.charged;
  int percent = 0;
  int allowed = 0;
  qint64 discountRow = 0;
  if (out.charged == 0) {
    // Rows without a discount are passed over, so the newest row that has one supplies the
    // percent, the monthly allowance and the ID by which uses are counted below.
    const db::RecordsetPtr rs = gConnection->Execute(
        QStringLiteral("SELECT ID, COALESCE(Discount, 0) AS Discount, COALESCE(AllowedMonth, 0) AS AllowedMonth FROM %1 "
                       "WHERE CardID = ? AND COALESCE(Discount, 0) <> 0 ORDER BY ID DESC LIMIT 1")
            .arg(tables.card),
        {card});
    if (!rs->Eof()) {
      percent = ByteOf(rs->Double(QStringLiteral("Discount")), "RemainGiftCard");
      allowed = ByteOf(rs->Double(QStringLiteral("AllowedMonth")), "RemainGiftCard");
      discountRow = rs->Long(QStringLiteral("ID"));
    }
    // The tier of the invoice amount, always the local one, replaces the card's percent.
    const db::RecordsetPtr tier = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(DiscountPercent, 0) AS DiscountPercent FROM DiscountFactor WHERE IsActive = 1 "
                       "AND StartDate <= ? AND EndDate >= ? AND FactorAmount <= ? ORDER BY FactorAmount DESC LIMIT 1"),
        {today, today, invoiceTotal});
    // The highest active tier not above the invoice total wins: with tiers at 500 and 1000, a
    // total of 700 takes the one at 500. When no tier fits, the card's own percent stays.
    if (!tier->Eof()) percent = ByteOf(tier->Double(QStringLiteral("DiscountPercent")), "RemainGiftCard");
  }
  out.used = money.used;
  out.usable = out.charged - out.used;
  qint64 monthUses = 0;
  if (!tables.central) {
    // Dates are compared as text, which works because year, month and day have fixed widths. For
    // 1403/05/17 the range is 1403/05/01 to 1403/05/31, and the upper bound also serves shorter
    // months.
    const QString month = today.left(8);  // "yyyy/mm/"
    monthUses = gConnection
                    ->Scalar(QStringLiteral("SELECT COUNT(*) FROM tblGiftCardItem WHERE GiftCardID = ? AND Date >= ? AND Date <= ?"),
                             {discountRow, month + QStringLiteral("01"), month + QStringLiteral("31")})
                    .toLongLong();
  }
  // The newest row by creation date decides the expiry, with the higher ID breaking ties. Slashes
  // are removed for sorting, and a missing date sorts last.
  const db::RecordsetPtr expiry = gConnection->Execute(
      QStringLiteral("SELECT COALESCE(ExpireDate, '0') AS ExpireDate FROM %1 WHERE CardID = ? "
                     "ORDER BY replace(COALESCE(DateCreation, ''), '/', '') DESC, ID DESC LIMIT 1")
          .arg(tables.card),
      {card});
  out.expiry = expiry->Eof() ? QString() : expiry->Text(QStringLiteral("ExpireDate")).trimmed();
  const double expiryDay = Numeric::NumericPrefix(RemoveSlashes(out.expiry));
  // Without slashes the dates compare as numbers, and the expiry day itself already counts as
  // expired: 14030510 >= 14030510. A value of 0, which a missing date yields, means the card does
  // not expire.
  out.expired = expiryDay != 0 && Numeric::NumericPrefix(RemoveSlashes(today)) >= expiryDay;
  if (!out.expired) {
    // Percent is filled in only when nothing was charged, so every money card takes this branch,
    // as does a card for which no discount was found.
    if (percent == 0) {
      // What remains is charged minus used: 1000 charged and 300 used give 700.
      out.credit = out.usable;
    } else if (monthUses >= allowed) {
      // The allowance is the number of uses per month: with 3 allowed, the third recorded use
      // makes the next read refuse the card, while after two it still gives its percent.
      out.monthlyLimit = true;
    } else {
      out.credit = percent;
      out.percent = true;
    }
  }
  // An expired central card returns without delivery details; an expired local card still goes on
  // to list them.
  if (out.expired && tables.central) return out;
  // The cards handed to the card's customer, from the local rows.
  const qint32 customer = CardCustomer(cardNo);
  if (customer != 0) {
    for (db::RecordsetPtr rs = gConnection->Execute(
             QStringLiteral("SELECT DateToCustomer, COUNT(*) AS Cards FROM tblGiftCard WHERE CustomerID = ? "
                            "GROUP BY DateToCustomer ORDER BY ") +
                 db::Dialect::NullsLowest(QStringLiteral("DateToCustomer")),
             {customer});
         !rs->Eof(); rs->MoveNext()) {
      // Each pass handles one hand-over date, adding its cards to the total and one text line to
      // the list.
      const int cards = static_cast<int>(rs->Long(QStringLiteral("Cards")));
      out.delivered += cards;
      out.deliveryLines += QStringLiteral("تعداد کارت تحويلي : ") + QString::number(cards) + QStringLiteral("     ") +
                           QStringLiteral("تاريخ تحويل کارت : ") + rs->Text(QStringLiteral("DateToCustomer")) +
                           QStringLiteral("     ") + QStringLiteral("\r\n");
    }
  }
  return out;
}

// The row with the highest ID decides, even when an older row names a customer. A NULL CustomerID
// reads as 0, the same as no row.
qint32 CardCustomer(double cardNo) {
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT COALESCE(CustomerID, 0) AS CustomerID FROM tblGiftCard WHERE CardID = ? ORDER BY ID DESC LIMIT 1"),
      {CardKey(cardNo)});
  return rs->Eof() ? 0 : static_cast<qint32>(rs->Long(QStringLiteral("CustomerID")));
}

// Only the newest row is asked, so a password on an older row of the same card no longer counts.
QString CardPassword(double cardNo, const CardTables& tables) {
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT Password FROM %1 WHERE CardID = ? ORDER BY ID DESC LIMIT 1").arg(tables.card),
      {CardKey(cardNo)});
  return rs->Eof() ? QString() : rs->Text(QStringLiteral("Password"));
}

CustomerCards ReadCustomerCards(qint32 counter) {
  // An aggregate without GROUP BY yields a row even for a customer without cards; COALESCE turns
  // its NULL sum into 0.
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT COUNT(ID) AS Cards, COALESCE(SUM(Amount), 0) AS Total FROM tblGiftCard WHERE CustomerID = ?"),
      {counter});
  if (rs->Eof()) return {};
  return {static_cast<int>(rs->Long(QStringLiteral("Cards"))), rs->Double(QStringLiteral("Total"))};
}

std::optional<CentralCustomer> ReadCentralCustomer(double cardNo, const CardTables& tables) {
  const qint64 card = CardKey(cardNo);
  // One row must hold both the latest creation date and the latest hand-over date; if they sit on
  // different rows, no customer is found. Missing dates become empty text, so a card whose rows
  // are all undated still matches, and the lowest ID then wins.
  const db::RecordsetPtr owner = gConnection->Execute(
      QStringLiteral("SELECT COALESCE(g.CustomerID, 0) AS CustomerID FROM %1 g WHERE g.CardID = ? "
                     "AND replace(COALESCE(g.DateCreation, ''), '/', '') = (SELECT MAX(replace(COALESCE(DateCreation, ''), '/', '')) FROM %1 WHERE CardID = ?) "
                     "AND replace(COALESCE(g.DateToCustomer, ''), '/', '') = (SELECT MAX(replace(COALESCE(DateToCustomer, ''), '/', '')) FROM %1 WHERE CardID = ?) "
                     "ORDER BY g.ID LIMIT 1")
          .arg(tables.card),
      {card, card, card});
  if (owner->Eof()) return std::nullopt;
  const qint32 counter = static_cast<qint32>(owner->Long(QStringLiteral("CustomerID")));
  // A card not tied to a customer ends here, before the party table is queried.
  if (counter == 0) return std::nullopt;
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT Counter, Code, Name, Value1, Value2, Value5, Value7, Value9, COALESCE(Account, 0) AS Account "
                     "FROM %1 WHERE Counter = ? LIMIT 1")
          .arg(tables.parties),
      {counter});
  if (rs->Eof()) return std::nullopt;
  CentralCustomer c;
  c.counter = counter;
  c.code = rs->Text(QStringLiteral("Code")).trimmed();
  c.name = rs->Text(QStringLiteral("Name")).trimmed();
  c.family = rs->Text(QStringLiteral("Value1")).trimmed();
  c.tel = rs->Text(QStringLiteral("Value2")).trimmed();
  c.mobile = rs->Text(QStringLiteral("Value5")).trimmed();
  c.address = rs->Text(QStringLiteral("Value7")).trimmed();
  c.birthday = rs->Text(QStringLiteral("Value9")).trimmed();
  const double account = rs->Double(QStringLiteral("Account"));
  // Whole balances are written without decimals and others with two: 1500 gives "1500" and 1500.5
  // gives "1500.50".
  c.account = QString::number(account, 'f', account == std::floor(account) ? 0 : 2);
  return c;
}

}  // namespace sale

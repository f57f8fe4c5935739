#pragma once

// The shop's gift and discount cards: the credit of a card, its customer and the
// uses recorded by the save. The card tables are local (tblGiftCard, tblGiftCardItem)
// or, in a centre-and-branch card system, those of the central catalogue named by
// the setting LinkedServer/Database (GiftCard, GiftCardItem, CenterTypes). Every
// routine runs on the open gConnection and raises platform::RuntimeError.

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace sale {

struct CardTables {
  QString card = QStringLiteral("tblGiftCard");
  QString item = QStringLiteral("tblGiftCardItem");
  QString parties;  // the centre's party rows; empty for the local tables
  bool central = false;
};
// The central catalogue's tables, attached; raises when it is not a plain name or
// cannot be opened.
CardTables CentralCardTables(const QString& catalogue);
// Whether the card data are the central catalogue's (LinkedServer/ActiveLinkedSystem).
bool LinkedCardSystem();
// The central tables of the setting LinkedServer/Database when linked, else the local ones.
CardTables CardTablesFor(bool linked);

// The money loaded onto a card and the money taken with it, over the tables given.
struct CardMoney {
  double charged = 0;
  double used = 0;
};
CardMoney ReadCardMoney(db::Connection& connection, double cardNo, const CardTables& tables);

// What a card read finds.
struct CardCredit {
  double charged = 0;     // money loaded onto the card
  double used = 0;        // money taken with it
  double usable = 0;      // charged - used
  double credit = 0;      // what the card gives now; 0 when refused
  bool percent = false;   // a discount card: credit is a discount percent
  bool expired = false;
  bool monthlyLimit = false;  // a discount card used up this month
  QString expiry;             // the expiry text of the newest row; "" when the card has none
  int delivered = 0;          // cards handed to the card's customer
  QString deliveryLines;
};
// today: the date text; invoiceTotal: the payable total, for the discount tiers.
CardCredit ReadCardCredit(double cardNo, const CardTables& tables, const QString& today, double invoiceTotal);

// The CustomerID of the card's latest local row; 0 when none.
qint32 CardCustomer(double cardNo);
// The latest Password of the card; "" when none.
QString CardPassword(double cardNo, const CardTables& tables);
// The number and the loaded total of the customer's local cards.
struct CustomerCards {
  int count = 0;
  double total = 0;
};
CustomerCards ReadCustomerCards(qint32 counter);

// The centre's party of the card: the row of the latest creation and hand-over.
struct CentralCustomer {
  qint32 counter = 0;
  QString code, name, family, tel, mobile, address, birthday, account;
};
std::optional<CentralCustomer> ReadCentralCustomer(double cardNo, const CardTables& tables);

}  // namespace sale

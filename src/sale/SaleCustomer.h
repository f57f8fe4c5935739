#pragma once

// The invoice customer and its loyalty gifts: the look-up by the search box's text,
// the account figures, the loyalty rule of the customer's group and the gift counts.
// The routines marked "open connection" run on the open gConnection and raise
// platform::RuntimeError on a database error.

#include <QColor>
#include <QString>
#include <optional>

namespace sale {

// How the search box's text is looked up: by its length (untrimmed) first, then by
// its leading number.
enum class CustomerSearch { Telephone, Mobile, Name, Code };
CustomerSearch SearchKindOf(const QString& boxText);

struct CustomerRow {
  qint32 counter = 0;
  QString code;
  QString name;
  QString family;
  QString tel;
  QString mobile;
  QString address;
  QString birthday;
  QString account;  // Types.Account as text, trimmed
  qint16 discountPercent = 0;
  QString color;      // the group's "R,G,B", trimmed
  QString groupName;  // trimmed
};

// Open connection: the first party of kind 10 or 11 the text finds, the text taken as
// the outside-text rule leaves it (MainModule::CleanOutsideText), at most
// MainModule::kLongestSearchText characters; nullopt when none.
std::optional<CustomerRow> FindCustomer(const QString& boxText);
// "Name Family  Tel  Mobile  Birthday  Address", each part trimmed.
QString CustomerDescription(const CustomerRow& row);
// The background of the search box for a group colour: nullopt for a text that is not
// a colour (no "," or shorter than 5); raises type mismatch (13) when it has the form
// but not three whole numbers.
std::optional<QColor> GroupColour(const QString& color);

// Open connection: the Code of the party with that Counter; "0" when there is none.
QString AccountCodeByCounter(qint32 counter);

// Open connection: the sales count and the net purchases (opening Credit included).
struct CustomerAccount {
  qint32 purchases = 0;
  double netSales = 0;
};
CustomerAccount ReadCustomerAccount(qint32 counter);

// The loyalty rule: the step of net purchases per gift and the amount of one gift.
struct LoyaltyRule {
  qint32 buyFactor = 0;
  qint32 amountRebate = 0;
};
// Open connection: the rule of the party's group; {0, 0} when it has none.
LoyaltyRule GroupLoyaltyRule(qint32 counter);

// The gift counts of a customer for the current invoice.
struct LoyaltyCounts {
  qint16 earned = 0;     // whole steps of the net purchases
  qint16 earnedNow = 0;  // whole steps of the leftover plus the invoice
  qint16 taken = 0;      // gifts taken so far
  QString lastDate;
};
// earned and earnedNow for the net purchases and the invoice amount (before its
// discount); raises overflow (6) when a count leaves the 16-bit range.
void CountGiftsEarned(double netSales, double invoiceAmount, qint32 buyFactor, LoyaltyCounts& counts);
// The gifts the customer may take now (negative when more were taken than earned).
qint32 GiftsAllowed(const LoyaltyCounts& counts);
// Open connection: DiscountTakenTotal and LastDiscountTakenDate of the active party;
// false when there is no such row.
bool ReadGiftsTaken(qint32 counter, LoyaltyCounts& counts);

}  // namespace sale

#pragma once

// The networked scale systems' baskets as the sale window reads them: the basket keys
// built from a scanned label, the items of a basket found among the goods, and the
// record of the baskets already sold, so that one basket is sold once. The baskets live
// in the scale systems' own catalogues on the same server (Mizan: MizanNet, Takin:
// OnlineSales), reached as Catalogue.Table.

#include <QDate>
#include <QString>
#include <QVector>

namespace db {
class Connection;
}

namespace sale {

// A weight from the scale weight service that a line may take: a finite number above
// zero and at most the bound (kilograms).
bool WeightAccepted(double weight, double maxWeight);

inline const QString kMizanCatalogue = QStringLiteral("MizanNet");
inline const QString kTakinCatalogue = QStringLiteral("OnlineSales");

// Raised when a basket of the invoice was sold by another invoice meanwhile.
constexpr int kScaleBasketTaken = 30002;

// "00000" + character 2 + "00000" + characters 3 to 7 + ddMMyy + "0" of an 8-character label.
QString MizanBasketKey(const QString& label, const QDate& day);

// Receipt (characters 12 to 15) and scale number (16 to 18) of an 18-character label;
// raises a type mismatch when they are not numbers.
struct TakinLabel {
  int receipt = 0;
  int scaleNo = 0;
};
TakinLabel ParseTakinLabel(const QString& label);

// The Takin date of a Solar Hijri date text "yyyy/mm/dd": its last eight characters.
QString TakinDate(const QString& persianDate);

// The keys under which a taken basket is recorded.
QString MizanTakenKey(const QString& basketKey);
QString TakinTakenKey(const QString& takinDate, const TakinLabel& label);

// One item of a basket, with the good it was found as.
struct BasketItem {
  QString barcode;
  QString name;  // trimmed
  double price = 0;
  qint16 tax = 0;
  double qty = 0;
  bool weighed = false;  // the good's Type is 1: qty is kilograms, else a count
};

// A count a basket line may take without the clerk's word: above zero and at most
// kMaxUsualCount, the largest the item entry takes without asking.
bool CountAccepted(double count);

// The first item whose quantity a line may not take: a weighed good's by the weight
// service's rule (WeightAccepted), a counted good's as a count (CountAccepted); -1 when
// every item may. Items of quantity 0 are passed over, as the lines leave them out.
qsizetype BadBasketItem(const QVector<BasketItem>& items, double maxWeight);

// Makes the scale catalogue reachable; raises when the server does not have it. Must
// run outside a transaction.
void AttachScaleCatalogue(db::Connection& connection, const QString& catalogue);

// The items of the basket whose goods exist, in the order the scale keeps them. A
// weighed Mizan good's grams become kilograms.
QVector<BasketItem> ReadMizanBasket(db::Connection& connection, const QString& basketKey);
QVector<BasketItem> ReadTakinBasket(db::Connection& connection, const QString& takinDate, const TakinLabel& label);

// The visible number of the saved invoice that took the basket; empty when none did.
QString BasketTakenBy(db::Connection& connection, const QString& takenKey);

// Records the baskets as taken by the invoice of the code, inside the caller's
// transaction; raises kScaleBasketTaken when another saved invoice took one already.
void RecordTakenBaskets(db::Connection& connection, const QStringList& takenKeys, qint64 docCode);
// The two halves: the check under the basket lock (held to the commit), before the
// invoice has its number, and the records written with the number.
void ClaimBaskets(db::Connection& connection, const QStringList& takenKeys);
void WriteTakenBaskets(db::Connection& connection, const QStringList& takenKeys, qint64 docCode);

}  // namespace sale

/*
 * Finds the customer typed in the search box and works out how many loyalty gifts that customer
 * may take. The counter found by FindCustomer is the key for ReadCustomerAccount, GroupLoyaltyRule
 * and ReadGiftsTaken. The net sales and the group's step then go to CountGiftsEarned. One
 * LoyaltyCounts is filled from two sides, earned and earnedNow by CountGiftsEarned, taken and
 * lastDate by ReadGiftsTaken, so both must run before GiftsAllowed combines them.
 */
#include "sale/SaleCustomer.h"

#include <QStringList>
#include <cmath>
#include <limits>

#include "core/MainModule.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "database/Connection.h"
#include "database/Dialect.h"
#include "platform/ErrObject.h"

using namespace MainModule;

namespace sale {

namespace {

constexpr int kTypeMismatch = 13;
constexpr int kOverflow = 6;

// The range test is written negated so that NaN, which fails every comparison, raises overflow too
// instead of reaching the cast. The cast drops decimals, so callers pass values that are already
// whole.
qint16 Count16(double value) {
  if (!(value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()))
    throw platform::RuntimeError(kOverflow, QStringLiteral("Overflow"), QStringLiteral("CalculateBuyFactorDiscount"));
  return static_cast<qint16>(value);
}

}  // namespace

CustomerSearch SearchKindOf(const QString& boxText) {
  // Length wins over content: a customer code of 8 or 11 digits is looked up as a telephone or
  // mobile number, never as a code.
  if (boxText.size() == 8) return CustomerSearch::Telephone;
  if (boxText.size() == 11) return CustomerSearch::Mobile;
  // A leading number of 0 counts as no number, so the text "0" is searched as a name.
  if (Numeric::NumericPrefix(boxText) == 0) return CustomerSearch::Name;
  return CustomerSearch::Code;
}

std::optional<CustomerRow> FindCustomer(const QString& boxText) {
  // The kind is decided on the text the database will see.
  const QString box = CleanOutsideText(boxText);
  // Trimming comes after the kind is chosen: blanks still at the ends of box count towards its
  // length but are not searched for.
  const QString text = box.trimmed().left(kLongestSearchText);
  QString condition;
  QVariantList params;
  // Each case must supply as many parameters as its condition has placeholders; the telephone case
  // binds the text twice because it looks in two columns. The LIKE cases find the text anywhere in
  // the column, while a code must match exactly.
  switch (SearchKindOf(box)) {
    case CustomerSearch::Telephone:
      condition = QStringLiteral("(t.Value2 LIKE ? ESCAPE '\\' OR t.Value3 LIKE ? ESCAPE '\\')");
      params = {db::Dialect::LikeContains(text), db::Dialect::LikeContains(text)};
      break;
    case CustomerSearch::Mobile:
      condition = QStringLiteral("t.Value5 LIKE ? ESCAPE '\\'");
      params = {db::Dialect::LikeContains(text)};
      break;
    case CustomerSearch::Name:
      condition = QStringLiteral("(COALESCE(t.Name, '') || ' ' || COALESCE(t.Value1, '')) LIKE ? ESCAPE '\\'");
      params = {db::Dialect::LikeContains(text)};
      break;
    case CustomerSearch::Code:
      condition = QStringLiteral("t.Code = ?");
      params = {text};
      break;
  }
  // The outer join keeps a party that belongs to no customer group; its discount percent then
  // reads 0.
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT t.Counter AS Counter, COALESCE(t.Code, '0') AS Code, t.Name AS Name, t.Value1 AS Family, "
                     "t.Value2 AS Tel, t.Value5 AS Mobile, t.Value7 AS Address, t.Value9 AS Birthday, "
                     "COALESCE(t.Account, 0) AS Account, COALESCE(g.DiscountPercent, 0) AS DiscountPercent, "
                     "g.Color AS Color, g.Name AS GCName FROM Types t LEFT OUTER JOIN tblCustomerGroup g "
                     "ON t.CstGrpCode = g.Code WHERE t.TypeNo IN (10, 11) AND ") +
          condition + QStringLiteral(" LIMIT 1"),
      params);
  if (rs->Eof()) return std::nullopt;
  CustomerRow row;
  row.counter = static_cast<qint32>(rs->Long(QStringLiteral("Counter")));
  row.code = rs->Text(QStringLiteral("Code")).trimmed();
  row.name = rs->Text(QStringLiteral("Name")).trimmed();
  row.family = rs->Text(QStringLiteral("Family")).trimmed();
  row.tel = rs->Text(QStringLiteral("Tel")).trimmed();
  row.mobile = rs->Text(QStringLiteral("Mobile")).trimmed();
  row.address = rs->Text(QStringLiteral("Address")).trimmed();
  row.birthday = rs->Text(QStringLiteral("Birthday")).trimmed();
  const double account = rs->Double(QStringLiteral("Account"));
  // A whole balance is shown without decimals and others with two: 1500 gives "1500" and 1500.5
  // gives "1500.50".
  row.account = QString::number(account, 'f', account == std::floor(account) ? 0 : 2);
  row.discountPercent = Numeric::WholeNumber(rs->Double(QStringLiteral("DiscountPercent")));
  row.color = rs->Text(QStringLiteral("Color")).trimmed();
  row.groupName = rs->Text(QStringLiteral("GCName")).trimmed();
  return row;
}

QString CustomerDescription(const CustomerRow& row) {
  return row.name + QLatin1Char(' ') + row.family + QStringLiteral("  ") + row.tel + QStringLiteral("  ") + row.mobile +
         QStringLiteral("  ") + row.birthday + QStringLiteral("  ") + row.address;
}

// The shortest colour, "1,2,3", has 5 characters, which is where the length limit comes from. An
// empty text, as for a party without a coloured group, gives nullopt, but "12,34" passes the first
// test and raises because it has only two parts. A part outside 0 to 255 raises as well, and parts
// after the third are ignored.
std::optional<QColor> GroupColour(const QString& color) {
  if (!color.contains(QLatin1Char(',')) || color.size() < 5) return std::nullopt;
  const QStringList parts = color.split(QLatin1Char(','));
  if (parts.size() < 3)
    throw platform::RuntimeError(kTypeMismatch, QStringLiteral("Type mismatch"), QStringLiteral("SetAccountInfo"));
  int rgb[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    rgb[i] = parts[i].trimmed().toInt(&ok);
    if (!ok || rgb[i] < 0 || rgb[i] > 255)
      throw platform::RuntimeError(kTypeMismatch, QStringLiteral("Type mismatch"), QStringLiteral("SetAccountInfo"));
  }
  return QColor(rgb[0], rgb[1], rgb[2]);
}

QString AccountCodeByCounter(qint32 counter) {
  const db::RecordsetPtr rs =
      gConnection->Execute(QStringLiteral("SELECT Code FROM Types WHERE Counter = ? LIMIT 1"), {counter});
  if (rs->Eof()) return QStringLiteral("0");
  return rs->Text(QStringLiteral("Code")).trimmed();
}

CustomerAccount ReadCustomerAccount(qint32 counter) {
  CustomerAccount account;
  account.purchases = static_cast<qint32>(
      gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = 2 AND CompanyID = ?"),
                          {counter})
          .toLongLong());
  // Cheques count once per voucher line on the customer's own ledger account.
  const QString cheques = QStringLiteral(
      "(SELECT COALESCE(SUM(c.Price), 0) FROM tblChequeAndTravel c JOIN tblDocumentD d ON d.DocumentHID = c.DocumentHID "
      "JOIN tblAccountingGroup a ON a.ID = d.AccountingGroupID JOIN Types p ON p.AccountingGroupID = a.ID "
      "WHERE c.TransType = %1 AND p.Counter = ?)");
  // Adds the money received on sales, other payments, cheques of type 1 and source payments of
  // kind 0, then subtracts returns, cheques of type 0 and source payments of kind 1. Sales whose
  // discount type has IsImpactGift off are left out; the IS NULL test keeps sales without a
  // discount type. Each of the seven subqueries has one placeholder for the same counter, so
  // adding or removing a subquery means changing the parameter list too.
  const QVariant net = gConnection->Scalar(
      QStringLiteral("SELECT (SELECT COALESCE(SUM(h.ReceivedPrice), 0) FROM Whs_QTYDocH h LEFT OUTER JOIN DiscountType k "
                     "ON h.DiscountTypeId = k.Id WHERE h.TransType = 2 AND h.CompanyID = ? "
                     "AND (k.IsImpactGift = 1 OR k.IsImpactGift IS NULL)) "
                     "+ (SELECT COALESCE(SUM(ReceivedPrice), 0) FROM OtherPayment WHERE TransType = 2 AND CompanyId = ?) "
                     "+ ") +
          cheques.arg(1) +
          QStringLiteral(" + (SELECT COALESCE(SUM(Amount), 0) FROM tblSourcePayment WHERE PaymentKind = 0 AND TypesCounter = ?) "
                         "- (SELECT COALESCE(SUM(ReceivedPrice), 0) FROM Whs_QTYDocH WHERE TransType = 3 AND CompanyID = ?) "
                         "- ") +
          cheques.arg(0) +
          QStringLiteral(" - (SELECT COALESCE(SUM(Amount), 0) FROM tblSourcePayment WHERE PaymentKind = 1 AND TypesCounter = ?)"),
      {counter, counter, counter, counter, counter, counter, counter});
  account.netSales = net.isValid() && !net.isNull() ? net.toDouble() : 0;
  // The opening credit is added to the net figure, so it counts towards gifts like a purchase.
  const db::RecordsetPtr credit =
      gConnection->Execute(QStringLiteral("SELECT COALESCE(Credit, 0) AS Credit FROM Types WHERE Counter = ? LIMIT 1"), {counter});
  if (!credit->Eof()) account.netSales += credit->Double(QStringLiteral("Credit"));
  return account;
}

LoyaltyRule GroupLoyaltyRule(qint32 counter) {
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT COALESCE(g.BuyFactor, 0) AS BuyFactor, COALESCE(g.AmountRebate, 0) AS AmountRebate "
                     "FROM Types t LEFT OUTER JOIN tblCustomerGroup g ON t.CstGrpCode = g.Code WHERE t.Counter = ? LIMIT 1"),
      {counter});
  // A step of 0 is what CountGiftsEarned takes as "no loyalty rule", so an unknown party earns
  // nothing.
  if (rs->Eof()) return {};
  return {Numeric::WholeNumber32(rs->Double(QStringLiteral("BuyFactor"))),
          Numeric::WholeNumber32(rs->Double(QStringLiteral("AmountRebate")))};
}

// With net sales of 250000, a step of 100000 and an invoice of 60000, earned is 2, the leftover is
// 50000 and earnedNow is floor(110000 / 100000) = 1. The zero test must come first because the
// step is the divisor. For a positive step, floor keeps the leftover from being negative: net
// sales of -30000 give earned -1 and a leftover of 70000.
void CountGiftsEarned(double netSales, double invoiceAmount, qint32 buyFactor, LoyaltyCounts& counts) {
  if (buyFactor == 0) {
    counts.earned = 0;
    counts.earnedNow = 0;
    return;
  }
  counts.earned = Count16(std::floor(netSales / buyFactor));
  // The leftover above the last full step, as a currency amount (4 decimals).
  const double leftover = std::round((netSales - counts.earned * static_cast<double>(buyFactor)) * 10000) / 10000;
  counts.earnedNow = Count16(std::floor((invoiceAmount + leftover) / buyFactor));
}

// When gifts come only from this invoice, they are allowed whatever was taken before: earned 0,
// earnedNow 1 and taken 3 give 1. Otherwise the taken gifts are subtracted: 2, 1 and 1 give 2.
// That result must fit 16 bits although the return type is wider, or overflow is raised.
qint32 GiftsAllowed(const LoyaltyCounts& counts) {
  if (counts.earnedNow > 0 && counts.earned == 0) return counts.earnedNow;
  return Count16(static_cast<double>(counts.earned) + counts.earnedNow - counts.taken);
}

bool ReadGiftsTaken(qint32 counter, LoyaltyCounts& counts) {
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT COALESCE(DiscountTakenTotal, 0) AS Taken, LastDiscountTakenDate FROM Types "
                     "WHERE Counter = ? AND TypeNo IN (10, 11) AND COALESCE(Active, 0) = 1 LIMIT 1"),
      {counter});
  // The fields are reset so that counts reused from another customer do not keep that customer's
  // gifts. An inactive party ends here too.
  if (rs->Eof()) {
    counts.taken = 0;
    counts.lastDate.clear();
    return false;
  }
  counts.taken = Count16(std::nearbyint(rs->Double(QStringLiteral("Taken"))));
  counts.lastDate = rs->Text(QStringLiteral("LastDiscountTakenDate")).trimmed();
  return true;
}

}  // namespace sale

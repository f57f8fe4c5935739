// Fuzzed scale baskets as each scale system's table holds them (a line of the input a
// row: Mizan PLU, weight, quantity; Takin item code, amount), read by the sale's basket
// reader and sold through the sale save: a basket with an item of a NaN, negative,
// infinite or too large quantity in the table (kilograms of a weighed good, a count of
// a counted one) is refused whole and nothing is stored;
// an accepted basket's lines are stored as the table's rows say (barcodes, quantities,
// prices, compared with the test's own reading of the table), the
// basket is recorded once and a second sale of it is refused; stock equals its
// recomputation.

#include <QHash>
#include <algorithm>
#include <cmath>

#include "core/MainModule.h"
#include "core/Numeric.h"
#include "core/mduDate.h"
#include "fuzz/Fuzz.h"
#include "platform/ErrObject.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleScale.h"
#include "support/Catalogues.h"
#include "support/SaleStation.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using MainModule::gConnection;

namespace {

constexpr double kMaxWeight = 50;

// A stored quantity or amount against the one given: such columns keep four decimals.
bool Same(double stored, double given) { return std::fabs(stored - given) <= 0.00005 + 1e-12 * std::fabs(given); }

// The kept stock against its recomputation, barcode by barcode: quantities keep three
// decimals, and the kept sums may carry a binary rounding beyond them.
void ExpectStockRecomputed() {
  const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
  const QStringList kept = stock.kept.split(u'/'), recomputed = stock.recomputed.split(u'/');
  ASSERT_EQ(kept.size(), recomputed.size()) << stock.kept.toStdString() << " / " << stock.recomputed.toStdString();
  for (qsizetype i = 0; i < kept.size(); ++i) {
    const QStringList a = kept.at(i).split(u'='), b = recomputed.at(i).split(u'=');
    ASSERT_EQ(a.size(), 2);
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(a.first(), b.first());
    EXPECT_NEAR(a.last().toDouble(), b.last().toDouble(), 0.0005) << a.first().toStdString();
  }
}

class BasketSaleFuzz : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
  }
  void TearDown() override {
    mduDate::SetClock({});
    if (testsupport::UsePostgres() && MainModule::OpenConnection()) {
      testsupport::DropCatalogue(sale::kMizanCatalogue);
      testsupport::DropCatalogue(sale::kTakinCatalogue);
      MainModule::CloseConnection();
    }
    DatabaseTest::TearDown();
  }
  // On the open connection.
  static int Count(const QString& from, const QVariantList& params = {}) {
    return DatabaseTest::Count(*gConnection, from, params);
  }

  // The goods and the scale system's table of a target, on the open connection.
  void MakeScaleTable(const char* goods, const QString& catalogue, const char* table) {
    gConnection->Execute(QLatin1String(goods));
    testsupport::MakeCatalogue(*folder, catalogue, {QLatin1String(table)});
    sale::AttachScaleCatalogue(*gConnection, catalogue);
    accounts = testsupport::ReadCashSaleAccounts(*gConnection);
  }

  // A quantity the table holds that refuses its basket: kilograms of a weighed good
  // above the bound, a count of a counted good above the item entry's.
  static bool Refuses(double qty, bool weighed) {
    return std::isnan(qty) || qty < 0 || qty > (weighed ? kMaxWeight : sale::kMaxUsualCount);
  }

  // The input's lines as rows of a scale table, the basket's own values first; an empty
  // field is NULL. A row the table would not hold is left out, as the scale system would.
  static void InsertRows(const QByteArray& input, const QString& insert, const QVariantList& basket, int fields) {
    for (const QByteArray& line : input.split('\n')) {
      QVariantList row = basket;
      const QList<QByteArray> values = line.split(',');
      for (int i = 0; i < fields; ++i) {
        const QString text = i < values.size() ? QString::fromUtf8(values.at(i)).trimmed() : QString();
        row << (text.isEmpty() ? QVariant() : QVariant(text));
      }
      try {
        gConnection->Execute(insert, row);
      } catch (const platform::RuntimeError&) {
      }
    }
  }

  // Sells a basket as read through the sale save, the sale window's way, and checks what
  // was stored against the lines the table's rows make (read by the test);
  // expectRefused tells whether the table's values refuse it.
  void SellBasket(const QVector<sale::BasketItem>& items, const QString& taken, bool expectRefused,
                  QVector<sale::InvoiceLine> expected) {
    const bool accepted = sale::BadBasketItem(items, kMaxWeight) < 0;
    EXPECT_EQ(accepted, !expectRefused);
    QVector<sale::InvoiceLine> lines;
    for (const sale::BasketItem& item : items) {
      if (item.qty == 0) continue;
      lines.append({item.barcode, item.qty, item.price, item.qty * item.price, 0, static_cast<double>(item.tax)});
    }
    if (!accepted || lines.isEmpty()) {
      ++refused;
      return;
    }
    for (const sale::BasketItem& item : items) {
      if (item.qty == 0) continue;
      EXPECT_FALSE(Refuses(item.qty, item.weighed)) << item.qty;
    }
    sale::Invoice invoice = testsupport::CashSale(lines, 1, accounts);
    invoice.scaleBaskets = {taken};
    const sale::SavedInvoice saved = testsupport::SaveAsSaleWindow(invoice);
    ++sold;
    // The sold lines against the table's rows, in one order (the scale keeps its own).
    QVector<sale::InvoiceLine> stored;
    for (db::RecordsetPtr rs = gConnection->Execute(
             QStringLiteral("SELECT EAN_Code, Qty, Fee, Price FROM Whs_QTYDocD WHERE Code = ? ORDER BY ID"), {saved.code});
         !rs->Eof(); rs->MoveNext())
      stored.append({rs->Text(QStringLiteral("EAN_Code")), rs->Double(QStringLiteral("Qty")), rs->Double(QStringLiteral("Fee")),
                     rs->Double(QStringLiteral("Price"))});
    const auto byGoodAndQty = [](const sale::InvoiceLine& a, const sale::InvoiceLine& b) {
      return a.barcode != b.barcode ? a.barcode < b.barcode : a.qty < b.qty;
    };
    std::sort(stored.begin(), stored.end(), byGoodAndQty);
    std::sort(expected.begin(), expected.end(), byGoodAndQty);
    ASSERT_EQ(stored.size(), expected.size()) << "sold lines against the table's rows";
    for (qsizetype n = 0; n < stored.size(); ++n) {
      const sale::InvoiceLine& line = expected.at(n);
      EXPECT_EQ(stored.at(n).barcode, line.barcode);
      EXPECT_TRUE(Same(stored.at(n).qty, line.qty)) << stored.at(n).qty << " " << line.qty;
      EXPECT_TRUE(Same(stored.at(n).fee, line.fee)) << stored.at(n).fee << " " << line.fee;
      EXPECT_TRUE(Same(stored.at(n).price, line.price)) << stored.at(n).price << " " << line.price;
    }
    EXPECT_EQ(Count(QStringLiteral("ScaleBasket WHERE BasketKey = ?"), {taken}), 1);

    // The same basket sold again is refused and stores nothing.
    const int invoices = Count(QStringLiteral("Whs_QTYDocH"));
    try {
      testsupport::SaveAsSaleWindow(invoice);
      ADD_FAILURE() << "a basket sold twice";
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.Err().Number, sale::kScaleBasketTaken);
    }
    EXPECT_EQ(Count(QStringLiteral("Whs_QTYDocH")), invoices);
    EXPECT_EQ(Count(QStringLiteral("ScaleBasket WHERE BasketKey = ?"), {taken}), 1);
    if (sold % 8 == 1) ExpectStockRecomputed();
  }

  // After a target's run: both outcomes were met and stock still adds up.
  void ExpectBothOutcomes(const char* target, int baskets) {
    EXPECT_GT(sold, 0) << "no basket was sold";
    EXPECT_GT(refused, 0) << "no basket was refused";
    ExpectStockRecomputed();
    std::printf("fuzz %s: %d baskets, %d sold, %d refused or empty\n", target, baskets, sold, refused);
  }

  testsupport::CashSaleAccounts accounts;
  int sold = 0, refused = 0;
};

TEST_F(BasketSaleFuzz, MizanBasketsSoldThroughTheSale) {
  ASSERT_TRUE(MainModule::OpenConnection());
  // PLU -> good: 700 weighed (grams), 701 counted, 702 weighed; and its price.
  const QHash<qint64, int> types{{700, 1}, {701, 2}, {702, 1}};
  const QHash<qint64, double> prices{{700, 1000}, {701, 500.25}, {702, 2000.5}};
  MakeScaleTable("INSERT INTO Goods (EAN_Code, Name, Cost, TaxValue, GType, Type, ISActive) VALUES "
                 "('700', 'Cheese', 1000, 9, 1, 1, 1), ('701', 'Bread', 500.25, 0, 1, 2, 1), ('702', 'Meat', 2000.5, 0, 1, 1, 1)",
                 sale::kMizanCatalogue,
                 "CREATE TABLE MizanNet.MizanNetDetail (TotalBarcode VARCHAR(30), PluNo INTEGER, Weight NUMERIC(18,3), "
                 "Qty NUMERIC(18,3))");
  int baskets = 0;
  fuzz::Run(
      "basketsale",
      100000,
      [&](const QByteArray& input) {
        const QString key = QStringLiteral("B%1").arg(++baskets);
        InsertRows(input, QStringLiteral("INSERT INTO MizanNet.MizanNetDetail VALUES (?, ?, ?, ?)"), {key}, 3);
        // What the table holds for the basket's goods, as the database reads it.
        bool expectRefused = false;
        QVector<sale::InvoiceLine> expected;
        for (db::RecordsetPtr rs = gConnection->Execute(
                 QStringLiteral("SELECT PluNo, Weight, Qty, CASE WHEN COALESCE(Weight, 0) = 0 THEN 1 ELSE 0 END AS NoWeight "
                                "FROM MizanNet.MizanNetDetail WHERE TotalBarcode = ?"),
                 {key});
             !rs->Eof(); rs->MoveNext()) {
          const auto type = types.constFind(rs->Long(QStringLiteral("PluNo")));
          if (type == types.constEnd()) continue;
          // A weight the table holds as none or zero gives way to the counted quantity.
          const int column = rs->Long(QStringLiteral("NoWeight")) ? 2 : 1;
          const double amount = rs->Fields(column).IsNull() ? 0 : rs->Fields(column).Double();
          const double qty = *type == 1 ? amount / 1000 : amount;
          if (Refuses(qty, *type == 1)) expectRefused = true;
          const qint64 plu = rs->Long(QStringLiteral("PluNo"));
          if (qty != 0) expected.append({QString::number(plu), qty, prices.value(plu), qty * prices.value(plu)});
        }
        SellBasket(sale::ReadMizanBasket(*gConnection, key), sale::MizanTakenKey(key), expectRefused, expected);
      },
      3000);
  ExpectBothOutcomes("basketsale", baskets);
  MainModule::CloseConnection();
}

TEST_F(BasketSaleFuzz, TakinBasketsSoldThroughTheSale) {
  ASSERT_TRUE(MainModule::OpenConnection());
  // Item codes of goods (their equivalent codes) and whether the good is weighed; the
  // amount is the line's quantity.
  const QHash<qint64, bool> codes{{55, true}, {56, false}, {77, true}};
  const QHash<qint64, std::pair<QString, double>> goods{
      {55, {QStringLiteral("703"), 3000}}, {56, {QStringLiteral("704"), 1250.5}}, {77, {QStringLiteral("705"), 800}}};
  MakeScaleTable("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, TaxValue, GType, Type, ISActive) VALUES "
                 "('703', '55', 'Olives', 3000, 9, 1, 1, 1), ('704', '56', 'Rice', 1250.5, 0, 1, 2, 1), "
                 "('705', '77', 'Dates', 800, 0, 1, 1, 0)",
                 sale::kTakinCatalogue,
                 "CREATE TABLE OnlineSales.Sales (Date VARCHAR(10), Receipt INTEGER, ScaleNo INTEGER, ItemCode INTEGER, "
                 "Amount NUMERIC(18,3))");
  const QString day = QStringLiteral("03/05/10");
  int baskets = 0;
  fuzz::Run(
      "basketsale_takin",
      100000,
      [&](const QByteArray& input) {
        // A basket is a receipt of scale 2 of the day.
        const sale::TakinLabel label{++baskets, 2};
        InsertRows(input, QStringLiteral("INSERT INTO OnlineSales.Sales VALUES (?, ?, ?, ?, ?)"),
                   {day, label.receipt, label.scaleNo}, 2);
        bool expectRefused = false;
        QVector<sale::InvoiceLine> expected;
        for (db::RecordsetPtr rs = gConnection->Execute(
                 QStringLiteral("SELECT ItemCode, Amount FROM OnlineSales.Sales WHERE Date = ? AND Receipt = ? AND ScaleNo = ?"),
                 {day, label.receipt, label.scaleNo});
             !rs->Eof(); rs->MoveNext()) {
          const auto weighed = codes.constFind(rs->Long(QStringLiteral("ItemCode")));
          if (weighed == codes.constEnd()) continue;
          // A number the table holds is the quantity; a text (SQLite keeps one that is no
          // number) is read the way an amount text is read.
          const db::Field amount = rs->Fields(QStringLiteral("Amount"));
          const double qty = amount.Value().typeId() == QMetaType::QString ? Numeric::NumericPrefix(amount.Text().trimmed())
                                                                            : amount.Double();
          if (Refuses(qty, *weighed)) expectRefused = true;
          const auto& [barcode, price] = goods.value(rs->Long(QStringLiteral("ItemCode")));
          if (qty != 0) expected.append({barcode, qty, price, qty * price});
        }
        SellBasket(sale::ReadTakinBasket(*gConnection, day, label), sale::TakinTakenKey(day, label), expectRefused,
                   expected);
      },
      3000);
  ExpectBothOutcomes("basketsale_takin", baskets);
  MainModule::CloseConnection();
}

}  // namespace

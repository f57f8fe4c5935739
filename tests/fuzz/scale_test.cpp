// Fuzzed scale labels and basket items: a weighed label gives an article code and its
// grams of the lengths its layout has, a basket label its key or a clean refusal, and
// a basket is taken only when every item's quantity is a weight a line may take.

#include <QDate>
#include <cmath>

#include "core/Numeric.h"
#include "fuzz/Fuzz.h"
#include "platform/ErrObject.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleScale.h"

TEST(Fuzz, ScaleLabels) {
  fuzz::Run("scalelabel", 4000, [](const QByteArray& input) {
    const QString text = QString::fromUtf8(input).trimmed();
    for (const QString& prefix : {QString(), QStringLiteral("21")}) {
      const sale::WeighedLabel label = sale::ParseWeighedLabel(text, prefix);
      if (!label.isLabel) continue;
      EXPECT_FALSE(prefix.isEmpty());
      EXPECT_TRUE((label.barcode.size() == 6 && label.grams.size() == 6) ||
                  (label.barcode.size() == 5 && label.grams.size() == 5))
          << text.toStdString();
    }
    const sale::BarcodeSettings all{true, true, true, true};
    sale::ClassifyBarcodeText(text, all);
    if (text.size() == 8) {
      EXPECT_EQ(sale::MizanBasketKey(text, QDate(2024, 3, 5)).size(), 23);
    }
    if (text.size() == 18) {
      try {
        const sale::TakinLabel label = sale::ParseTakinLabel(text);
        EXPECT_FALSE(sale::TakinTakenKey(QStringLiteral("02/12/15"), label).isEmpty());
      } catch (const platform::RuntimeError& e) {
        EXPECT_TRUE(e.Err().Number == 13 || e.Err().Number == 6) << e.Err().Number;
      }
    }
  });
}

TEST(Fuzz, ScaleBaskets) {
  fuzz::Run("scalebasket", 4000, [](const QByteArray& input) {
    // One item a line of the input, its quantity whatever the text reads as; every other
    // item a weighed good's.
    QVector<sale::BasketItem> items;
    for (const QByteArray& line : input.split('\n')) {
      sale::BasketItem item;
      item.barcode = QStringLiteral("700");
      item.weighed = items.size() % 2 == 0;
      const QString text = QString::fromUtf8(line).trimmed();
      bool ok = false;  // "nan" and "inf" too, as a driver may read them
      const double read = text.toDouble(&ok);
      item.qty = ok ? read : Numeric::NumericPrefix(text);
      items.append(item);
    }
    // Kilograms up to 50 for a weighed good, a count up to 999 for a counted one.
    const auto sound = [](const sale::BasketItem& item) {
      return std::isfinite(item.qty) && item.qty > 0 && item.qty <= (item.weighed ? 50 : 999);
    };
    const qsizetype bad = sale::BadBasketItem(items, 50);
    if (bad < 0) {
      for (const sale::BasketItem& item : items) EXPECT_TRUE(item.qty == 0 || sound(item)) << item.qty;
    } else {
      ASSERT_LT(bad, items.size());
      EXPECT_FALSE(sound(items.at(bad)));
      for (qsizetype i = 0; i < bad; ++i) EXPECT_TRUE(items.at(i).qty == 0 || sound(items.at(i)));
    }
  });
}

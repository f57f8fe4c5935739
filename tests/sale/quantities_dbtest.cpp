// Quantities at the till: a weight shows the scale's three decimals whatever the
// decimals setting while a typed quantity keeps the setting's rounding; a quantity no
// backend stores, or Stock sums, exactly is refused with the system's word for a wrong
// quantity wherever the cashier gives one, and the sale's writer refuses it too.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <functional>

#include "core/MessageBox.h"
#include "platform/ErrObject.h"
#include "sale/SaleWindowFixture.h"
#include "support/Modal.h"
#include "support/SaleStation.h"

using namespace MainModule;

namespace {

const QString kMoreThanUsual = QStringLiteral("'تعداد' وارد شده بيشتر از حد معمول است , آيا ادامه مي دهيد؟");
const QString kBadQty = QStringLiteral("تعداد وارده غير مجاز مي باشد");

class QuantityTest : public saletest::SaleWindowTest {
 protected:
  void SetUp() override {
    SaleWindowTest::SetUp();
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, Type, ISActive, AQIS) VALUES "
         "('12345', 'Cheese', 4500000, 4000000, 0, 1, 1, 1, 0), ('300', 'Loose', 0, 0, 0, 1, 2, 1, 0), "
         "('600', 'Eggs', 100, 90, 0, 1, 2, 1, 1)");
    Call("sp_StockRepairAll");
    CloseConnection();
    gWeightCode = QStringLiteral("21");
  }
  void TearDown() override {
    gWeightCode.clear();
    SaleWindowTest::TearDown();
  }

  // The quantity typed into the manual panel, then the code and Add.
  static void Add(frmSale* w, const QString& qty, const QString& barcode) {
    TypeInto(w->txtQTY, qty);
    TypeInto(w->txtBarcode, barcode);
    ClickAdd(w);
  }
  // In the quantity prompt the trigger opens: the typed quantity and OK, refused; the
  // prompt stays with its text selected, and then the second quantity and OK. Answers
  // the boxes the refusal showed.
  QStringList RefusedThenTyped(const char* prompt, const QString& refused, const QString& then,
                               const std::function<void()>& trigger) {
    QStringList seen;
    const testsupport::ModalRun run = testsupport::WhenShown(
        QLatin1String(prompt),
        [&](QWidget* dialog) {
          auto* qty = dialog->findChild<QLineEdit*>(QStringLiteral("txtQTY"));
          auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"));
          TypeInto(qty, refused);
          QTest::mouseClick(ok, Qt::LeftButton);
          seen = boxes->Prompts();
          EXPECT_TRUE(dialog->isVisible()) << "the prompt stays";
          EXPECT_EQ(qty->selectedText(), qty->text());
          QTest::keyClicks(qty, then);
          QTest::mouseClick(ok, Qt::LeftButton);
        },
        trigger);
    EXPECT_TRUE(run.shown);
    return seen;
  }
  static qint64 StoredSaleLines() {
    return Count(QStringLiteral("Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code WHERE h.TransType = 2"));
  }
};

// A weighed label's weight keeps its three decimals in the grid with the setting at 0
// (the default), 2 or 3; a quantity typed for a line follows the setting, also when it
// is typed over a weighed line; a weighed line clicked and added again stays a weight.
TEST_F(QuantityTest, AWeightShowsTheScalesThreeDecimalsATypedQuantityTheSetting) {
  const auto label = [](const char* grams) { return QStringLiteral("2112345") + QLatin1String(grams) + u'7'; };
  const auto clickLine = [](frmSale* w) {
    QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {}, w->Grid1->visualRect(w->Grid1->model()->index(1, 2)).center());
    ASSERT_EQ(w->EditRowNo(), 1);
  };
  const struct {
    const char* what;
    const char* decimals;  // QtySetting/Decimal; "" the default
    std::function<void(frmSale*)> enter;
    const char* line;
  } cases[] = {
      {"a label of 1,234 g, no decimals", "", [&](frmSale* w) { Scan(w, label("01234")); },
       "12345 1.234 4,500,000 0 5,553,000"},
      {"a label of 1,234 g, two decimals", "2", [&](frmSale* w) { Scan(w, label("01234")); },
       "12345 1.234 4,500,000 0 5,553,000"},
      {"a label of 750 g, no decimals", "", [&](frmSale* w) { Scan(w, label("00750")); },
       "12345 .750 4,500,000 0 3,375,000"},
      {"two labels merged, no decimals", "",
       [&](frmSale* w) {
         Scan(w, label("01234"));
         Scan(w, label("00500"));
       },
       "12345 1.734 4,500,000 0 7,803,000"},
      {"a weighed line clicked and added again, no decimals", "",
       [&](frmSale* w) {
         Scan(w, label("01234"));
         clickLine(w);
         ClickAdd(w);
       },
       "12345 1.234 4,500,000 0 5,553,000"},
      {"a quantity typed over a weighed line, two decimals", "2",
       [&](frmSale* w) {
         Scan(w, label("01234"));
         clickLine(w);
         TypeInto(w->txtQTY, QStringLiteral("1.5"));
         ClickAdd(w);
       },
       "12345 1.50 4,500,000 0 6,750,000"},
      {"a typed quantity, two decimals", "2", [](frmSale* w) { Add(w, QStringLiteral("1.5"), QStringLiteral("100")); },
       "100 1.50 1,000 0 1,500"},
      {"a typed quantity, three decimals", "3", [](frmSale* w) { Add(w, QStringLiteral("1.5"), QStringLiteral("100")); },
       "100 1.500 1,000 0 1,500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::DeleteSetting(platform::kAppName, QStringLiteral("QtySetting"));
    if (*c.decimals) Set("QtySetting", "Decimal", QLatin1String(c.decimals));
    frmSale* w = Open();
    boxes->Clear();
    c.enter(w);
    EXPECT_EQ(Lines(w), QStringList{QLatin1String(c.line)});
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    CloseWindows();
  }
}

// The manual panel: a quantity of 10 or more integer digits is refused after the
// cashier's Yes to the more-than-usual question, with the system's word, and nothing is
// added or left in the entry; the same for a merge that takes a line past the bound.
// What is within the bound is added and saved.
TEST_F(QuantityTest, AQuantityOfTenIntegerDigitsIsRefusedAtTheCounter) {
  const struct {
    const char* what;
    const char* first;   // a first entry of 999,999,999 of good 300 at 1, or none
    const char* qty;
    const char* barcode;
    const char* price;   // the answer to the price prompt of a good of price 0
    const char* line;    // the line after it; null: none
  } cases[] = {
      {"10^16 of a good of price 0", nullptr, "10000000000000000", "300", "0", nullptr},
      {"9,007,199,254,740,993 of tea", nullptr, "9007199254740993", "100", "", nullptr},
      {"1,000,000,000 of tea", nullptr, "1000000000", "100", "", nullptr},
      {"999,999,999 of a good at 1", nullptr, "999999999", "300", "1", "300 999,999,999 1 0 999,999,999"},
      {"one more merged past the bound", "999999999", "1", "300", "1", "300 999,999,999 1 0 999,999,999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmSale* w = Open();
    if (c.first) {
      boxes->Answer(MessageBox::vbYes);
      boxes->AnswerText(QStringLiteral("1"));
      Add(w, QLatin1String(c.first), QStringLiteral("300"));
      ASSERT_EQ(Lines(w).size(), 1);
    }
    boxes->Clear();
    if (std::string(c.qty).size() > 3) boxes->Answer(MessageBox::vbYes);
    if (*c.price) boxes->AnswerText(QLatin1String(c.price));
    Add(w, QLatin1String(c.qty), QLatin1String(c.barcode));
    EXPECT_EQ(Lines(w), c.line ? QStringList{QLatin1String(c.line)} : QStringList{});
    const bool refused = !c.line || c.first;
    EXPECT_EQ(boxes->Prompts().contains(kBadQty), refused) << boxes->Prompts().join(u'|').toStdString();
    if (std::string(c.qty).size() > 3) {
      EXPECT_EQ(boxes->Prompts().first(), kMoreThanUsual);
    }
    EXPECT_EQ(w->Qty(), 0);
    EXPECT_EQ(w->Barcode(), QString());
    EXPECT_EQ(w->txtQTY->text(), QStringLiteral("0"));
    if (c.line) {
      const qint64 before = StoredSaleLines();
      const double stock = Scalar(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = '300'")).toDouble();
      boxes->Clear();
      Save(w);
      EXPECT_EQ(StoredSaleLines(), before + 1) << boxes->Prompts().join(u'|').toStdString();
      EXPECT_EQ(Scalar(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = '300'")).toDouble(), stock - 999999999);
    }
    CloseWindows();
  }
  // A refused quantity is the cashier's input, not a fault: nothing is logged.
  EXPECT_EQ(folder->ErrorLog(), QString());
}

// The quantity prompt of a good that asks its quantity, and Ctrl+Q's change of a line's
// quantity: a quantity past the bound is refused in the prompt, which stays open with
// the quantity selected; the quantity typed then is the one taken.
TEST_F(QuantityTest, TheQuantityPromptsRefuseAQuantityPastTheBound) {
  const struct {
    const char* what;
    const char* typed;
    const char* line;  // after the prompt
  } cases[] = {
      {"10^16", "10000000000000000", "600 2 100 0 200"},
      {"1,000,000,000", "1000000000", "600 2 100 0 200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmSale* w = Open();
    boxes->Clear();
    EXPECT_EQ(RefusedThenTyped("frmAskQty", QLatin1String(c.typed), QStringLiteral("2"),
                               [&] { Scan(w, QStringLiteral("600")); }),
              QStringList{kBadQty});
    EXPECT_EQ(Lines(w), QStringList{QLatin1String(c.line)});
    // Ctrl+Q on the line: refused, then 3.
    boxes->Clear();
    EXPECT_EQ(RefusedThenTyped("frmChangeQty", QLatin1String(c.typed), QStringLiteral("3"),
                               [&] { QTest::keyClick(w->txtBarcode, Qt::Key_Q, Qt::ControlModifier); }),
              QStringList{kBadQty});
    EXPECT_EQ(Lines(w), QStringList{QStringLiteral("600 3 100 0 300")});
    CloseWindows();
  }
}

// The sale's writer refuses a line whose quantity is past the bound before it writes
// anything: the save rolls back whole; a quantity within it is stored and Stock equals
// its recomputation.
TEST_F(QuantityTest, TheSalesWriterRefusesAQuantityPastTheBound) {
  ASSERT_TRUE(OpenConnection());
  const testsupport::CashSaleAccounts accounts = testsupport::ReadCashSaleAccounts(*gConnection);
  CloseConnection();
  const struct {
    const char* what;
    double qty;
    bool stored;
  } cases[] = {
      {"10^16", 1e16, false},
      {"9,007,199,254,740,993", 9007199254740993.0, false},
      {"10^9", 1e9, false},
      {"minus 10^9", -1e9, false},
      {"not a number", std::nan(""), false},
      {"999,999,999.999", 999999999.999, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 invoices = Count(QStringLiteral("Whs_QTYDocH"));
    const qint64 vouchers = Count(QStringLiteral("tblDocumentH"));
    // Price 0: the line's and the invoice's totals are storable amounts.
    const sale::Invoice invoice = testsupport::CashSale({{QStringLiteral("300"), c.qty, 0, 0, 0, 0}}, 1, accounts);
    QString refusal;
    try {
      testsupport::SaveAsSaleWindow(invoice);
    } catch (const platform::RuntimeError& e) {
      refusal = e.Err().Description;
    }
    EXPECT_EQ(refusal, c.stored ? QString() : kBadQty);
    EXPECT_EQ(Count(QStringLiteral("Whs_QTYDocH")), invoices + (c.stored ? 1 : 0));
    EXPECT_EQ(Count(QStringLiteral("tblDocumentH")), vouchers + (c.stored ? 1 : 0));
  }
  EXPECT_EQ(Rows(QStringLiteral("SELECT CAST(ROUND(Qty * 1000) AS BIGINT) FROM Whs_QTYDocD WHERE EAN_Code = '300'")),
            QStringLiteral("999999999999"));
  ASSERT_TRUE(OpenConnection());
  const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
  CloseConnection();
  EXPECT_EQ(stock.recomputed, stock.kept);
}

}  // namespace

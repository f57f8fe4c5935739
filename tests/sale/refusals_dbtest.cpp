// What the clerk refused, or what a scale or a price box gives that no line can hold,
// never becomes a line: the entry ends clean after a No, a weighed label's weight is
// bounded as the weight service's, a price no backend stores exactly is refused, and a
// look-up the server did not answer leaves the barcode box ready for the next scan.

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "core/MessageBox.h"
#include "goods/RegisterWindows.h"
#include "platform/ErrObject.h"
#include "sale/SaleWindowFixture.h"
#include "support/ServerOutOfReach.h"
#include "support/Modal.h"

using namespace MainModule;

namespace {

const QString kMoreThanUsual = QStringLiteral("'تعداد' وارد شده بيشتر از حد معمول است , آيا ادامه مي دهيد؟");
const QString kNotFound = QStringLiteral("کالاي مورد نظر يافت نشد");
const QString kNoConnection = QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي");
const QString kBadPrice = QStringLiteral("قيمت وارد شده صحيح نمي باشد");

// The weight service's message for what the scale gave.
QString WeightRefused(const QString& shown) {
  return QStringLiteral("وزن دريافت شده از ترازو پذيرفته نيست : ") + shown +
         QStringLiteral("\r\nوزن بايد بيشتر از صفر و حداکثر 50 کيلوگرم باشد");
}

class RefusalTest : public saletest::SaleWindowTest {
 protected:
  void SetUp() override {
    SaleWindowTest::SetUp();
    goods::RegisterWindows();
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, Type, ISActive, AQIS) VALUES "
         "('500', 'Soap', 300, 250, 0, 1, 2, 1, 0), ('12345', 'Cheese', 10000, 9000, 0, 1, 1, 1, 0), "
         "('123456', 'Ham', 20000, 18000, 0, 1, 1, 1, 0), ('300', 'Loose', 0, 0, 0, 1, 2, 1, 0), "
         "('400', 'Old', 700, 600, 0, 1, 2, 0, 0)");
    CloseConnection();
  }
  void TearDown() override {
    gWeightCode.clear();
    platform::DeleteSetting(platform::kAppName, QStringLiteral("BarcodeExistance"));
    SaleWindowTest::TearDown();
  }

  // The goods search of the goods module, left with its Cancel button.
  static void SearchCancelled(frmSale* w) {
    EXPECT_TRUE(testsupport::WhenShown(
                    QStringLiteral("frmGoodSearch"),
                    [](QWidget* search) {
                      QTest::mouseClick(search->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
                    },
                    [w] { QTest::keyClick(w->txtBarcode, Qt::Key_L, Qt::ControlModifier); })
                    .shown);
  }
};

// A No to the more-than-usual question ends the entry as if it had not begun: the line
// clicked keeps what it had, and neither the next Add nor a goods search left without a
// choice sells the refused quantity or good. A search left without a choice adds nothing
// either after a code that was not found.
TEST_F(RefusalTest, ARefusedQuantityLeavesNoEntryBehind) {
  const QStringList before = {QStringLiteral("100 1 1,000 0 1,000"), QStringLiteral("200 1 2,500 0 2,500")};
  struct Case {
    const char* what;
    bool editLine;                       // line 2 clicked, else a new entry of good 500
    std::function<void(frmSale*)> then;  // what the clerk does after the No
    QStringList prompts;                 // boxes after the question
    bool notFound = false;               // no question: a code not found scanned instead
  };
  const Case cases[] = {
      {"an edited line, then 5 and Add", true,
       [](frmSale* w) {
         TypeInto(w->txtQTY, QStringLiteral("5"));
         ClickAdd(w);
       },
       {kNotFound}},
      {"an edited line, then 5 and Enter", true,
       [](frmSale* w) {
         TypeInto(w->txtQTY, QStringLiteral("5"));
         QTest::keyClick(w->txtQTY, Qt::Key_Return);
       },
       {kNotFound}},
      {"an edited line, then Add", true, [](frmSale* w) { ClickAdd(w); }, {kNotFound}},
      {"a new entry, then the goods search cancelled", false, [](frmSale* w) { SearchCancelled(w); }, {}},
      {"a new entry, then Add", false, [](frmSale* w) { ClickAdd(w); }, {kNotFound}},
      {"a code not found, then the goods search cancelled", false, [](frmSale* w) { SearchCancelled(w); }, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmSale* w = Open();
    Scan(w, QStringLiteral("100"));
    Scan(w, QStringLiteral("200"));
    if (c.notFound) {
      boxes->Clear();
      Scan(w, QStringLiteral("999"));
      ASSERT_EQ(boxes->Prompts(), QStringList{kNotFound});
      boxes->Clear();
      boxes->AnswerText(QStringLiteral("100"));
      c.then(w);
      EXPECT_EQ(Lines(w), before);
      EXPECT_EQ(boxes->Prompts(), c.prompts);
      CloseWindows();
      continue;
    }
    if (c.editLine) {
      QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {},
                        w->Grid1->visualRect(w->Grid1->model()->index(2, 2)).center());
      ASSERT_EQ(w->EditRowNo(), 2);
    } else {
      TypeInto(w->txtBarcode, QStringLiteral("500"));
    }
    TypeInto(w->txtQTY, QStringLiteral("1000"));
    boxes->Clear();
    boxes->Answer(MessageBox::vbNo);
    ClickAdd(w);
    EXPECT_EQ(boxes->Prompts(), QStringList{kMoreThanUsual});
    EXPECT_EQ(Lines(w), before);
    EXPECT_EQ(w->Qty(), 0);
    EXPECT_EQ(w->Barcode(), QString());
    EXPECT_EQ(w->EditRowNo(), 0);
    EXPECT_EQ(w->txtBarcode->text(), QString());
    EXPECT_EQ(w->txtQTY->text(), QStringLiteral("0"));

    boxes->Clear();
    c.then(w);
    EXPECT_EQ(Lines(w), before);
    EXPECT_EQ(boxes->Prompts(), c.prompts);
    EXPECT_EQ(w->txtSum->text(), QStringLiteral("3,500"));
    CloseWindows();
  }
}

// A weighed label is taken only when its weight characters are digits and the weight is
// more than 0 and at most Scale/MaxWeight (50 kg by default), as the weight service's;
// else the same message, nothing added, and the label selected for the next scan.
TEST_F(RefusalTest, AWeighedLabelOutsideTheWeightBoundIsRefused) {
  gWeightCode = QStringLiteral("21");
  const struct {
    const char* what;
    const char* label;
    const char* shown;  // what the message names; null: the label is taken
    const char* line;
  } cases[] = {
      {"letters", "2112345ABCDE7", "ABCDE", nullptr},
      {"zero grams", "2112345000007", "0", nullptr},
      {"a minus sign", "2112345-00017", "-0001", nullptr},
      {"blanks", "21123450 12 7", "0 12 ", nullptr},
      {"above 50 kg", "2112345500017", "50.001", nullptr},
      {"a long label of 999,999 g", "00099999900000000123456000", "999.999", nullptr},
      {"50 kg", "2112345500007", nullptr, "12345 50.000 10,000 0 500,000"},
      {"a long label of 1,250 g", "00000125000000000123456000", nullptr, "123456 1.250 20,000 0 25,000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmSale* w = Open();
    boxes->Clear();
    Scan(w, QLatin1String(c.label));
    if (c.shown) {
      EXPECT_EQ(boxes->Prompts(), QStringList{WeightRefused(QLatin1String(c.shown))});
      EXPECT_TRUE(Lines(w).isEmpty()) << Lines(w).join(u'\n').toStdString();
      EXPECT_EQ(w->txtBarcode->selectedText(), QLatin1String(c.label));
      EXPECT_EQ(w->LabelGrams(), QString());
    } else {
      EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'\n').toStdString();
      EXPECT_EQ(Lines(w), QStringList{QLatin1String(c.line)});
    }
    CloseWindows();
  }
  // The minus label and the zero label together: nothing to save.
  frmSale* w = Open();
  Scan(w, QStringLiteral("2112345-00017"));
  Scan(w, QStringLiteral("2112345000007"));
  boxes->Clear();
  Save(w);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocD d JOIN Whs_QTYDocH h ON h.Code = d.Code "
                                "WHERE h.TransType = 2")),
            QStringLiteral("0"));
}

// A unit price no backend stores exactly (16 integer digits or more), typed into the
// price prompt, is refused with the system's word and adds nothing.
TEST_F(RefusalTest, AnUnstorablePriceAddsNoLine) {
  const struct {
    const char* what;
    const char* barcode;
    const char* typed;  // the answer to the price prompt
    const char* line;   // null: none
  } cases[] = {
      {"16 digits typed", "300", "1234567890123456", nullptr},
      {"20 digits typed", "300", "99999999999999999999", nullptr},
      {"15 digits typed", "300", "999999999999999", "300 1 999,999,999,999,999 0 999,999,999,999,999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmSale* w = Open();
    boxes->Clear();
    boxes->AnswerText(QLatin1String(c.typed));
    Scan(w, QLatin1String(c.barcode));
    if (c.line) {
      EXPECT_EQ(Lines(w), QStringList{QLatin1String(c.line)});
      EXPECT_FALSE(boxes->Prompts().contains(kBadPrice));
    } else {
      EXPECT_TRUE(Lines(w).isEmpty()) << Lines(w).join(u'\n').toStdString();
      EXPECT_EQ(boxes->Prompts().last(), kBadPrice);
      EXPECT_EQ(w->Barcode(), QString());
    }
    CloseWindows();
  }
}

// A line whose total, or an invoice whose total, no backend stores exactly is refused
// with the same word: the lines stay as they were and the entry ends clean.
TEST_F(RefusalTest, ATotalNoBackendStoresAddsNoLine) {
  const QString big = QStringLiteral("300 1 600,000,000,000,000 0 600,000,000,000,000");
  const struct {
    const char* what;
    const char* first;   // the price of a first line of good 300, none: no first line
    const char* qty;     // typed before the entry
    const char* barcode;
    const char* price;   // the answer to the price prompt of the entry
    QStringList lines;
  } cases[] = {
      {"the line's total", nullptr, "5", "300", "300000000000000", {}},
      {"the line's total, within the bound", nullptr, "3", "300", "300000000000000",
       {QStringLiteral("300 3 300,000,000,000,000 0 900,000,000,000,000")}},
      {"the invoice's total", "999999999999999", "", "500", "", {QStringLiteral("300 1 999,999,999,999,999 0 999,999,999,999,999")}},
      {"the same good merged", "600000000000000", "", "300", "600000000000000", {big}},
      {"the invoice's total, within the bound", "999999999999699", "", "500", "",
       {QStringLiteral("300 1 999,999,999,999,699 0 999,999,999,999,699"), QStringLiteral("500 1 300 0 300")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmSale* w = Open();
    if (c.first) {
      boxes->AnswerText(QLatin1String(c.first));
      Scan(w, QStringLiteral("300"));
    }
    boxes->Clear();
    if (*c.price) boxes->AnswerText(QLatin1String(c.price));
    if (*c.qty) TypeInto(w->txtQTY, QLatin1String(c.qty));
    TypeInto(w->txtBarcode, QLatin1String(c.barcode));
    ClickAdd(w);
    EXPECT_EQ(Lines(w), c.lines);
    const bool refused = c.lines.size() == (c.first ? 1 : 0);
    EXPECT_EQ(boxes->Prompts().contains(kBadPrice), refused) << boxes->Prompts().join(u'|').toStdString();
    if (refused) {
      EXPECT_EQ(w->Barcode(), QString());
    }
    CloseWindows();
  }
}

// Side costs that take the invoice's total past what both backends store: the save is
// refused with the same word and nothing is stored.
TEST_F(RefusalTest, AnInvoiceWhoseTotalNoBackendStoresIsNotSaved) {
  frmSale* w = Open();
  boxes->AnswerText(QStringLiteral("999999999999999"));
  Scan(w, QStringLiteral("300"));
  TypeInto(w->txtOther, QStringLiteral("1"));
  const int invoices = Count(QStringLiteral("Whs_QTYDocH"));
  boxes->Clear();
  Save(w);
  EXPECT_EQ(boxes->Prompts(), QStringList{kBadPrice});
  EXPECT_EQ(Count(QStringLiteral("Whs_QTYDocH")), invoices);
  EXPECT_EQ(Lines(w).size(), 1);
}

// Every road out of an entry that adds nothing ends it clean: no quantity, code, label
// weight or line being edited of it is taken by the next Add, which sells what the
// boxes show. A code not found stays in the box, selected, for the next scan.
TEST_F(RefusalTest, EveryRoadOutOfAnEntryEndsItClean) {
  const QString kPricePrompt = QStringLiteral("قيمت را وارد نمائيد");
  struct Case {
    const char* what;
    std::function<void(frmSale*)> road;
    QStringList prompts;  // the boxes of the road
    const char* left;     // the barcode box's selected text after it
    const char* nextQty;  // typed with 100 for the next Add
    QStringList lines;    // after the next Add
  };
  const auto add = [](const char* barcode, const char* qty) {
    return [barcode, qty](frmSale* w) {
      TypeInto(w->txtBarcode, QLatin1String(barcode));
      TypeInto(w->txtQTY, QLatin1String(qty));
      ClickAdd(w);
    };
  };
  const QString two = QStringLiteral("100 2 1,000 0 2,000");
  const Case cases[] = {
      {"Add of a code not found, 5 typed", add("99999", "5"), {kNotFound}, "99999", "2", {two}},
      {"Add of a code not found, then the box set to 0", add("99999", "7"), {kNotFound}, "99999", "0",
       {QStringLiteral("100 1 1,000 0 1,000")}},
      {"Add of a code not found with the alarm on",
       [add](frmSale* w) {
         Set("BarcodeExistance", "Alarm", QStringLiteral("1"));
         add("99999", "5")(w);
       },
       {}, "99999", "2", {two}},
      {"an inactive good scanned with weighed labels on, 5 typed",
       [](frmSale* w) {
         gWeightCode = QStringLiteral("21");
         TypeInto(w->txtQTY, QStringLiteral("5"));
         Scan(w, QStringLiteral("400"));
       },
       {kNotFound}, "400", "2", {two}},
      {"the price prompt cancelled",
       [this, add](frmSale* w) {
         boxes->Answer(MessageBox::vbCancel);
         add("300", "2")(w);
       },
       {kPricePrompt}, "", "2", {two}},
      {"a line clicked, then the goods search cancelled",
       [](frmSale* w) {
         Scan(w, QStringLiteral("200"));
         QTest::mouseClick(w->Grid1->viewport(), Qt::LeftButton, {},
                           w->Grid1->visualRect(w->Grid1->model()->index(1, 2)).center());
         ASSERT_EQ(w->EditRowNo(), 1);
         SearchCancelled(w);
       },
       {}, "", "2", {QStringLiteral("200 1 2,500 0 2,500"), two}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmSale* w = Open();
    boxes->Clear();
    c.road(w);
    EXPECT_EQ(boxes->Prompts(), c.prompts);
    EXPECT_EQ(w->Qty(), 0);
    EXPECT_EQ(w->Barcode(), QString());
    EXPECT_EQ(w->LabelGrams(), QString());
    EXPECT_EQ(w->EditRowNo(), 0);
    EXPECT_EQ(w->txtBarcode->text(), QLatin1String(c.left));
    EXPECT_EQ(w->txtBarcode->selectedText(), QLatin1String(c.left));
    EXPECT_EQ(w->txtQTY->text(), QStringLiteral("0"));

    boxes->Clear();
    TypeInto(w->txtBarcode, QStringLiteral("100"));
    TypeInto(w->txtQTY, QLatin1String(c.nextQty));
    ClickAdd(w);
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_EQ(Lines(w), c.lines);
    CloseWindows();
    gWeightCode.clear();
    platform::DeleteSetting(platform::kAppName, QStringLiteral("BarcodeExistance"));
  }
}

// The server out of reach under the till (PostgreSQL: the link cut and refused; SQLite:
// the data folder out of reach): a scan shows the connection box, and the code stays in
// the barcode box selected, so that the next scan, with the server back, replaces it.
TEST_F(RefusalTest, AfterALookUpTheServerDidNotAnswerTheNextScanReplacesTheCode) {
  testsupport::ServerOutOfReach server(*folder);
  frmSale* w = Open();
  QApplication::setActiveWindow(w);
  ASSERT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  const struct {
    const char* what;
    const char* first;  // scanned with the server gone
    const char* weightCode;
    const char* next;   // scanned with the server back
  } cases[] = {
      {"a barcode", "100", "", "200"},
      {"a weighed label", "2112345012349", "21", "500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gWeightCode = QLatin1String(c.weightCode);
    server.Cut();
    boxes->Clear();
    w->txtBarcode->clear();
    QTest::keyClicks(w->txtBarcode, QLatin1String(c.first));
    QTest::keyClick(w->txtBarcode, Qt::Key_Return);
    ASSERT_FALSE(boxes->Prompts().isEmpty());
    for (const QString& prompt : boxes->Prompts()) EXPECT_EQ(prompt, kNoConnection);
    EXPECT_EQ(w->txtBarcode->selectedText(), QLatin1String(c.first));
    EXPECT_EQ(QApplication::focusWidget(), w->txtBarcode);
    EXPECT_EQ(w->Barcode(), QString());
    EXPECT_EQ(w->LabelGrams(), QString());

    // The next scan, typed into the box as a scanner types it.
    server.Mend();
    boxes->Clear();
    const int lines = static_cast<int>(Lines(w).size());
    QTest::keyClicks(w->txtBarcode, QLatin1String(c.next));
    QTest::keyClick(w->txtBarcode, Qt::Key_Return);
    EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    ASSERT_EQ(Lines(w).size(), lines + 1);
    EXPECT_TRUE(Lines(w).last().startsWith(QLatin1String(c.next) + u' ')) << Lines(w).last().toStdString();
  }
}

}  // namespace

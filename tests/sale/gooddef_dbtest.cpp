// The quick new good from the sale window: an unknown barcode defined and sold in one
// go, the price of the good entered last changed on its line (and in the catalogue when
// saved), the goods right, and saves that fail or are refused handing nothing back.

#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "core/MessageBox.h"
#include "core/Rights.h"
#include "sale/SaleWindowFixture.h"
#include "support/Modal.h"

using namespace MainModule;

namespace {

const QString kExists = QStringLiteral("کالاي مورد نظر قبلآ در سيستم موجود بوده !") + u'\n' +
                        QStringLiteral("تمامي اطلاعت قبلي آن ويرايش خواهند شد و کالا فعال مي شود") + u'\n' +
                        QStringLiteral("آيا عمليات را ادامه مي دهيد ؟");
const QString kNoRight = QStringLiteral("شما مجوز تعريف کالا را نداريد");
const QString kNotFound = QStringLiteral("کالاي مورد نظر يافت نشد");

class GoodDefinitionTest : public saletest::SaleWindowTest {
 protected:
  void SetUp() override {
    SaleWindowTest::SetUp();
    goodsRight = true;
    Rights::SetEnabledLookup([this](const QString& item) -> std::optional<bool> {
      if (item == QLatin1String("mnuGood")) return goodsRight;
      return true;
    });
    Set("GoodDefinition", "Enable", QStringLiteral("1"));
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, TaxValue, GType, Type, ISActive) VALUES "
         "('300', 'S300', 'Jam', 1000, 9, 1, 2, 1), ('400', 'S400', 'Old', 50, 0, 1, 2, 0)");
    CloseConnection();
  }
  void TearDown() override {
    Rights::SetEnabledLookup({});
    SaleWindowTest::TearDown();
  }

  static void Type(QWidget* dialog, const char* box, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(box));
    ASSERT_NE(edit, nullptr) << box;
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  static void Click(QWidget* dialog, const char* button) {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
  }
  static QString Box(QWidget* dialog, const char* box) { return dialog->findChild<QLineEdit*>(QLatin1String(box))->text(); }
  // Runs step in the quick good dialog that trigger opens; false when it did not open.
  static bool InDialog(const std::function<void(QWidget*)>& step, const std::function<void()>& trigger) {
    return testsupport::WhenShown(QStringLiteral("frmGoodModal"), step, trigger).shown;
  }
  static QString Good(const QString& barcode) {
    return Rows(QStringLiteral("SELECT Spec_Code, Name, CAST(Cost AS INTEGER), ISActive FROM Goods WHERE EAN_Code = ?"),
                {barcode});
  }

  bool goodsRight = true;
};

TEST_F(GoodDefinitionTest, AnUnknownBarcodeIsDefinedAndSoldInOneGo) {
  frmSale* w = Open();
  const bool shown = InDialog(
      [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("تعريف کالاي جديد"));
        EXPECT_EQ(Box(d, "txtBarcode"), QStringLiteral("880"));
        Type(d, "txtSpecCode", QStringLiteral(" S880 "));
        Type(d, "txtName", QStringLiteral("O'Hara's tea"));
        Type(d, "txtCost", QStringLiteral("1500"));
        Click(d, "cmdSave");
      },
      [&] { Scan(w, QStringLiteral("880")); });
  ASSERT_TRUE(shown);
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("880 1 1,500 0 1,500")});
  EXPECT_EQ(Good(QStringLiteral("880")), QStringLiteral("S880|O'Hara's tea|1500|1"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT Import, Export, Stock FROM Stock WHERE Barcode = '880'")), QStringLiteral("0|0|0"));
  EXPECT_EQ(Rows(QStringLiteral("SELECT CAST(Price AS INTEGER) FROM Price_History WHERE EAN_CODE = '880'")),
            QStringLiteral("1500"));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'\n').toStdString();

  // An empty price saves the good at 0; the sale then asks the price as for any good without one.
  boxes->AnswerText(QStringLiteral("700"));
  ASSERT_TRUE(InDialog(
      [](QWidget* d) {
        Type(d, "txtName", QStringLiteral("Spoon"));
        Click(d, "cmdSave");
      },
      [&] { Scan(w, QStringLiteral("881")); }));
  EXPECT_EQ(Good(QStringLiteral("881")), QStringLiteral("|Spoon|0|1"));
  EXPECT_EQ(Lines(w).last(), QStringLiteral("881 1 700 0 700"));
}

TEST_F(GoodDefinitionTest, AnInactiveGoodIsReactivatedOnlyWhenTheCashierAgrees) {
  frmSale* w = Open();
  // No: the dialog stays open and nothing is written; its exit then cancels the entry.
  boxes->Answer(MessageBox::vbNo);
  ASSERT_TRUE(InDialog(
      [](QWidget* d) {
        Type(d, "txtName", QStringLiteral("Old soap"));
        Click(d, "cmdSave");
        EXPECT_TRUE(d->isVisible());
        Click(d, "btnExit");
      },
      [&] { Scan(w, QStringLiteral("400")); }));
  EXPECT_EQ(boxes->Prompts(), (QStringList{kExists, kNotFound}));
  EXPECT_EQ(Good(QStringLiteral("400")), QStringLiteral("S400|Old|50|0"));
  EXPECT_TRUE(Lines(w).isEmpty());

  // Yes: rewritten, active again, and sold.
  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  ASSERT_TRUE(InDialog(
      [](QWidget* d) {
        Type(d, "txtSpecCode", QStringLiteral("S401"));
        Type(d, "txtName", QStringLiteral("Old soap"));
        Type(d, "txtCost", QStringLiteral("60"));
        Click(d, "cmdSave");
      },
      [&] { Scan(w, QStringLiteral("400")); }));
  EXPECT_EQ(boxes->Prompts(), QStringList{kExists});
  EXPECT_EQ(Good(QStringLiteral("400")), QStringLiteral("S401|Old soap|60|1"));
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("400 1 60 0 60")});
}

TEST_F(GoodDefinitionTest, BadInputAndFailedSavesWriteNothingAndHandNothingBack) {
  frmSale* w = Open();
  const struct {
    const char* what;
    const char* barcode;
    const char* name;
    const char* cost;
    QString message;
  } refusals[] = {
      {"no barcode", "", "Cup", "10", QStringLiteral("بارکد كالا را وارد نمائيد")},
      {"no name", "890", " ", "10", QStringLiteral("نام كالا را وارد نمائيد")},
      {"a price of 17 digits", "890", "Cup", "12345678901234567", QStringLiteral("قيمت وارد شده صحيح نمي باشد")},
      // What neither backend stores exactly: SQLite would round it, PostgreSQL refuse it.
      {"a price of 16 digits", "890", "Cup", "1234567890123456", QStringLiteral("قيمت وارد شده صحيح نمي باشد")},
      {"a price of 10^15", "890", "Cup", "1000000000000000", QStringLiteral("قيمت وارد شده صحيح نمي باشد")},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.what);
    boxes->Clear();
    ASSERT_TRUE(InDialog(
        [&](QWidget* d) {
          Type(d, "txtBarcode", QLatin1String(r.barcode));
          Type(d, "txtName", QLatin1String(r.name));
          Type(d, "txtCost", QLatin1String(r.cost));
          Click(d, "cmdSave");
          EXPECT_TRUE(d->isVisible());
        },
        [&] { Scan(w, QStringLiteral("890")); }));
    EXPECT_EQ(boxes->Prompts().value(0), r.message);
    EXPECT_EQ(Good(QStringLiteral("890")), QString());
  }

  // Without the goods right an unknown barcode is just not found.
  goodsRight = false;
  boxes->Clear();
  EXPECT_FALSE(InDialog([](QWidget*) {}, [&] { Scan(w, QStringLiteral("890")); }));
  EXPECT_EQ(boxes->Prompts(), QStringList{kNotFound});

  // A save that fails inside its transaction leaves no good behind and adds no line.
  goodsRight = true;
  ASSERT_TRUE(OpenConnection());
  Exec("ALTER TABLE Stock RENAME TO Stock_away");
  CloseConnection();
  boxes->Clear();
  ASSERT_TRUE(InDialog(
      [](QWidget* d) {
        Type(d, "txtName", QStringLiteral("Cup"));
        Type(d, "txtCost", QStringLiteral("10"));
        Click(d, "cmdSave");
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open after a failed save";
        Click(d, "btnExit");
      },
      [&] { Scan(w, QStringLiteral("890")); }));
  ASSERT_TRUE(OpenConnection());
  Exec("ALTER TABLE Stock_away RENAME TO Stock");
  CloseConnection();
  EXPECT_EQ(Good(QStringLiteral("890")), QString());
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("RoutineName : cmdSave_Click")));
  EXPECT_TRUE(Lines(w).isEmpty());
  EXPECT_EQ(boxes->Prompts().last(), kNotFound);
}

// The largest price both backends store exactly (15 integer digits) is stored and sold
// as typed; one beyond it is not handed back to the line even by the exit button.
TEST_F(GoodDefinitionTest, APriceIsBoundedByWhatBothBackendsStore) {
  frmSale* w = Open();
  ASSERT_TRUE(InDialog(
      [](QWidget* d) {
        Type(d, "txtName", QStringLiteral("Cup"));
        Type(d, "txtCost", QStringLiteral("999999999999999"));
        Click(d, "cmdSave");
      },
      [&] { Scan(w, QStringLiteral("890")); }));
  EXPECT_EQ(Rows(QStringLiteral("SELECT CAST(Cost AS BIGINT) FROM Goods WHERE EAN_Code = '890'")),
            QStringLiteral("999999999999999"));
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("890 1 999,999,999,999,999 0 999,999,999,999,999")});

  boxes->Clear();
  ASSERT_TRUE(InDialog(
      [](QWidget* d) {
        Type(d, "txtCost", QStringLiteral("1234567890123456"));
        Click(d, "btnExit");
        EXPECT_TRUE(d->isVisible()) << "a price no line can hold is not handed back";
        Type(d, "txtCost", QStringLiteral("1200"));
        Click(d, "btnExit");
        EXPECT_FALSE(d->isVisible());
      },
      [&] { QTest::mouseClick(w->btnGoodDefinition, Qt::LeftButton); }));
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("قيمت وارد شده صحيح نمي باشد")});
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("890 1 1,200 0 1,200")});
}

TEST_F(GoodDefinitionTest, ThePriceOfTheLastGoodChangesItsLine) {
  frmSale* w = Open();
  Scan(w, QStringLiteral("300"));
  Scan(w, QStringLiteral("300"));
  ASSERT_EQ(Lines(w), QStringList{QStringLiteral("300 2 1,000 9 2,180")});
  ASSERT_FALSE(w->btnGoodDefinition->isHidden());

  // Saved (F2): the line and the catalogue take the new price.
  ASSERT_TRUE(InDialog(
      [](QWidget* d) {
        EXPECT_EQ(Box(d, "txtBarcode"), QStringLiteral("300"));
        EXPECT_EQ(Box(d, "txtName"), QStringLiteral("Jam"));
        EXPECT_EQ(Box(d, "txtCost"), QStringLiteral("1,000"));
        Type(d, "txtCost", QStringLiteral("1200"));
        Click(d, "cmdSave");
      },
      [&] { QTest::keyClick(w->txtBarcode, Qt::Key_F2); }));
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("300 2 1,200 9 2,616")});
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("2,616"));
  EXPECT_EQ(Good(QStringLiteral("300")), QStringLiteral("S300|Jam|1200|1"));

  // Left with its exit button: the line changes, the catalogue does not.
  ASSERT_TRUE(InDialog(
      [](QWidget* d) {
        Type(d, "txtCost", QStringLiteral("1300"));
        Click(d, "btnExit");
      },
      [&] { QTest::mouseClick(w->btnGoodDefinition, Qt::LeftButton); }));
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("300 2 1,300 9 2,834")});
  EXPECT_EQ(Good(QStringLiteral("300")), QStringLiteral("S300|Jam|1200|1"));

  // Closed by its title bar, or refused for want of the right: the line keeps its price.
  goodsRight = false;
  ASSERT_TRUE(InDialog(
      [](QWidget* d) {
        Type(d, "txtCost", QStringLiteral("1400"));
        Click(d, "cmdSave");
        EXPECT_TRUE(d->isVisible());
        d->close();
      },
      [&] { QTest::mouseClick(w->btnGoodDefinition, Qt::LeftButton); }));
  EXPECT_EQ(boxes->Prompts().last(), kNoRight);
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("300 2 1,300 9 2,834")});
  EXPECT_EQ(Good(QStringLiteral("300")), QStringLiteral("S300|Jam|1200|1"));
}

}  // namespace

// The bulk grouping window: levels picked one by one, the composed code, and the save
// that gives every listed good the grouping in one transaction; opened from the goods
// form with that good listed.

#include <QLabel>
#include <QLineEdit>

#include "CodesFixture.h"
#include "codes/frmRelatedPara.h"
#include "core/Openers.h"

namespace {

using namespace codestest;

const QString kSaved = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");
const QString kUpperFirst = QStringLiteral("ابتدا سطوح بالايي را انتخاب نماييد!");

// Seeds three levels of widths 3, 2 and 2. The values form two branches, 1 > 11 > 21 and 2 > 12,
// so a picker that ignored the parent would offer a code too many.
class RelatedParaTest : public CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    AddLevel(501, QStringLiteral("گروه"), 3);
    AddLevel(502, QStringLiteral("زير گروه"), 2);
    AddLevel(503, QStringLiteral("برند"), 2);
    // The code is shorter than the three digits of its level on purpose: in the composed code it
    // has to appear as 007.
    AddValue(1, 501, QStringLiteral("7"), QStringLiteral("پوشاک"));
    AddValue(2, 501, QStringLiteral("008"), QStringLiteral("خوراک"));
    AddValue(11, 502, QStringLiteral("05"), QStringLiteral("پيراهن"));
    AddLink(11, 1);
    AddValue(12, 502, QStringLiteral("06"), QStringLiteral("لبنيات"));
    AddLink(12, 2);
    AddValue(21, 503, QStringLiteral("09"), QStringLiteral("نخي"));
    AddLink(21, 11);
  }

  static frmRelatedPara* Window() {
    return qobject_cast<frmRelatedPara*>(WindowRegistry::Existing(QStringLiteral("frmRelatedPara")));
  }

  // Presses the level button and confirms the code in the picker; the codes offered come back.
  static QStringList PickLevel(frmRelatedPara* window, int level, const QString& code) {
    QStringList offered;
    // WhenShown takes the window's name, the steps to run in it and the action that opens it. The
    // action comes last in the call although it happens first, since it blocks until the modal
    // picker closes.
    const bool shown = WhenShown(
        QStringLiteral("frmParametersList"),
        [&](QWidget* picker) {
          // The codes are read before Pick, because confirming closes the picker.
          offered = PickerCodes(picker);
          Pick(picker, code);
        },
        [&] { QTest::mouseClick(window->cmd[static_cast<size_t>(level)], Qt::LeftButton); });
    EXPECT_TRUE(shown) << "level " << level;
    // Sorted as text, so callers list the expected codes in text order: "008" comes before "7".
    offered.sort();
    return offered;
  }

  // Shows the window as an opener does, with the options, and runs step in it.
  static void Open(const QVariantMap& options, const std::function<void(frmRelatedPara*)>& step) {
    QWidget opener;
    const bool shown = WhenShown(
        QStringLiteral("frmRelatedPara"), [&](QWidget* window) { step(qobject_cast<frmRelatedPara*>(window)); },
        [&] { Openers::ShowModal(QStringLiteral("frmRelatedPara"), &opener, options); });
    EXPECT_TRUE(shown);
  }

  QString Grouping(const QString& barcode) {
    // Renders the grouping code and the fifteen level ids as one text, so a single comparison
    // covers them all. NULL becomes '-' and so stays distinct from a stored 0.
    QString sql = QStringLiteral("SELECT COALESCE(ComplexCode, '')");
    for (int k = 1; k <= 15; ++k) sql += QStringLiteral(" || ',' || COALESCE(CAST(LevelID%1 AS VARCHAR), '-')").arg(k);
    return Scalar(sql + QStringLiteral(" FROM Goods WHERE EAN_Code = ?"), {barcode}).toString();
  }
  // Builds the text Grouping is expected to give after a save. Ids {1, 11} with code 00705 become
  // "00705,1,11" followed by thirteen zeros: a save writes 0 into the levels not chosen and does
  // not leave them as they were. The list is taken by value because it is padded here.
  static QString Ids(const QString& code, QList<int> ids) {
    QString text = code;
    while (ids.size() < 15) ids << 0;
    for (int id : ids) text += u',' + QString::number(id);
    return text;
  }
};

TEST_F(RelatedParaTest, TwentyGoodsGetTheLevelsAndTheGroupingCodeInOneSave) {
  QVariantList goods;
  for (int i = 1; i <= 20; ++i) {
    // The number is padded to two digits, so the barcodes run from 6260001 to 6260020.
    const QString barcode = QStringLiteral("62600%1").arg(i, 2, 10, QLatin1Char('0'));
    AddGood(barcode, QStringLiteral("كالا %1").arg(i), QStringLiteral("S%1").arg(i));
    // Each good is passed as barcode, goods code and description, in the order of grid columns 1
    // to 3.
    goods << QStringList{barcode, QStringLiteral("S%1").arg(i), QStringLiteral("كالا %1").arg(i)};
  }
  AddGood(QStringLiteral("6269999"), QStringLiteral("not listed"));
  // What the goods held before: deeper levels and an old code.
  Exec(QStringLiteral("UPDATE Goods SET ComplexCode = 'old', LevelID1 = 2, LevelID4 = 77, LevelID9 = 78"));

  Open({{QStringLiteral("Goods"), goods}}, [&](frmRelatedPara* window) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("گروه بندي همزمان چند کالا"));
    EXPECT_EQ(window->dgvGoods->Rows(), 22) << "the header, twenty goods and the empty last row";
    EXPECT_EQ(window->dgvGoods->TextMatrix(20, 1), QStringLiteral("6260020"));
    EXPECT_EQ(window->dgvGoods->TextMatrix(20, 3), QStringLiteral("كالا 20"));
    // Fifteen buttons exist, but only as many show as levels are defined, which is three here.
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(window->cmd[static_cast<size_t>(k)]->isVisible(), k <= 3) << k;
    EXPECT_EQ(window->lbl[3]->text(), QStringLiteral("Level:3  برند"));

    // Level 2 before level 1: refused, no picker.
    QTest::mouseClick(window->cmd[2], Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList({kUpperFirst}));
    EXPECT_EQ(boxes->Boxes().value(0).Icon(), MessageBox::vbCritical);
    // Emptied so that the check after the save sees that message alone.
    boxes->Clear();

    // The first level has no parent, so both of its values are offered. Level 2 then offers only
    // 05, as 06 is linked to the other branch.
    EXPECT_EQ(PickLevel(window, 1, QStringLiteral("7")), QStringList({QStringLiteral("008"), QStringLiteral("7")}));
    EXPECT_EQ(window->txtComplexCode->text(), QStringLiteral("007"));
    EXPECT_EQ(PickLevel(window, 2, QStringLiteral("05")), QStringList({QStringLiteral("05")}));
    EXPECT_EQ(PickLevel(window, 3, QStringLiteral("09")), QStringList({QStringLiteral("09")}));
    // The code is the padded parts in level order: 007, 05 and 09.
    EXPECT_EQ(window->txtComplexCode->text(), QStringLiteral("0070509"));
    // Choosing level 2 again clears level 3.
    PickLevel(window, 2, QStringLiteral("05"));
    EXPECT_EQ(window->txt[3]->text(), QString());
    // The id behind the level must go as well as its text, since a leftover id would be saved with
    // every good. It is cleared even though the value picked for level 2 is the same as before.
    EXPECT_EQ(window->LevelIds()[3], 0);
    EXPECT_EQ(window->txtComplexCode->text(), QStringLiteral("00705"));
    EXPECT_EQ(window->txt[2]->text(), QStringLiteral("پيراهن"));

    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList({kSaved}));
    EXPECT_EQ(boxes->Boxes().value(0).Icon(), MessageBox::vbInformation);
    EXPECT_FALSE(window->isVisible());
  });
  // Levels 4 and 9 held 77 and 78 before the save and must read 0 now.
  for (int i = 1; i <= 20; ++i)
    EXPECT_EQ(Grouping(QStringLiteral("62600%1").arg(i, 2, 10, QLatin1Char('0'))), Ids(QStringLiteral("00705"), {1, 11}))
        << i;
  // The old values still stand in their places: 2 at level 1, 77 at level 4 and 78 at level 9,
  // with NULL between them.
  EXPECT_EQ(Grouping(QStringLiteral("6269999")), QStringLiteral("old,2,-,-,77,-,-,-,-,78,-,-,-,-,-,-"));
}

TEST_F(RelatedParaTest, OpenedFromTheGoodsFormTheGoodIsListedAndSaved) {
  AddGood(QStringLiteral("6261"), QStringLiteral("پيراهن آبي"), QStringLiteral("S1"));
  // The good already has two levels, so the window has something to load and only the third is
  // left to choose.
  Exec(QStringLiteral("UPDATE Goods SET ComplexCode = '00705', LevelID1 = 1, LevelID2 = 11 WHERE EAN_Code = '6261'"));
  frmMain* mainWindow = SignIn();
  ASSERT_NE(mainWindow, nullptr);
  mainWindow->MenuItem(QStringLiteral("mnuGood"))->trigger();
  QWidget* good = WindowRegistry::Existing(QStringLiteral("frmGood"));
  ASSERT_TRUE(good && good->isVisible());
  auto* barcode = Child<QLineEdit>(good, "txtBarcode");
  ASSERT_NE(barcode, nullptr);
  // The spaces around the barcode must not stop the good from being found; the window shows it
  // without them.
  barcode->setText(QStringLiteral(" 6261 "));

  const bool shown = WhenShown(
      QStringLiteral("frmRelatedPara"),
      [&](QWidget* shownWindow) {
        auto* window = qobject_cast<frmRelatedPara*>(shownWindow);
        EXPECT_EQ(window->txtBarcode->text(), QStringLiteral("6261"));
        EXPECT_EQ(window->txtGDesc->text(), QStringLiteral("پيراهن آبي"));
        EXPECT_EQ(window->txtGCode->text(), QStringLiteral("S1"));
        EXPECT_EQ(window->txtComplexCode->text(), QStringLiteral("00705"));
        EXPECT_EQ(window->txt[1]->text(), QStringLiteral("پوشاک"));
        EXPECT_EQ(window->txt[2]->text(), QStringLiteral("پيراهن"));
        EXPECT_EQ(window->LevelIds()[2], 11);
        // The header, the one good and the empty last row.
        ASSERT_EQ(window->dgvGoods->Rows(), 3);
        EXPECT_EQ(window->dgvGoods->TextMatrix(1, 1), QStringLiteral("6261"));
        // Level 3 under the loaded level 2.
        PickLevel(window, 3, QStringLiteral("09"));
        EXPECT_EQ(window->txtComplexCode->text(), QStringLiteral("0070509"));
        QTest::mouseClick(window->cmdSave, Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
      },
      [&] { QTest::mouseClick(Child<QPushButton>(good, "cmdRelatedPara"), Qt::LeftButton); });
  ASSERT_TRUE(shown);
  EXPECT_EQ(boxes->Prompts(), QStringList({kSaved}));
  // Ids 1 and 11 were loaded rather than picked, so this also shows that the save writes loaded
  // levels together with the new one.
  EXPECT_EQ(Grouping(QStringLiteral("6261")), Ids(QStringLiteral("0070509"), {1, 11, 21}));
}

TEST_F(RelatedParaTest, NothingToWriteSavesNothingAndSaysSo) {
  AddGood(QStringLiteral("6261"), QStringLiteral("a"));
  Exec(QStringLiteral("UPDATE Goods SET ComplexCode = '008', LevelID1 = 2"));
  // Taken before either case, so both must leave the good exactly as it was.
  const QString before = Grouping(QStringLiteral("6261"));
  struct Case {
    const char* what;
    QVariantMap options;
    bool pick;
    QString message;
  };
  // Each case lacks one of the two things a save needs: the first chooses a level with no goods,
  // the second lists a good with no level.
  const Case cases[] = {
      {"no good listed", {}, true, QStringLiteral("! كالايي در ليست وجود ندارد")},
      {"no level chosen",
       {{QStringLiteral("Goods"), QVariantList{QStringList{QStringLiteral("6261"), QString(), QStringLiteral("a")}}}},
       false,
       QStringLiteral("! هيچ سطحي انتخاب نشده است")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes->Clear();
    Open(c.options, [&](frmRelatedPara* window) {
      // This matters in the second case: the first one picked a level, and that choice must not
      // survive into the next opening.
      for (int k = 1; k <= 15; ++k) EXPECT_EQ(window->LevelIds()[static_cast<size_t>(k)], 0) << "a fresh opening";
      if (c.pick) PickLevel(window, 1, QStringLiteral("7"));
      QTest::mouseClick(window->cmdSave, Qt::LeftButton);
      EXPECT_EQ(boxes->Prompts(), QStringList({c.message}));
      EXPECT_EQ(boxes->Boxes().value(0).Icon(), MessageBox::vbInformation);
      EXPECT_TRUE(window->isVisible());
      EXPECT_TRUE(window->cmdSave->isEnabled());
    });
    EXPECT_EQ(Grouping(QStringLiteral("6261")), before);
  }
}

TEST_F(RelatedParaTest, AFailingGoodTakesBackTheWholeSave) {
  // The refused good stands between two ordinary ones, so the list has a good on either side of
  // the failure.
  for (const char* barcode : {"6261", "bad", "6263"}) AddGood(QString::fromLatin1(barcode), QStringLiteral("x"));
  // A trigger makes the database itself refuse the update. PostgreSQL needs a separate function
  // for that, while the other branch puts the condition and the RAISE into the trigger.
  if (testsupport::UsePostgres()) {
    Exec(QStringLiteral("CREATE FUNCTION refuse_bad() RETURNS trigger AS $$ BEGIN IF NEW.EAN_Code = 'bad' THEN "
                        "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    Exec(QStringLiteral("CREATE TRIGGER refuse_bad BEFORE UPDATE ON Goods FOR EACH ROW EXECUTE FUNCTION refuse_bad()"));
  } else {
    Exec(QStringLiteral("CREATE TRIGGER refuse_bad BEFORE UPDATE ON Goods WHEN NEW.EAN_Code = 'bad' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  }
  // The three goods were added alike, so this one text serves as the earlier state of 6263 too.
  const QString before = Grouping(QStringLiteral("6261"));
  QVariantList goods;
  for (const char* barcode : {"6261", "bad", "6263"})
    goods << QStringList{QString::fromLatin1(barcode), QString(), QStringLiteral("x")};
  Open({{QStringLiteral("Goods"), goods}}, [&](frmRelatedPara* window) {
    PickLevel(window, 1, QStringLiteral("008"));
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
    ASSERT_EQ(boxes->Count(), 1);
    // The count was asserted just above because this indexes the first box directly.
    EXPECT_EQ(boxes->Boxes()[0].Icon(), MessageBox::vbCritical);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->cmdSave->isEnabled()) << "the grouping stays and can be saved again";
    EXPECT_EQ(window->txtComplexCode->text(), QStringLiteral("008"));
  });
  EXPECT_EQ(Grouping(QStringLiteral("6261")), before) << "the good before the failing one is back as it was";
  EXPECT_EQ(Grouping(QStringLiteral("6263")), before);
  // The failure is also written to the error log, under the name of the handler it happened in.
  EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("cmdSave_Click")));
}

}  // namespace

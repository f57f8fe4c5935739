// The serial-number window opened by an invoice window and driven as a user does:
// numbers typed and added, generated, deleted and saved, with the pending rows owned
// by the window that opened it.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/PendingSerials.h"
#include "core/WindowRegistry.h"
#include "goods/RegisterWindows.h"
#include "goods/frmSerial.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Compared whole against boxes->Prompts(), so every character counts, including the space that
// ends kNothingToDelete.
const QString kOverQuantity = QStringLiteral("سريال هاي وارده نبايد بيشتر از تعداد کالا باشند");
const QString kSaved = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");
const QString kNothingToDelete = QStringLiteral("هيچ موردي براي حذف يافت نشد ");
const QString kDuplicate = QStringLiteral("کد وارده تکراري مي باشد!");

// One record of the Serial table as the tests compare it. The expected lists fill it by position,
// so reordering the members changes their meaning. An untouched date reads "____/__/__", and a row
// without a pending owner reads back with an empty owner.
struct Row {
  QString serialNo;
  QString barcode;
  qint64 code;
  QString expireDate;
  QString note;
  QString owner;
  bool operator==(const Row&) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// It makes a failed comparison show the fields as text.
void PrintTo(const Row& r, std::ostream* out) {
  *out << "{" << r.serialNo.toStdString() << ", " << r.barcode.toStdString() << ", " << r.code << ", "
       << r.expireDate.toStdString() << ", " << r.note.toStdString() << ", " << r.owner.toStdString() << "}";
}

// Fixture that plays both sides of the serial window. Insert and Rows go straight to the table,
// Open shows the window modally for one of the two openers, and the other helpers type, click and
// read the grid. Tests compare the table after Open has returned, when the window is closed.
class SerialTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Has to precede any Open, which asks the registry for the window by name.
    goods::RegisterWindows();
    // The openers are bare widgets, so no invoice window has to be built; these names are what
    // marks them as the purchase and the sale window.
    buy.setObjectName(QStringLiteral("frmBuy"));
    sale.setObjectName(QStringLiteral("frmSale"));
  }
  void TearDown() override {
    // Goes before the base class tears down. A test that opened no window, such as the one on
    // shortest forms, gets null here, which delete accepts.
    delete WindowRegistry::Existing(QStringLiteral("frmSerial"));
    DatabaseTest::TearDown();
  }

  // Writes a row behind the window's back. Leaving out the owner passes an invalid QVariant, which
  // Rows() later reads as empty text, the mark of a row that is no longer pending.
  static void Insert(const QString& serialNo, const QString& barcode, qint64 code, const QVariant& owner = {}) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("INSERT INTO Serial (SerialNo, Ean_Code, Code, ExpireDate, Note, PendingOwner) "
                                        "VALUES (?, ?, ?, '____/__/__', '', ?)"),
                         {serialNo, barcode, code, owner});
    CloseConnection();
  }

  // Reads the whole table, so stray rows fail a comparison too. Expected lists must follow the
  // sort: barcode first, then number, as in 301 of good 111 before 400 of good 999.
  static QList<Row> Rows() {
    QList<Row> out;
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    EXPECT_TRUE(OpenConnection());
    db::RecordsetPtr rs = gConnection->Execute(QStringLiteral(
        "SELECT SerialNo, Ean_Code, Code, ExpireDate, Note, PendingOwner FROM Serial ORDER BY Ean_Code, SerialNo"));
    for (; !rs->Eof(); rs->MoveNext())
      out.append({rs->Text(QStringLiteral("SerialNo")), rs->Text(QStringLiteral("Ean_Code")),
                  rs->Long(QStringLiteral("Code")), rs->Text(QStringLiteral("ExpireDate")),
                  rs->Text(QStringLiteral("Note")), rs->Text(QStringLiteral("PendingOwner"))});
    CloseConnection();
    return out;
  }

  // The opener presses its serial button: the window opens modally with the options,
  // the steps run as the user, and the call returns when the window has closed.
  void Open(QWidget& opener, const QVariantMap& options, const std::function<void(frmSerial&)>& steps,
            bool closes = true) {
    // Fetched before the modal call, since the steps must be queued on this window while control
    // is still here.
    auto* window = qobject_cast<frmSerial*>(WindowRegistry::Instance(QStringLiteral("frmSerial")));
    ASSERT_NE(window, nullptr);
    bool forced = false;
    // The steps start once the window shows (the listing yields to the event loop before).
    std::function<void()> run = [&] {
      // Not shown yet: look again in 5 ms. With the window as the timer's context, a waiting call
      // is dropped if the window is destroyed. Holding locals by reference works because the modal
      // call below keeps this frame alive.
      if (!window->isVisible()) {
        QTimer::singleShot(5, window, run);
        return;
      }
      steps(*window);
      // Steps that leave the window open would block ShowModal for good, so it is closed here and
      // the fact remembered.
      if (window->isVisible()) {
        forced = true;
        window->reject();
      }
    };
    // Queued ahead of ShowModal, which returns only after the window closes; the timer fires from
    // the event loop running inside it.
    QTimer::singleShot(0, window, run);
    ASSERT_TRUE(Openers::ShowModal(QStringLiteral("frmSerial"), &opener, options));
    // With closes true, forced must be false: the user's own click closed the window. With closes
    // false, as after a refused save, it must be true.
    EXPECT_EQ(forced, !closes) << (closes ? "the window stayed open" : "the window closed by itself");
  }

  // Code 1 is what newly saved rows carry, which tells them from the seeded rows with code 40. Qty
  // is left out altogether when not given, so a test can open the window without a quantity.
  static QVariantMap Options(const QString& barcode, const QVariant& qty = {}) {
    QVariantMap options = {{QStringLiteral("GoodName"), QStringLiteral("Lamp")},
                           {QStringLiteral("Ean_Code"), barcode},
                           {QStringLiteral("Code"), 1}};
    if (qty.isValid()) options.insert(QStringLiteral("Qty"), qty);
    return options;
  }

  static void Add(frmSerial& w, const QString& number) {
    // Choosing a row fills the box, so the old text is selected for the typing to replace. Real
    // key events pass the box's own filtering of characters.
    w.txtSerial->setFocus();
    w.txtSerial->selectAll();
    QTest::keyClicks(w.txtSerial, number);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
  }
  static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  static void ClickRow(frmSerial& w, int row) {
    // Column 2 holds the serial number. visualRect answers in viewport coordinates, hence the
    // click goes to the viewport and not to the grid.
    const QPoint centre = w.Grid1->visualRect(w.Grid1->model()->index(row, 2)).center();
    QTest::mouseClick(w.Grid1->viewport(), Qt::LeftButton, {}, centre);
  }
  static QStringList Column(const frmSerial& w, int col) {
    QStringList out;
    // Row 0 is the heading, so a list of one number has Rows() equal to 2.
    for (int r = 1; r < w.Grid1->Rows(); ++r) out << w.Grid1->TextMatrix(r, col);
    return out;
  }

  // Members, so an opener outlives its windows and OwnerKey can still be asked for after the
  // window has closed.
  QWidget buy;
  QWidget sale;
};

TEST_F(SerialTest, NumbersAddedRefreshedLimitedAndSavedAsPendingRowsOfTheOpener) {
  Insert(QStringLiteral("900"), QStringLiteral("111"), 40);  // a unit of an earlier invoice
  Open(buy, Options(QStringLiteral("111"), QStringLiteral("3")), [&](frmSerial& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("سريال"));
    EXPECT_EQ(w.lblCode->text(), QStringLiteral("111"));
    EXPECT_EQ(w.lblName->text(), QStringLiteral("Lamp"));
    EXPECT_EQ(w.lblQty->text(), QStringLiteral("3"));
    EXPECT_EQ(Column(w, 2), QStringList{QStringLiteral("900")});

    EXPECT_EQ(w.txtSerial->text(), QStringLiteral("900")) << "the current row comes into the boxes";
    w.txtSerial->setFocus();
    w.txtSerial->selectAll();
    QTest::keyClick(w.txtSerial, Qt::Key_Backspace);
    Click(w.btnOK);  // an empty box only takes the focus back
    // Still the heading and 900: the empty box added nothing.
    EXPECT_EQ(w.Grid1->Rows(), 2);

    QTest::keyClicks(w.txtSerial, QStringLiteral("0012a"));  // the letter is dropped
    EXPECT_EQ(w.txtSerial->text(), QStringLiteral("0012"));
    w.txtExpireDate->setFocus();
    w.txtExpireDate->selectAll();
    // Only digits are typed; the box places them in its date pattern, giving 1405/12/30 in the
    // saved row.
    QTest::keyClicks(w.txtExpireDate, QStringLiteral("14051230"));
    w.txtNote->setFocus();
    QTest::keyClicks(w.txtNote, QStringLiteral("first"));
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_TRUE(w.txtSerial->text().isEmpty());
    EXPECT_EQ(w.txtNote->text(), QStringLiteral("first")) << "date and note stay for the next number";

    // Both boxes would otherwise carry over to 13, whose saved row is expected with a blank date.
    w.txtExpireDate->clear();
    w.txtNote->clear();
    Add(w, QStringLiteral("13"));
    // The list shows 0012 as typed; the shortening to 12 is seen only in the saved row.
    EXPECT_EQ(Column(w, 2), (QStringList{"900", "0012", "13"}));
    EXPECT_EQ(Column(w, 0), (QStringList{"1", "2", "3"}));

    Add(w, QStringLiteral("14"));  // three rows for three units: refused, kept in the box
    EXPECT_EQ(w.txtSerial->text(), QStringLiteral("14"));
    w.txtSerial->clear();

    // The same text again refreshes its row, whatever the limit.
    QTest::keyClicks(w.txtNote, QStringLiteral("again"));
    Add(w, QStringLiteral("13"));
    EXPECT_EQ(Column(w, 2), (QStringList{"900", "0012", "13"}));
    // Row 3 is number 13 and column 6 its note.
    EXPECT_EQ(w.Grid1->TextMatrix(3, 6), QStringLiteral("again"));

    Click(w.btnSave);
  });
  // One refusal for 14 and one success message. Neither the empty box nor the refresh of 13 in a
  // full list raises a prompt.
  EXPECT_EQ(boxes->Prompts(), (QStringList{kOverQuantity, kSaved}));
  const QString owner = PendingSerials::OwnerKey(&buy);
  EXPECT_EQ(Rows(), (QList<Row>{{"12", "111", 1, "1405/12/30", "first", owner},
                                {"13", "111", 1, "____/__/__", "again", owner},
                                {"900", "111", 40, "____/__/__", "", ""}}))
      << "each row keeps its own date and note; the earlier invoice's unit stays on it";
}

// 0500 and 500 differ as text but are the same number once normalised, so the clash with good 999
// appears at saving, not when the number is added.
TEST_F(SerialTest, ANumberSavedForAnotherGoodIsRefusedAndNothingIsWritten) {
  Insert(QStringLiteral("500"), QStringLiteral("999"), 40);
  Open(
      buy, Options(QStringLiteral("111"), 5),
      [&](frmSerial& w) {
        Add(w, QStringLiteral("501"));
        Add(w, QStringLiteral("0500"));
        Add(w, QStringLiteral("501"));  // refreshed, not listed twice
        EXPECT_EQ(Column(w, 2), (QStringList{"501", "0500"}));
        Click(w.btnSave);
        EXPECT_TRUE(w.isVisible()) << "the list is kept for correction";
        // The current row moves to the refused number, 0500 in row 2.
        EXPECT_EQ(w.Grid1->Row(), 2);
      },
      false);
  // The second line of the prompt names the number in its normalised form, 500.
  EXPECT_EQ(boxes->Prompts(), QStringList{kDuplicate + QStringLiteral("\r\n500")});
  EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("اخطار!")});
  // 501 was free, yet it is missing too: one refused number holds back the whole list.
  EXPECT_EQ(Rows(), (QList<Row>{{"500", "999", 40, "____/__/__", "", ""}}));
}

// New rows saved with the note box empty hold the empty text, not NULL: typed and
// automatic numbers alike.
TEST_F(SerialTest, NewRowsWithoutANoteHoldTheEmptyText) {
  const struct {
    const char* what;
    bool automatic;
    const char* number;  // the row saved
  } cases[] = {
      {"a typed number", false, "5"},
      {"an automatic number", true, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenConnection());
    // Each case needs an empty table: with the 5 of the first case left in it, the automatic
    // number would be 6 instead of 1.
    gConnection->Execute(QStringLiteral("DELETE FROM Serial"));
    CloseConnection();
    boxes->Clear();
    Open(buy, Options(QStringLiteral("111"), 1), [&](frmSerial& w) {
      w.txtNote->clear();
      if (c.automatic) Click(w.btnAutoSerial);
      else Add(w, QString::fromLatin1(c.number));
      Click(w.btnSave);
    });
    EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
    EXPECT_EQ(Rows(), (QList<Row>{{c.number, "111", 1, "____/__/__", "", PendingSerials::OwnerKey(&buy)}}));
    // Rows() reads NULL and empty text alike, so the difference is checked in SQL.
    EXPECT_EQ(Count(QStringLiteral("Serial WHERE Note = ''")), 1);
    EXPECT_EQ(Count(QStringLiteral("Serial WHERE Note IS NULL")), 0);
  }
}

TEST_F(SerialTest, AutomaticNumbersContinueAfterTheLargestSavedNumber) {
  struct Case {
    const char* what;
    QStringList listed;  // saved rows of the good before opening
    QStringList added;
    QStringList prompts;
  };
  // Three units with one already listed leave room for two, so 42 and 43 are added and the
  // over-quantity prompt comes once across both clicks. With an empty list all three fit and
  // nothing is said.
  const Case cases[] = {
      {"empty list, three units", {}, {"42", "43", "44"}, {}},
      {"one unit listed", {"7"}, {"42", "43"}, {kOverQuantity}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(QStringLiteral("DELETE FROM Serial"));
    CloseConnection();
    // The largest number belongs to another good, which shows that the numbering runs across all
    // goods: 41 leads to 42.
    Insert(QStringLiteral("41"), QStringLiteral("999"), 40);
    for (const QString& n : c.listed) Insert(n, QStringLiteral("111"), 40);
    boxes->Clear();
    Open(buy, Options(QStringLiteral("111"), 3), [&](frmSerial& w) {
      Click(w.btnAutoSerial);
      EXPECT_EQ(Column(w, 2), c.listed + c.added);
      Click(w.btnAutoSerial);  // again before saving: only the row of the first number is refreshed
      EXPECT_EQ(Column(w, 2), c.listed + c.added);
      Click(w.btnExit);
    });
    EXPECT_EQ(boxes->Prompts(), c.prompts);
  }
}

// Two stations generate numbers at once: the other station's save lands while this
// window still shows its proposals. Both saves keep every row; no number is taken twice.
TEST_F(SerialTest, AutomaticNumbersOfTwoStationsAtOnceAreBothSavedNoneTwice) {
  Insert(QStringLiteral("40"), QStringLiteral("999"), 40);
  Insert(QStringLiteral("AB-77"), QStringLiteral("999"), 40);  // not a number: never counted
  Open(buy, Options(QStringLiteral("111"), 4), [&](frmSerial& w) {
    Click(w.btnAutoSerial);
    ASSERT_EQ(Column(w, 2), (QStringList{"41", "42", "43", "44"}));
    Add(w, QStringLiteral("44"));  // typed over a proposal: kept as typed
    // The other station saved its generated numbers meanwhile.
    Insert(QStringLiteral("41"), QStringLiteral("222"), 1, QStringLiteral("other station"));
    Insert(QStringLiteral("42"), QStringLiteral("222"), 1, QStringLiteral("other station"));
    Click(w.btnSave);
  });
  EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
  QStringList mine;
  for (const Row& r : Rows())
    if (r.barcode == QStringLiteral("111")) mine << r.serialNo;
  // The order is irrelevant here; sorting as text works because the numbers all have two digits.
  mine.sort();
  // With 41 and 42 taken, the three generated rows end up on 43, 45 and 46, stepping over the
  // typed 44. Which row received which number is left unchecked.
  EXPECT_EQ(mine, (QStringList{"43", "44", "45", "46"}));
  // Two seeded rows, two of the other station and four of this window.
  EXPECT_EQ(Rows().size(), 8);
}

TEST_F(SerialTest, DeletingASavedRowReachesTheTableAtOnceAnUnsavedOneOnlyLeavesTheList) {
  Insert(QStringLiteral("300"), QStringLiteral("111"), 40);
  Insert(QStringLiteral("301"), QStringLiteral("111"), 40);
  Insert(QStringLiteral("12.5"), QStringLiteral("111"), 40);
  Insert(QStringLiteral("400"), QStringLiteral("999"), 40);
  Open(buy, Options(QStringLiteral("111"), 9), [&](frmSerial& w) {
    EXPECT_EQ(Column(w, 2).size(), 3);
    // Row 0 is the heading, so there is nothing to delete: the prompt appears and the heading with
    // its three rows stays.
    w.Grid1->SetRow(0);
    Click(w.btnDelete);
    EXPECT_EQ(w.Grid1->Rows(), 4);

    const int row300 = w.Grid1->FindRow(QStringLiteral("300"), 2);
    ClickRow(w, row300);
    EXPECT_EQ(w.txtSerial->text(), QStringLiteral("300")) << "the chosen row comes into the boxes";
    Click(w.btnDelete);
    ClickRow(w, w.Grid1->FindRow(QStringLiteral("12.5"), 2));
    Click(w.btnDelete);
    // The list now holds a number that exists in the table under good 999. Deleting it here must
    // not reach that row, which the final comparison still expects.
    Add(w, QStringLiteral("400"));  // another good's number, never saved here
    ClickRow(w, w.Grid1->FindRow(QStringLiteral("400"), 2));
    Click(w.btnDelete);
    EXPECT_EQ(Column(w, 2), QStringList{QStringLiteral("301")});
    // Leaves without saving, so 300 and 12.5 can only have gone from the table through the delete
    // button itself.
    Click(w.btnExit);
  });
  EXPECT_EQ(boxes->Prompts(), QStringList{kNothingToDelete});
  EXPECT_EQ(Rows(), (QList<Row>{{"301", "111", 40, "____/__/__", "", ""}, {"400", "999", 40, "____/__/__", "", ""}}));
}

TEST_F(SerialTest, PendingRowsOfAnotherWindowAreListedButNotTakenOver) {
  Open(buy, Options(QStringLiteral("111"), 2), [&](frmSerial& w) {
    Add(w, QStringLiteral("1"));
    Click(w.btnSave);
  });
  // The sale window gives no quantity: the purchase window's last one applies.
  Open(sale, Options(QStringLiteral("111")), [&](frmSerial& w) {
    EXPECT_EQ(w.lblQty->text(), QStringLiteral("2"));
    EXPECT_EQ(Column(w, 2), QStringList{QStringLiteral("1")});
    Add(w, QStringLiteral("2"));
    Click(w.btnSave);
  });
  // The sale window had number 1 in its list when it saved, yet the row keeps the purchase window
  // as owner; only the new number 2 gets the sale window's key.
  EXPECT_EQ(Rows(), (QList<Row>{{"1", "111", 1, "____/__/__", "", PendingSerials::OwnerKey(&buy)},
                                {"2", "111", 1, "____/__/__", "", PendingSerials::OwnerKey(&sale)}}));
}

TEST_F(SerialTest, NumbersAreSentInTheirShortestForm) {
  // Leading zeros and trailing decimal zeros go, reading stops at the first character that cannot
  // continue the number, and empty text counts as 0. Fifteen digits come through whole; 1 followed
  // by fifteen zeros turns into exponent form.
  const std::pair<const char*, const char*> cases[] = {
      {"0012", "12"},   {"12.50", "12.5"}, {"", "0"},           {".5", "0.5"},
      {"7x9", "7"},     {"1.2.3", "1.2"},  {"999999999999999", "999999999999999"},
      {"1000000000000000", "1E+15"},
  };
  for (const auto& [text, normal] : cases)
    EXPECT_EQ(frmSerial::NormalisedNumber(QString::fromLatin1(text)), QString::fromLatin1(normal)) << text;
}

}  // namespace

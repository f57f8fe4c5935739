// A customer's profile and its lists, driven as a user drives them: a value added to
// one list refills only that list's choice, and the profile saves what is chosen.

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "parties/RegisterWindows.h"
#include "parties/WindowDriver.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

using namespace MainModule;
using namespace partytest;

namespace {

// Runs the customer profile, the list window behind one of its choices and the dialog for a single
// value as nested modal windows, then checks what each save leaves in Types. The fixture seeds one
// customer and four list values with fixed Counters, and the customer's ID columns refer to those
// Counters. The first test carries a new value from the dialog through the list into the profile
// and the customer's row. The other two delete a row behind an open window and expect this refusal
// text, no write, and a window that stays open with its input.
const QString kGone = QStringLiteral(" ثبت انجام نشد") + QLatin1Char('\n') + QStringLiteral("رديف مورد نظر حذف شده است");

class CustomerProfile : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    parties::RegisterWindows();
    ConnectionScope scope;
    ASSERT_TRUE(scope.IsOpen());
    // Customer 1 has grade 101 in ID1, job 103 in ID2 and 999 in ID4, which matches no row. Kinds
    // 1010, 1011 and 1013 are the lists of grades, jobs and ranges. B-grade has a lower Counter
    // than A-grade, so a list ordered by name can be told from one ordered by Counter.
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, ID1, ID2, ID3, ID4, ID5, ID6, Value12, Value13) VALUES "
        "(1, 11, '12', 'Reza', 'Ahmadi', 101, 103, 0, 999, 2, 1, '3', ''), "
        "(101, 1010, NULL, 'B-grade', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "(102, 1010, NULL, 'A-grade', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "(103, 1011, NULL, 'Shop', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "(104, 1013, NULL, '20-30', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    // The rows above were written without the generator, so it is moved to their highest Counter;
    // the next value then gets 105.
    gConnection->Execute(QStringLiteral("UPDATE TypesCounter SET LastCounter = 104"));
  }
  void TearDown() override {
    // The windows are deleted before the base fixture tears down, so none stays registered for the
    // next test.
    for (const char* name : {"frmCustomerInfo", "frmCustomerPara", "frmNewCustomerPara"})
      delete WindowRegistry::Existing(QString::fromLatin1(name));
    DatabaseTest::TearDown();
  }

  QVariant Value(const QString& sql) { return Scalar(sql); }

  // Keeps the order of the combo box, so comparing the result also checks the sorting.
  static QStringList Items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
};

TEST_F(CustomerProfile, ListValueAddedRefillsThatChoiceAndTheProfileSaves) {
  QWidget caller;
  caller.setObjectName(QStringLiteral("frmCustomers"));
  // Starts as the opposite of what is expected, so the check below fails unless RunModal sets it.
  bool leftOpen = true;
  RunModal(QStringLiteral("frmCustomerInfo"),
           [&] { Openers::ShowModal(QStringLiteral("frmCustomerInfo"), &caller, {{QStringLiteral("CustomerID"), 1}}); },
           [&](QWidget* w) {
             auto* grade = Child<QComboBox>(w, "cmbGrade");
             auto* job = Child<QComboBox>(w, "cmbJob");
             auto* range = Child<QComboBox>(w, "cmbRange");
             EXPECT_EQ(Child<QLineEdit>(w, "txtLName")->text(), QStringLiteral("Ahmadi"));
             EXPECT_EQ(Items(grade), (QStringList{QStringLiteral("A-grade"), QStringLiteral("B-grade")})) << "by name";
             EXPECT_EQ(grade->currentText(), QStringLiteral("B-grade"));
             EXPECT_EQ(job->currentText(), QStringLiteral("Shop"));
             EXPECT_EQ(range->currentIndex(), -1) << "a value the list no longer has shows as no choice";
             // ID5 = 2 shows as rdoType1 and ID6 = 1 as rdoType20.
             EXPECT_TRUE(Child<QRadioButton>(w, "rdoType1")->isChecked());
             EXPECT_TRUE(Child<QRadioButton>(w, "rdoType20")->isChecked());

             // The list window of the first list, and a value added in it.
             RunModal(QStringLiteral("frmCustomerPara"), [&] { Click(w, "cmdGrade"); }, [&](QWidget* list) {
               // The title shows that cmdGrade opened the list window for its own list and not for
               // another.
               EXPECT_EQ(list->windowTitle(), QStringLiteral("ميزان تحصيلات"));
               auto* values = Child<platform::Grid>(list, "Grid1");
               // One row is the heading, so 3 rows mean the two seeded grades.
               EXPECT_EQ(values->Rows() - 1, 2);
               RunModal(QStringLiteral("frmNewCustomerPara"), [&] { Click(list, "cmdNew"); }, [&](QWidget* dialog) {
                 // A name of blanks only is refused and the dialog stays open, which lets the next
                 // lines type again in the same dialog.
                 Type(dialog, "txtName", QStringLiteral("   "));
                 boxes->Clear();
                 Click(dialog, "cmdSave");
                 EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("هيچ عنواني وارد نشده است")});
                 // The blanks around the name are dropped at the save; the later checks look for
                 // exactly "C-grade".
                 Type(dialog, "txtName", QStringLiteral(" C-grade "));
                 Click(dialog, "cmdSave");
               });
               EXPECT_EQ(ColumnTexts(values, 1).contains(QStringLiteral("C-grade")), true) << "the list shows the value";
               // The profile's script goes on only after the list window has closed, so the checks
               // below see the combo box already refilled.
               Click(list, "cmdExit");
             });
             EXPECT_EQ(Items(grade), (QStringList{QStringLiteral("A-grade"), QStringLiteral("B-grade"), QStringLiteral("C-grade")}));
             EXPECT_EQ(grade->currentIndex(), -1) << "the refilled list loses its choice";
             EXPECT_EQ(job->currentText(), QStringLiteral("Shop")) << "the other lists keep theirs";
             // Index 2 is C-grade in name order. The choice has to be made again because the
             // refill cleared it.
             grade->setCurrentIndex(2);
             // Changes ID5 from 2 to 1, while the second group of buttons is left alone and keeps
             // ID6 = 1.
             Child<QRadioButton>(w, "rdoType0")->click();
             Type(w, "txtGiftCount", QStringLiteral(" 2 "));
             boxes->Clear();
             Click(w, "cmdSave");
             EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("ثبت صورت پذيرفت")});
           },
           &leftOpen);
  EXPECT_FALSE(leftOpen) << "the save closes the profile";
  const int added = Value(QStringLiteral("SELECT Counter FROM Types WHERE TypeNo = 1010 AND Name = 'C-grade'")).toInt();
  EXPECT_EQ(added, 105) << "from the one generator";
  ConnectionScope scope;
  const db::RecordsetPtr rs =
      gConnection->Execute(QStringLiteral("SELECT ID1, ID2, ID3, ID4, ID5, ID6, Value12, Value13 FROM Types WHERE Counter = 1"));
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Long(QStringLiteral("ID1")), added);
  EXPECT_EQ(rs->Long(QStringLiteral("ID2")), 103);
  // The seeded 999 had no entry in the list, so the range showed no choice and the save replaced
  // 999 with 0.
  EXPECT_EQ(rs->Long(QStringLiteral("ID4")), 0) << "no choice saves 0";
  EXPECT_EQ(rs->Long(QStringLiteral("ID5")), 1);
  EXPECT_EQ(rs->Long(QStringLiteral("ID6")), 1);
  // The field behind Value12 was not touched and keeps the seeded 3, while Value13 gets the typed
  // " 2 " without its blanks.
  EXPECT_EQ(rs->Text(QStringLiteral("Value12")), QStringLiteral("3"));
  EXPECT_EQ(rs->Text(QStringLiteral("Value13")), QStringLiteral("2"));
}

// A profile saved for a customer that has no row (deleted at another station while the
// window was open, or gone before it opened) is refused in the module's words: nothing
// is written, and the window stays with what was chosen and typed.
TEST_F(CustomerProfile, ASaveForACustomerWithoutItsRowIsRefused) {
  // The first case removes row 1 after the window has read it. In the second the window opens on a
  // Counter that no row has.
  const struct {
    const char* what;
    qint32 customer;
    bool deletedMeanwhile;
  } cases[] = {
      {"deleted at another station while the window was open", 1, true},
      {"no row when the window opened", 77, false},
  };
  QWidget caller;
  caller.setObjectName(QStringLiteral("frmCustomers"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool leftOpen = false;
    RunModal(QStringLiteral("frmCustomerInfo"),
             [&] {
               Openers::ShowModal(QStringLiteral("frmCustomerInfo"), &caller, {{QStringLiteral("CustomerID"), c.customer}});
             },
             [&](QWidget* w) {
               auto* grade = Child<QComboBox>(w, "cmbGrade");
               // Index 0 is A-grade, Counter 102. The seeded customer had 101, so a 102 in ID1
               // afterwards could only come from this save.
               grade->setCurrentIndex(0);
               Child<QRadioButton>(w, "rdoType0")->click();
               Type(w, "txtCerCount", QStringLiteral("5"));
               // The deletion comes after loading and before the save, so the window still shows
               // the full profile of a customer that is gone.
               if (c.deletedMeanwhile) AtAnotherStation(QStringLiteral("DELETE FROM Types WHERE Counter = ?"), {c.customer});
               boxes->Clear();
               Click(w, "cmdSave");
               EXPECT_EQ(boxes->Prompts(), QStringList{kGone});
               EXPECT_EQ(boxes->Boxes().value(0).Icon(), MessageBox::vbCritical);
               EXPECT_TRUE(w->isVisible());
               EXPECT_EQ(grade->currentText(), QStringLiteral("A-grade"));
               EXPECT_TRUE(Child<QRadioButton>(w, "rdoType0")->isChecked());
               EXPECT_EQ(Child<QLineEdit>(w, "txtCerCount")->text(), QStringLiteral("5"));
             },
             &leftOpen);
    EXPECT_TRUE(leftOpen) << "the refusal keeps the window";
    EXPECT_EQ(Count(QStringLiteral("Types WHERE Counter = ?"), {c.customer}), 0) << "no row made";
    // Searches by the values entered and not by Counter, so a write to some other row would be
    // found too.
    EXPECT_EQ(Count(QStringLiteral("Types WHERE Value12 = '5' OR ID1 = 102")), 0);
  }
  // Checked after the loop, so it covers both cases.
  EXPECT_EQ(folder->ErrorLog(), QString()) << "a refusal, not a fault";
}

// A list value renamed in the value dialog after another station deleted it: the
// rename is refused in the module's words, no row is written, and the dialog stays
// with the name typed.
TEST_F(CustomerProfile, ARenameOfAValueDeletedMeanwhileIsRefused) {
  const struct {
    const char* what;
    // The empty case saves the name unchanged; it must be refused as well, because the row is gone
    // whether or not the text differs.
    QString typed;  // empty: the name as read
  } cases[] = {
      {"a new name typed", QStringLiteral("C-grade")},
      {"the name as read", QString()},
  };
  QWidget caller;
  caller.setObjectName(QStringLiteral("frmCustomerInfo"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      ConnectionScope scope;
      // Each round deletes row 120, so each round writes it again. The block closes the connection
      // scope before the window opens.
      gConnection->Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Name) VALUES (120, 1010, 'D-grade')"));
    }
    RunModal(QStringLiteral("frmCustomerPara"),
             [&] { Openers::ShowModal(QStringLiteral("frmCustomerPara"), &caller, {{QStringLiteral("TypeNo"), 1010}}); },
             [&](QWidget* list) {
               auto* values = Child<platform::Grid>(list, "Grid1");
               // indexOf counts values from 0 and FixedRows turns that into a grid row: D-grade
               // after A-grade and B-grade is index 2, and row 3 with one heading row. A value not
               // found gives -1 and so a row below FixedRows, which the next line rejects.
               const int row = static_cast<int>(ColumnTexts(values, 1).indexOf(QStringLiteral("D-grade"))) + values->FixedRows();
               ASSERT_GE(row, values->FixedRows());
               ClickRow(values, row);
               bool dialogLeftOpen = false;
               RunModal(QStringLiteral("frmNewCustomerPara"), [&] { Click(list, "cmdEdit"); },
                        [&](QWidget* dialog) {
                          auto* name = Child<QLineEdit>(dialog, "txtName");
                          EXPECT_EQ(name->text(), QStringLiteral("D-grade"));
                          if (!c.typed.isEmpty()) Type(dialog, "txtName", c.typed);
                          // The dialog has already read the name, so only the save can notice that
                          // the row is gone.
                          AtAnotherStation(QStringLiteral("DELETE FROM Types WHERE Counter = 120"));
                          boxes->Clear();
                          Click(dialog, "cmdSave");
                          EXPECT_EQ(boxes->Prompts(), QStringList{kGone});
                          EXPECT_TRUE(dialog->isVisible());
                          EXPECT_EQ(name->text(), c.typed.isEmpty() ? QStringLiteral("D-grade") : c.typed);
                        },
                        &dialogLeftOpen);
               EXPECT_TRUE(dialogLeftOpen) << "the refusal keeps the dialog";
               Click(list, "cmdExit");
             });
    // Looks for both names as well as the Counter, so a refused rename that added a row under a
    // new Counter would be caught.
    EXPECT_EQ(Count(QStringLiteral("Types WHERE Counter = 120 OR Name = 'C-grade' OR Name = 'D-grade'")), 0);
  }
  EXPECT_EQ(folder->ErrorLog(), QString());
}

}  // namespace

// The supplier window driven as a user drives it: a supplier with its groups and two
// contact persons, codes kept unique when a supplier is edited, the other fax kept.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <gtest/gtest.h>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "parties/PartyRecords.h"
#include "parties/RegisterWindows.h"
#include "parties/WindowDriver.h"
#include "parties/frmSources.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

using namespace MainModule;
using namespace partytest;

namespace {

const QString kDone = QStringLiteral("عمليات با موفقيت انجام شد");

// Each test gets a fresh registry window, shown and set to type 10. The tests act on its widgets
// by object name, then read the Types table with SQL, so what is checked is what was written and
// not just what the window shows.
class SupplierWindow : public testsupport::DatabaseTest {
 protected:
  // The windows are registered before one is asked for by name, and the type is set before
  // frmSourceSetup runs. A failed ASSERT here returns at once, and gtest then skips the test body
  // but still calls TearDown.
  void SetUp() override {
    DatabaseTest::SetUp();
    parties::RegisterWindows();
    gListLimit = QStringLiteral(" 100 ");
    window = qobject_cast<frmSources*>(WindowRegistry::Instance(QStringLiteral("frmSources")));
    // qobject_cast also gives null for an object of another class, so this stops the test before
    // window is used.
    ASSERT_NE(window, nullptr);
    window->SetTypeNo(10);
    window->frmSourceSetup();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  void TearDown() override {
    // The windows a test may have opened go before the base class tears down. Deleting a null
    // pointer does nothing, so a name for which Existing gives null is harmless here.
    for (const char* name : {"frmSources", "frmSupplierGroup", "frmCompanySearch"})
      delete WindowRegistry::Existing(QString::fromLatin1(name));
    DatabaseTest::TearDown();
  }

  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Scalar(sql, params); }
  // toInt gives 0 for a null or a text that is no number, so 0 can also mean that nothing was
  // read. That is why keys fetched this way are asserted to be above 0 where the test depends on
  // them.
  int Count(const QString& sql, const QVariantList& params = {}) { return Value(sql, params).toInt(); }

  platform::Grid* Suppliers() const { return Child<platform::Grid>(window, "Grid2"); }
  platform::Grid* Contacts() const { return Child<platform::Grid>(window, "Grid1"); }

  // Searches below the fixed rows and returns the first match, or -1 if there is none. A blank
  // cell reads as 0, so the counter looked for must be above 0.
  int RowOf(platform::Grid* grid, int col, qint32 counter) const {
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row)
      if (grid->TextMatrix(row, col).toInt() == counter) return row;
    return -1;
  }

  // Types a new supplier and saves it; its Counter.
  qint32 SaveSupplier(const QString& name, const QString& family) {
    Click(window, "cmdNewCompany");
    Type(window, "txtName1", name);
    Type(window, "txtFamily1", family);
    Click(window, "cmdSaveCompany");
    // The same name may be saved more than once, so the highest Counter is taken as the newest
    // row. With no match MAX is NULL and the result is 0.
    return Value(QStringLiteral("SELECT MAX(Counter) FROM Types WHERE TypeNo = 10 AND Name = ?"), {name}).toInt();
  }

  // Column 8 of the supplier list holds the Counter. The supplier must already be listed, or RowOf
  // hands on -1 as the row.
  void LoadSupplier(qint32 counter) { DoubleClickRow(Suppliers(), RowOf(Suppliers(), 8, counter)); }

  // Clicks the middle of the second tab with the mouse, so the window can still refuse the change.
  // Callers look at fraTab1 to learn whether the contacts came up.
  void ChooseContactsTab() {
    auto* tabs = Child<QTabBar>(window, "TabStrip1");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  }

  // The window is deleted by its name in TearDown, not through this pointer.
  frmSources* window = nullptr;
};

TEST_F(SupplierWindow, SupplierWithTwoContactsAndAGroup) {
  // The groups: two added in the dialog, both chosen; the text follows the list's order.
  Type(window, "txtName1", QStringLiteral("Pakhsh"));
  Type(window, "txtFamily1", QStringLiteral("Alborz"));
  Type(window, "txtOFax1", QStringLiteral("021-555"));
  // The first function opens the dialog and the second drives it while it is open. An ASSERT that
  // fails inside the second leaves that function, not the whole test.
  RunModal(QStringLiteral("frmSupplierGroup"), [&] { Click(window, "cmdGroup"); }, [&](QWidget* dialog) {
    for (const QString& name : {QStringLiteral(" Dairy "), QStringLiteral("Bakery"), QStringLiteral("Dairy")}) {
      Type(dialog, "txtGroup", name);
      // Clearing before each click leaves just the prompts of the last add. " Dairy " was stored
      // without its blanks, so the third name, "Dairy", is the one reported as a duplicate.
      boxes->Clear();
      Click(dialog, "cmdAdd");
    }
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("گروه تكراري است")}) << "the same name, blanks ignored";
    auto* list = Child<QListWidget>(dialog, "List1");
    ASSERT_EQ(list->count(), 2);
    // The rows are selected from the bottom up, yet the text expected is "Bakery;Dairy": the order
    // of selecting must not matter.
    list->item(1)->setSelected(true);
    list->item(0)->setSelected(true);
    Click(dialog, "cmdOk");
  });
  EXPECT_EQ(Child<QLineEdit>(window, "txtGroup1")->text(), QStringLiteral("Bakery;Dairy"));
  boxes->Clear();
  Click(window, "cmdSaveCompany");
  EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
  // This relies on the supplier just saved being the one row of type 10.
  const qint32 supplier = Value(QStringLiteral("SELECT Counter FROM Types WHERE TypeNo = 10")).toInt();
  ASSERT_GT(supplier, 0);
  EXPECT_EQ(Value(QStringLiteral("SELECT Value10 FROM Types WHERE Counter = ?"), {supplier}).toString(),
            QStringLiteral("Bakery;Dairy"));
  // Follows AccountingGroupID from the supplier to its account, which must stand under parent 14
  // and be named with the name and the family joined by a blank.
  EXPECT_EQ(Value(QStringLiteral("SELECT a.Name FROM tblAccountingGroup a JOIN Types t ON t.AccountingGroupID = a.ID "
                                 "WHERE t.Counter = ? AND a.ParentCode = 14"),
                  {supplier})
                .toString(),
            QStringLiteral("Pakhsh Alborz"));
  EXPECT_EQ(Child<QLineEdit>(window, "txtName1")->text(), QString()) << "a new supplier after the save";

  // A new supplier cannot see contacts; the saved one, loaded, can.
  boxes->Clear();
  ChooseContactsTab();
  EXPECT_EQ(boxes->Count(), 1);
  EXPECT_FALSE(Child<QWidget>(window, "fraTab1")->isVisible());
  LoadSupplier(supplier);
  EXPECT_EQ(Child<QLineEdit>(window, "txtOFax1")->text(), QStringLiteral("021-555")) << "the other fax is kept";
  ChooseContactsTab();
  EXPECT_TRUE(Child<QWidget>(window, "fraTab1")->isVisible());
  EXPECT_EQ(Child<QLabel>(window, "lblCompamyName")->text(), QStringLiteral("Pakhsh Alborz"));

  // Saving a new contact twice keeps one row; New makes the second one.
  Type(window, "txtName2", QStringLiteral("Reza"));
  Type(window, "txtLName2", QStringLiteral("Nouri"));
  Type(window, "txtFPhone2", QStringLiteral("111"));
  Click(window, "cmdSave2");
  // The first save inserted the contact, so this one has to update that row. The phones "111;222"
  // in one cell further down show that both saves reached the same contact.
  Type(window, "txtSPhone2", QStringLiteral("222"));
  Click(window, "cmdSave2");
  Click(window, "cmdNew2");
  Type(window, "txtName2", QStringLiteral("Mina"));
  boxes->Clear();
  Click(window, "cmdSave2");
  EXPECT_EQ(boxes->Prompts(), QStringList{kDone});
  // Contacts are rows of Types as well: their TypeNo is 12 and Link holds the Counter of their
  // supplier.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 12 AND Link = ?"), {supplier}), 2);
  // The cell is the last name, a blank and the first name, so Mina, who has no last name, keeps
  // the leading blank. The phones are joined the same way, and two empty ones leave a lone ";".
  EXPECT_EQ(ColumnTexts(Contacts(), 1), (QStringList{QStringLiteral("Nouri Reza"), QStringLiteral(" Mina")}));
  EXPECT_EQ(ColumnTexts(Contacts(), 3), (QStringList{QStringLiteral("111;222"), QStringLiteral(";")}));
  // Contacts take their keys from the one generator: no key is handed out twice.
  EXPECT_EQ(Value(QStringLiteral("SELECT MAX(Counter) FROM Types")).toInt(),
            Value(QStringLiteral("SELECT LastCounter FROM TypesCounter")).toInt());

  // Delete with no contact row chosen removes nothing; with one, that one after the question.
  Contacts()->SetRow(0);
  boxes->Clear();
  Click(window, "cmdDel2");
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("هيچ موردي براي حذف يافت نشد ")});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 12")), 2);
  // Row 0 holds the captions, so Reza is row 1 and Mina row 2.
  ClickRow(Contacts(), 2);
  EXPECT_EQ(Child<QLineEdit>(window, "txtName2")->text(), QStringLiteral("Mina")) << "a click loads the contact";
  // The answer must be in place before the click, because the question comes up while the click is
  // handled.
  boxes->Answer(MessageBox::vbOK);
  Click(window, "cmdDel2");
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 12")), 1);
  EXPECT_EQ(ColumnTexts(Contacts(), 1), QStringList{QStringLiteral("Nouri Reza")});
}

// Codes are unique among customers and suppliers on every save, and a save that is
// refused writes nothing (the account keeps its name).
TEST_F(SupplierWindow, CodesStayUniqueWhenASupplierIsEdited) {
  {
    // The customer is written straight to the database, and the block closes the connection scope
    // before the window is driven.
    ConnectionScope scope;
    parties::NewParty customer;
    customer.Code = QStringLiteral("50");
    customer.Name = QStringLiteral("Customer");
    parties::InsertParty(*gConnection, customer);
  }
  const qint32 supplier = SaveSupplier(QStringLiteral("Tamin"), QStringLiteral("Kala"));
  window->frmSourceSetup();
  // No code was typed for the supplier. It got 51 because the customer already holds 50, so the
  // numbering runs over both kinds of party.
  EXPECT_EQ(Value(QStringLiteral("SELECT Code FROM Types WHERE Counter = ?"), {supplier}).toString(), QStringLiteral("51"));
  // Both cases edit the same supplier, so their order counts. Code 50 is taken, and the account
  // must stay "Tamin Kala" although another family was typed; 77 is free, so code and account name
  // both change.
  const struct {
    QString code;
    QString family;
    QStringList prompts;
    QString savedCode;
    QString accountName;
  } cases[] = {
      {QStringLiteral("50"), QStringLiteral("Other"), {QStringLiteral("! کد وارده تکراري است")}, QStringLiteral("51"),
       QStringLiteral("Tamin Kala")},
      {QStringLiteral("77"), QStringLiteral("Other"), {kDone}, QStringLiteral("77"), QStringLiteral("Tamin Other")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code.toStdString());
    LoadSupplier(supplier);
    Type(window, "txtCode1", c.code);
    Type(window, "txtFamily1", c.family);
    boxes->Clear();
    Click(window, "cmdSaveCompany");
    EXPECT_EQ(boxes->Prompts(), c.prompts);
    EXPECT_EQ(Value(QStringLiteral("SELECT Code FROM Types WHERE Counter = ?"), {supplier}).toString(), c.savedCode);
    EXPECT_EQ(Value(QStringLiteral("SELECT a.Name FROM tblAccountingGroup a JOIN Types t ON t.AccountingGroupID = a.ID "
                                   "WHERE t.Counter = ?"),
                    {supplier})
                  .toString(),
              c.accountName);
  }
  // Shorter codes list first.
  SaveSupplier(QStringLiteral("Nine"), QString());
  {
    ConnectionScope scope;
    // As text "9" sorts after "77", so finding it first in the list shows that the length is
    // compared before the characters. The update bypasses the window, hence the new setup before
    // the list is read.
    gConnection->Execute(QStringLiteral("UPDATE Types SET Code = '9' WHERE Name = 'Nine'"));
  }
  window->frmSourceSetup();
  EXPECT_EQ(ColumnTexts(Suppliers(), 1), (QStringList{QStringLiteral("9"), QStringLiteral("77")}));
}

// A contact written after another station deleted its supplier (and with it its
// contacts), or the contact alone, is refused in the module's words: no contact is
// left without its supplier, none is written anew, and the boxes keep what was typed.
TEST_F(SupplierWindow, AContactOfASupplierOrAContactDeletedMeanwhileIsRefused) {
  // The refusal is one prompt of two lines, so it is compared as a single entry.
  const QString gone = QStringLiteral(" ثبت انجام نشد") + QLatin1Char('\n') + QStringLiteral("رديف مورد نظر حذف شده است");
  enum class Deleted { Supplier, Contact };
  // A new contact has no row that another station could delete, so the fourth pairing has no case.
  const struct {
    const char* what;
    bool loaded;  // a saved contact loaded from the list, else a new one
    Deleted deleted;
  } cases[] = {
      {"a new contact, its supplier deleted", false, Deleted::Supplier},
      {"a loaded contact, its supplier deleted", true, Deleted::Supplier},
      {"a loaded contact, deleted alone", true, Deleted::Contact},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qint32 supplier = SaveSupplier(QStringLiteral("Pakhsh"), QString::fromLatin1(c.what));
    window->frmSourceSetup();
    LoadSupplier(supplier);
    ChooseContactsTab();
    ASSERT_TRUE(Child<QWidget>(window, "fraTab1")->isVisible());
    // Stays 0 for a new contact. It is used just for deleting a contact alone, a case that goes
    // with a loaded one.
    qint32 contact = 0;
    if (c.loaded) {
      Type(window, "txtName2", QStringLiteral("Reza"));
      Click(window, "cmdSave2");
      contact = Value(QStringLiteral("SELECT Counter FROM Types WHERE TypeNo = 12 AND Link = ?"), {supplier}).toInt();
      ASSERT_GT(contact, 0);
      ClickRow(Contacts(), 1);
    }
    Type(window, "txtName2", QStringLiteral("Mina"));
    Type(window, "txtMobile2", QStringLiteral("0912"));
    // The window is not told of the deletion and still holds the keys it loaded, so the save
    // itself has to find the rows gone.
    if (c.deleted == Deleted::Supplier)
      AtAnotherStation(QStringLiteral("DELETE FROM Types WHERE Counter = ? OR (TypeNo = 12 AND Link = ?)"), {supplier, supplier});
    else
      AtAnotherStation(QStringLiteral("DELETE FROM Types WHERE Counter = ?"), {contact});
    boxes->Clear();
    Click(window, "cmdSave2");
    EXPECT_EQ(boxes->Prompts(), QStringList{gone});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 12")), 0) << "no orphan, nothing anew";
    EXPECT_EQ(Child<QLineEdit>(window, "txtName2")->text(), QStringLiteral("Mina"));
    EXPECT_EQ(Child<QLineEdit>(window, "txtMobile2")->text(), QStringLiteral("0912"));
    // The supplier is still there just in the round that deleted the contact alone; in the others
    // this matches no row.
    AtAnotherStation(QStringLiteral("DELETE FROM Types WHERE Counter = ?"), {supplier});
    // Goes back to the first tab, so that the next round starts where a supplier is entered.
    auto* tabs = Child<QTabBar>(window, "TabStrip1");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
  }
  // A refused save is an expected outcome and must not be logged as an error.
  EXPECT_EQ(folder->ErrorLog(), QString());
}

}  // namespace

// The sale window's shortcut keys pressed as a cashier presses them: each key of the
// table in a fresh window with two lines, what it runs, and the keys that must do nothing.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "core/Openers.h"
#include "core/Rights.h"
#include "core/WindowRegistry.h"
#include "platform/Grid.h"
#include "sale/PecTerminal.h"
#include "support/PtyPair.h"
#include "sale/SaleLines.h"
#include "sale/SaleWindowFixture.h"

using namespace MainModule;

namespace {

// A dialog that records that it was opened and answers as its test tells it.
class FakeDialog : public QDialog, public Openers::Dialog {
 public:
  using Answer = std::function<void(QWidget* opener, const QVariantMap& options)>;
  // Static because a new dialog is made for every opening and the tests never hold the instance.
  // The names add up until cleared, so whoever compares the list must empty it first.
  static inline QStringList opened;
  // Looked up by object name. A name without an entry yields an empty function, which exec()
  // skips, so that dialog closes as if cancelled.
  static inline QHash<QString, Answer> answers;

  explicit FakeDialog(const QString& name) { setObjectName(name); }
  // Both values are kept until exec(), which hands them to the answer, so this has to be called
  // before it.
  void SetOpener(QWidget* opener, const QVariantMap& options) override {
    opener_ = opener;
    options_ = options;
  }
  int exec() override {
    opened << objectName();
    if (const auto answer = answers.value(objectName())) answer(opener_, options_);
    // Rejected whatever the answer did: a confirmed quantity reaches the opener through its
    // interface and a password through gRePassOK, not through this result.
    return Rejected;
  }

 private:
  // Guarded, so an opener destroyed in the meantime reads as null instead of dangling.
  QPointer<QWidget> opener_;
  QVariantMap options_;
};

// SetUp registers a fake under each of these names and TearDown takes it out again. A dialog that
// is not listed is never recorded in FakeDialog::opened.
const char* const kDialogs[] = {"frmGoodSearch", "frmCompanySearch", "frmRePrint", "frmDeleteFactor", "frmChangeQty",
                                "frmRePass"};

// The quantity-change dialog confirmed with a line number and a quantity.
FakeDialog::Answer ChangeTo(int rowNo, double qty) {
  // The numbers are captured by value because the answer runs later, inside exec(), when this
  // function has long returned.
  return [rowNo, qty](QWidget* opener, const QVariantMap&) {
    // Casts across from the widget to the interface the sale window also implements. The numbers
    // go to the window unchecked, so its own handling of 0, -2 or a line past the last is what
    // gets tested.
    dynamic_cast<Openers::LineQuantityOpener*>(opener)->SetChangedRow(rowNo, qty);
  };
}

// Surrounds the sale window with fake dialogs and a deletion right the test can switch, so a key's
// effect shows in the list of opened dialogs, the grid, the focus or the database.
class KeysTest : public saletest::SaleWindowTest {
 protected:
  void SetUp() override {
    SaleWindowTest::SetUp();
    // The factories capture a pointer to a string literal, which lives as long as the program, so
    // they may outlast this loop.
    for (const char* name : kDialogs)
      WindowRegistry::Register(QString::fromLatin1(name), [name] { return new FakeDialog(QString::fromLatin1(name)); });
    // Both containers are static and would otherwise carry names and answers over from the test
    // before.
    FakeDialog::opened.clear();
    FakeDialog::answers.clear();
    // Reads deleteRight at the moment of the question, so a row can withdraw the right from a
    // window that is already open. Other items get no answer from here.
    Rights::SetEnabledLookup([this](const QString& item) -> std::optional<bool> {
      if (item == QLatin1String("mnuDelFactor")) return deleteRight;
      return std::nullopt;
    });
  }
  void TearDown() override {
    // The lookup captures this fixture, so it has to go before the fixture does.
    Rights::SetEnabledLookup({});
    for (const char* name : kDialogs) WindowRegistry::Register(QString::fromLatin1(name), nullptr);
    // Done while the base fixture's list of windows is as the test left it, since that list tells
    // further windows from the test's own.
    DeleteFurtherWindows();
    SaleWindowTest::TearDown();
  }


 public:
  // Public, like the helpers below, because the table's functions reach the fixture through a
  // KeysTest reference, which protected access does not allow even inside a test derived from it.
  testsupport::BoxRecorder& Boxes() { return *boxes; }

  // A window with the lines 100 (1 × 1,000) and 200 (1 × 2,500), the focus in the barcode box.
  frmSale* WithTwoLines() {
    frmSale* w = Open();
    Scan(w, QStringLiteral("100"));
    Scan(w, QStringLiteral("200"));
    // Gives each key the same starting point; many checks expect the focus to be here again, or to
    // have left.
    w->txtBarcode->setFocus(Qt::OtherFocusReason);
    return w;
  }
  static int SavedSales() {
    // Counts returns (3) as well as sales (2), so an invoice saved in the wrong mode is noticed
    // too.
    return Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType IN (2, 3)")).toInt();
  }
  static QString Quantities(frmSale* w) {
    QStringList quantities;
    // Row 0 is the header and the last row is the blank entry row, so two lines make 4 rows and
    // rows 1 and 2 are read. Without lines there are 2 rows and the result is empty.
    for (int row = 1; row <= w->Grid1->Rows() - 2; ++row)
      quantities << w->Grid1->TextMatrix(row, 4) + u'=' + w->Grid1->TextMatrix(row, 7);
    return quantities.join(u' ');
  }
  static bool FocusedAllSelected(frmSale* w, QLineEdit* box) {
    // Asks the window for its focus child, which is known even when the window is not the active
    // one. An empty box passes as well, both texts being empty.
    return w->focusWidget() == box && box->selectedText() == box->text();
  }

  // Sale windows opened by the keys (F3), not by the test.
  bool IsFurther(QWidget* widget) const {
    auto* sale = qobject_cast<frmSale*>(widget);
    // A window counts as further when the fixture's list does not hold it; widgets of another
    // class fail the cast and are left alone.
    return sale && !windows.contains(QPointer<frmSale>(sale));
  }
  void DeleteFurtherWindows() const {
    // Collected first and guarded: if deleting one window destroys another in the list, its
    // pointer turns null and deleting it does nothing.
    QList<QPointer<QWidget>> further;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (IsFurther(widget)) further << widget;
    for (const QPointer<QWidget>& widget : further) delete widget.data();
  }
  int FurtherWindows() const {
    int count = 0;
    // Hidden windows are among the top-level widgets too, so one that was created but not shown is
    // counted.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (IsFurther(widget)) ++count;
    return count;
  }

  // Shared by all rows of the key table, so a row that clears it sets it back in its check.
  bool deleteRight = true;
  std::unique_ptr<testsupport::PtyPair> pec;  // the Parsian terminal's end of its port
};

// One case of the key table: prepare runs on the fresh window just before the key, check just
// after it. Settings and fixture members changed in prepare must be restored in check, since the
// loop resets just windows, invoices, boxes and dialogs.
struct KeyRow {
  const char* what;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::function<void(KeysTest&, frmSale*)> prepare;
  std::function<void(KeysTest&, frmSale*)> check;
};

TEST_F(KeysTest, EachShortcutRunsItsActionOnceFromTheBarcodeBox) {
  const auto none = [](KeysTest&, frmSale*) {};
  // Stands for a save in progress: with the save button disabled, the save keys must leave the
  // invoice alone.
  const auto saveOff = [](KeysTest&, frmSale* w) { w->cmdSave->setEnabled(false); };
  const auto nothingSaved = [](KeysTest&, frmSale* w) {
    EXPECT_EQ(SavedSales(), 0);
    EXPECT_EQ(w->Lines().Count(), 2);
  };
  const auto saved = [](KeysTest&, frmSale* w) {
    // Exactly one, as the loop deletes the saved invoices after every row and the count starts
    // from 0.
    EXPECT_EQ(SavedSales(), 1);
    EXPECT_TRUE(w->Lines().IsEmpty());
  };
  const auto opened = [](const char* dialog) {
    // Comparing the whole list also proves that the dialog opened once and that no other one
    // opened.
    return [dialog](KeysTest&, frmSale*) { EXPECT_EQ(FakeDialog::opened, QStringList{QString::fromLatin1(dialog)}); };
  };
  // Takes a pointer to member because the table is built before any row's window exists; the box
  // is resolved in the window the row gets.
  const auto focused = [](QLineEdit* frmSale::*box) {
    return [box](KeysTest&, frmSale* w) { EXPECT_TRUE(FocusedAllSelected(w, w->*box)) << w->focusWidget()->objectName().toStdString(); };
  };
  const auto changeTo = [](int rowNo, double qty) {
    return [rowNo, qty](KeysTest&, frmSale* w) {
      FakeDialog::answers.insert(QStringLiteral("frmChangeQty"), ChangeTo(rowNo, qty));
      w->Grid1->SetRowCol(1, 2);
    };
  };
  const auto quantities = [](const char* expected) {
    return [expected](KeysTest&, frmSale* w) {
      EXPECT_EQ(Quantities(w), QString::fromUtf8(expected));
      EXPECT_EQ(w->focusWidget(), w->txtBarcode);
    };
  };
  const auto terminal = [](const char* command) {
    return [command](KeysTest&, frmSale*) { EXPECT_EQ(gShellParams, QString::fromLatin1(command)); };
  };
  const auto receivedAmount = [](KeysTest&, frmSale* w) {
    // The string is global and would still hold the command of the row before, hiding a key that
    // does nothing.
    gShellParams.clear();
    // Entered with its thousands separator; the command must carry the plain 3500.
    w->txtSumReceived->setText(QStringLiteral("3,500"));
  };

  const KeyRow rows[] = {
      {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, none, saved},
      {"Ctrl+Enter while saving", Qt::Key_Return, Qt::ControlModifier, saveOff, nothingSaved},
      {"F6", Qt::Key_F6, Qt::NoModifier, none, saved},
      {"F6 while saving", Qt::Key_F6, Qt::NoModifier, saveOff, nothingSaved},
      {"Ctrl+F6", Qt::Key_F6, Qt::ControlModifier, none, saved},
      {"Ctrl+F6 while saving", Qt::Key_F6, Qt::ControlModifier, saveOff, nothingSaved},
      {"Ctrl+H without a customer", Qt::Key_H, Qt::ControlModifier, none,
       [](KeysTest& t, frmSale* w) {
         // value(0) gives an empty string when no box was shown, so that case fails the comparison
         // instead of reading past the end.
         EXPECT_EQ(t.Boxes().Prompts().value(0), QStringLiteral("مقدار اين فيلد نمي تواند خالي باشد\r\nلطفآ مقدار را مشخص نمائيد"));
         EXPECT_EQ(w->focusWidget(), w->txtBarcode) << "the next scan is a good, not a customer code";
       }},
      {"Ctrl+J", Qt::Key_J, Qt::ControlModifier, none, focused(&frmSale::txtDiscount)},
      {"Ctrl+B", Qt::Key_B, Qt::ControlModifier, none, focused(&frmSale::txtSumReceived)},
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, [](KeysTest&, frmSale* w) { w->txtReceivedPrice->setEnabled(true); },
       focused(&frmSale::txtReceivedPrice)},
      {"Ctrl+C while the tendered box is off", Qt::Key_C, Qt::ControlModifier,
       [](KeysTest&, frmSale* w) { w->txtReceivedPrice->setEnabled(false); },
       [](KeysTest&, frmSale* w) { EXPECT_EQ(w->focusWidget(), w->txtBarcode) << w->focusWidget()->objectName().toStdString(); }},
      {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, none, focused(&frmSale::txtOther)},
      {"Ctrl+M", Qt::Key_M, Qt::ControlModifier, none,
       [](KeysTest&, frmSale* w) {
         EXPECT_EQ(w->mode(), 3);
         EXPECT_TRUE(w->frmDetail->isHidden());
         EXPECT_EQ(w->focusWidget(), w->txtBarcode);
       }},
      {"Ctrl+M with returns off", Qt::Key_M, Qt::ControlModifier,
       [](KeysTest&, frmSale* w) {
         // Hiding both type buttons is how returns are switched off here. The mode must then stay
         // 2, where the row above goes to 3.
         w->rdoType[0]->hide();
         w->rdoType[1]->hide();
       },
       [](KeysTest&, frmSale* w) {
         EXPECT_EQ(w->mode(), 2);
         EXPECT_FALSE(w->frmDetail->isHidden()) << "the details panel is shown and stays";
         EXPECT_EQ(w->Lines().Count(), 2);
       }},
      {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, changeTo(2, 3), quantities("1=1,000 3=7500")},
      {"Ctrl+Q to 0", Qt::Key_Q, Qt::ControlModifier, changeTo(1, 0), quantities("1=1,000 1=2,500")},
      {"Ctrl+Q to a negative quantity", Qt::Key_Q, Qt::ControlModifier, changeTo(1, -2), quantities("1=1,000 1=2,500")},
      {"Ctrl+Q to line 0", Qt::Key_Q, Qt::ControlModifier, changeTo(0, 5), quantities("1=1,000 1=2,500")},
      {"Ctrl+Q beyond the last line", Qt::Key_Q, Qt::ControlModifier, changeTo(3, 5), quantities("1=1,000 1=2,500")},
      {"Up", Qt::Key_Up, Qt::NoModifier, none, [](KeysTest&, frmSale* w) { EXPECT_EQ(w->focusWidget(), w->Grid1); }},
      {"Down", Qt::Key_Down, Qt::NoModifier, none, [](KeysTest&, frmSale* w) { EXPECT_EQ(w->focusWidget(), w->Grid1); }},
      {"Ctrl+L cancelled", Qt::Key_L, Qt::ControlModifier, none,
       [](KeysTest&, frmSale* w) {
         // No answer is set for this dialog, so it closes as cancelled; the focus has to come back
         // and the lines must stay.
         EXPECT_EQ(FakeDialog::opened, QStringList{QStringLiteral("frmGoodSearch")});
         EXPECT_EQ(w->focusWidget(), w->txtBarcode);
         EXPECT_EQ(w->Lines().Count(), 2);
       }},
      {"Escape", Qt::Key_Escape, Qt::NoModifier, none,
       [](KeysTest&, frmSale* w) {
         EXPECT_TRUE(w->Lines().IsEmpty());
         EXPECT_EQ(SavedSales(), 0);
       }},
      {"Escape with the details panel shown", Qt::Key_Escape, Qt::NoModifier,
       [](KeysTest&, frmSale* w) { w->frmDetail->show(); },
       [](KeysTest&, frmSale* w) {
         // Escape closes the open panel and stops there; clearing the invoice would take another
         // press.
         EXPECT_TRUE(w->frmDetail->isHidden());
         EXPECT_EQ(w->Lines().Count(), 2);
       }},
      {"Escape after a cancelled search", Qt::Key_Escape, Qt::NoModifier,
       [](KeysTest&, frmSale* w) { w->SetSearchCancel(true); },
       [](KeysTest&, frmSale* w) {
         // The flag absorbs one Escape and is reset by it, so the lines survive this press but not
         // the next.
         EXPECT_FALSE(w->SearchCancel());
         EXPECT_EQ(w->Lines().Count(), 2);
       }},
      {"Escape on a frozen cash desk, password refused", Qt::Key_Escape, Qt::NoModifier,
       [](KeysTest&, frmSale*) {
         // Written when the window is already open, so the key has to read the setting at the time
         // it is pressed.
         Set("FreezCash", "Enable", QStringLiteral("1"));
         FakeDialog::answers.insert(QStringLiteral("frmRePass"), [](QWidget*, const QVariantMap&) { gRePassOK = false; });
       },
       [](KeysTest&, frmSale* w) {
         EXPECT_EQ(FakeDialog::opened, QStringList{QStringLiteral("frmRePass")});
         EXPECT_EQ(w->Lines().Count(), 2);
         // The setting outlives the window and would make later rows ask for the password.
         Set("FreezCash", "Enable", QStringLiteral("0"));
       }},
      {"Escape on a frozen cash desk, password accepted", Qt::Key_Escape, Qt::NoModifier,
       [](KeysTest&, frmSale*) {
         Set("FreezCash", "Enable", QStringLiteral("1"));
         FakeDialog::answers.insert(QStringLiteral("frmRePass"), [](QWidget*, const QVariantMap&) { gRePassOK = true; });
       },
       [](KeysTest&, frmSale* w) {
         EXPECT_TRUE(w->Lines().IsEmpty());
         // An accepted password is good for one clearing: left true, the flag would let the next
         // one through without asking.
         EXPECT_FALSE(gRePassOK);
         Set("FreezCash", "Enable", QStringLiteral("0"));
       }},
      {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, [](KeysTest&, frmSale* w) { w->Grid1->SetRowCol(1, 2); },
       [](KeysTest&, frmSale* w) { EXPECT_EQ(Quantities(w), QStringLiteral("1=2,500")); }},
      {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, none, opened("frmRePrint")},
      {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, none, opened("frmDeleteFactor")},
      {"Ctrl+R without the deletion right", Qt::Key_R, Qt::ControlModifier,
       [](KeysTest& t, frmSale*) { t.deleteRight = false; },
       [](KeysTest& t, frmSale*) {
         // Set back after the check because the rows that follow use the same fixture.
         EXPECT_TRUE(FakeDialog::opened.isEmpty());
         t.deleteRight = true;
       }},
      {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, none, opened("frmCompanySearch")},
      {"Ctrl+T with the takings off", Qt::Key_T, Qt::ControlModifier, none,
       [](KeysTest&, frmSale* w) { EXPECT_TRUE(w->lblDailyPrice->isHidden()); }},
      {"F3", Qt::Key_F3, Qt::NoModifier, none,
       [](KeysTest& t, frmSale*) { EXPECT_EQ(t.FurtherWindows(), 1) << "one further sale window"; }},
      {"F3 without further windows", Qt::Key_F3, Qt::NoModifier,
       [](KeysTest&, frmSale* w) { w->cmdNewSaleForm->hide(); },
       [](KeysTest& t, frmSale*) { EXPECT_EQ(t.FurtherWindows(), 0); }},
      {"F5 without the Parsian terminal", Qt::Key_F5, Qt::NoModifier, none,
       [](KeysTest& t, frmSale* w) {
         EXPECT_FALSE(w->MSCommPec->Waiting());
         EXPECT_EQ(t.Boxes().Count(), 0);
       }},
      {"F5", Qt::Key_F5, Qt::NoModifier,
       [](KeysTest& t, frmSale*) {
         // Held by the fixture and not by this function, as the port must stay open until check
         // has read from it.
         t.pec = std::make_unique<testsupport::PtyPair>();
         // Points COM1 at the pseudo-terminal's device, and port number 1 below selects COM1, so
         // the request can be read at the other end.
         Set("SerialPorts", "COM1", t.pec->DevicePath());
         Set("PortNo", "Pec", QStringLiteral("1"));
       },
       [](KeysTest& t, frmSale* w) {
         EXPECT_TRUE(w->MSCommPec->Waiting()) << "the terminal was asked";
         EXPECT_FALSE(t.pec->ReadAll().isEmpty());
         // Ends the wait before the settings are reset and the window is deleted.
         w->MSCommPec->Cancel();
         Set("PortNo", "Pec", QStringLiteral("0"));
         Set("SerialPorts", "COM1", QString());
       }},
      {"F7", Qt::Key_F7, Qt::NoModifier, receivedAmount, terminal("mnuPosMellat,1,3500")},
      {"F8", Qt::Key_F8, Qt::NoModifier, receivedAmount, terminal("mnuPosSaman,1,3500,")},
      {"F9", Qt::Key_F9, Qt::NoModifier, receivedAmount, terminal("mnuPosPasargad,1,3500")},
      {"F10", Qt::Key_F10, Qt::NoModifier, receivedAmount, terminal("mnuKishPsp,1,3500")},
      {"F11", Qt::Key_F11, Qt::NoModifier, receivedAmount, terminal("mnuAsanPardakhtPsp,1,3500")},
      {"F12", Qt::Key_F12, Qt::NoModifier, receivedAmount, terminal("mnuSorvikPsp,1,3500")},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.what);
    frmSale* w = WithTwoLines();
    ASSERT_EQ(w->Lines().Count(), 2);
    // Cleared after the two scans, so that what is found later comes from prepare or the key.
    boxes->Clear();
    FakeDialog::opened.clear();
    row.prepare(*this, w);
    QTest::keyClick(w->txtBarcode, row.key, row.modifiers);
    row.check(*this, w);
    FakeDialog::answers.clear();
    // Clean up for the next row: no saved invoice and no further window stays.
    ASSERT_TRUE(MainModule::OpenConnection());
    // The details go first: they are found through their headers, and once those are deleted this
    // subquery would match nothing.
    Exec("DELETE FROM Whs_QTYDocD WHERE Code IN (SELECT Code FROM Whs_QTYDocH WHERE TransType IN (2, 3))");
    Exec("DELETE FROM Whs_QTYDocH WHERE TransType IN (2, 3)");
    MainModule::CloseConnection();
    // Must come before w leaves the list below. Otherwise w itself would count as a further
    // window, be deleted here and then be deleted a second time.
    DeleteFurtherWindows();
    // Taken out while the guarded pointer still equals w; after the deletion it would be null and
    // would not match.
    windows.removeAll(w);
    delete w;
  }
}

TEST_F(KeysTest, KeysWithAltOrShiftAndKeysOutsideTheEntryControlsDoNothing) {
  frmSale* w = WithTwoLines();
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_F6, Qt::AltModifier},     {Qt::Key_F6, Qt::ShiftModifier},
      {Qt::Key_Escape, Qt::ShiftModifier}, {Qt::Key_Escape, Qt::AltModifier},
      {Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier}, {Qt::Key_D, Qt::ControlModifier | Qt::AltModifier},
      {Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier}, {Qt::Key_P, Qt::AltModifier}};
  // All combinations share one window, since none may change it. F6 or Ctrl+Enter taking effect
  // would save, Escape would clear, and Ctrl+D would leave 1 line.
  for (const auto& [key, modifiers] : keys) {
    QTest::keyClick(w->txtBarcode, key, modifiers);
    EXPECT_EQ(w->Lines().Count(), 2) << QKeySequence(key | modifiers).toString().toStdString();
  }
  EXPECT_EQ(SavedSales(), 0);
  EXPECT_TRUE(FakeDialog::opened.isEmpty());

  // In the customer search box and the vehicle boxes the window's keys do nothing (but
  // the save keys, which the vehicle boxes pass too).
  for (QLineEdit* box : {w->txtAccountSearch, w->txtChassisNo, w->txtKilometerEntry, w->txtTransporter}) {
    SCOPED_TRACE(box->objectName().toStdString());
    box->setFocus(Qt::OtherFocusReason);
    // Ctrl+J would move the focus to the discount box, Ctrl+D would delete a line and Escape would
    // empty the invoice, so focus and line count reveal each of them.
    QTest::keyClick(box, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(w->focusWidget(), box);
    QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);
    // Not pressed in the vehicle boxes, where F6 does save and would leave the next box without
    // lines to check.
    if (box == w->txtAccountSearch) QTest::keyClick(box, Qt::Key_F6);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(w->Lines().Count(), 2);
  }
  EXPECT_EQ(SavedSales(), 0);

  // A key acts once, on its release: the press alone does nothing.
  w->Grid1->SetRowCol(1, 2);
  // Press and release are sent apart here because keyClick sends both and could not tell which of
  // them deletes the line.
  QTest::keyPress(w->txtBarcode, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(w->Lines().Count(), 2);
  QTest::keyRelease(w->txtBarcode, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(w->Lines().Count(), 1);

  // The other entry controls pass their keys too.
  for (QWidget* control : std::initializer_list<QWidget*>{w->txtQTY, w->txtDiscount, w->txtNote, w->cmbUser, w->Grid1}) {
    SCOPED_TRACE(control->objectName().toStdString());
    control->setFocus(Qt::OtherFocusReason);
    // Ctrl+Z suits this check as it just moves the focus and leaves the invoice intact; the focus
    // is set anew for each control because the key took it away.
    QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->focusWidget(), w->txtOther);
  }
}

// The save keys save from every control of the window, the lists and the buttons among
// them, as from the barcode box; once, on their release.
TEST_F(KeysTest, TheSaveKeysSaveFromEveryControlButTheCustomerSearchBox) {
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_F6, Qt::NoModifier}, {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_F6, Qt::ControlModifier}};
  // Functions instead of pointers, because every control and key pair gets a window of its own.
  const std::function<QWidget*(frmSale*)> controls[] = {
      [](frmSale* w) { return w->cmbDiscountType; }, [](frmSale* w) { return w->cmbOverhead; },
      [](frmSale* w) { return w->cmbPayType; },      [](frmSale* w) { return w->btnBarcodeSearch; },
      [](frmSale* w) { return w->cmdSave; },
  };
  // A running total, as the invoices are not deleted between cases: 5 controls with 3 keys each
  // bring it to 15.
  int saved = 0;
  for (const auto& control : controls) {
    for (const auto& [key, modifiers] : keys) {
      frmSale* w = WithTwoLines();
      QWidget* box = control(w);
      const QString what = box->objectName() + u' ' + QKeySequence(key | modifiers).toString();
      SCOPED_TRACE(what.toStdString());
      ASSERT_TRUE(box->isVisible());
      box->setFocus(Qt::OtherFocusReason);
      // Stops the test if the control did not take the focus, since the save would then prove
      // nothing about that control.
      ASSERT_EQ(w->focusWidget(), box);
      QTest::keyPress(box, key, modifiers);
      EXPECT_EQ(SavedSales(), saved) << "the press alone saves nothing";
      QTest::keyRelease(box, key, modifiers);
      EXPECT_EQ(SavedSales(), ++saved) << Boxes().Prompts().join(u'|').toStdString();
      EXPECT_EQ(w->Lines().Count(), 0) << "the window starts the next invoice";
    }
  }
  // From the customer search box the save keys do nothing.
  frmSale* w = WithTwoLines();
  w->txtAccountSearch->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(w->txtAccountSearch, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClick(w->txtAccountSearch, Qt::Key_F6);
  // Still the total reached in the loop, so neither key added an invoice.
  EXPECT_EQ(SavedSales(), saved);
}

TEST_F(KeysTest, CtrlQOnAGridWithoutLinesOffersZeroAndChangesNothing) {
  frmSale* w = Open();
  QVariantMap offered;
  FakeDialog::answers.insert(QStringLiteral("frmChangeQty"), [&offered](QWidget* opener, const QVariantMap& options) {
    offered = options;
    ChangeTo(0, 4)(opener, options);
  });
  QTest::keyClick(w->txtBarcode, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(offered.value(QStringLiteral("RowNo")).toInt(), 0);
  EXPECT_EQ(offered.value(QStringLiteral("RowQTY")).toDouble(), 0);
  // Just the header and the blank entry row: the confirmed quantity has created no line.
  EXPECT_EQ(w->Grid1->Rows(), 2);
  EXPECT_EQ(w->txtSum->text(), QString());

  // On the empty entry row the last line is offered; a confirmed 0 keeps it as it was.
  Scan(w, QStringLiteral("100"));
  Scan(w, QStringLiteral("200"));
  // With lines in rows 1 and 2, row 3 is the entry row, which has no quantity of its own to offer.
  w->Grid1->SetRowCol(3, 2);
  // Replaces the answer set above, as both have the same key. The captured map is overwritten when
  // the dialog runs again.
  FakeDialog::answers.insert(QStringLiteral("frmChangeQty"), [&offered](QWidget* opener, const QVariantMap& options) {
    offered = options;
    ChangeTo(2, 0)(opener, options);
  });
  QTest::keyClick(w->txtBarcode, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(offered.value(QStringLiteral("RowNo")).toInt(), 2);
  EXPECT_EQ(offered.value(QStringLiteral("RowQTY")).toDouble(), 1);
  EXPECT_EQ(Quantities(w), QStringLiteral("1=1,000 1=2,500"));
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("3,500"));
}

TEST_F(KeysTest, CtrlF6SavesWithoutTheReceiptAndTheNextInvoicePrintsAgain) {
  frmSale* w = WithTwoLines();
  QTest::keyClick(w->txtBarcode, Qt::Key_F6, Qt::ControlModifier);
  ASSERT_EQ(SavedSales(), 1);
  EXPECT_TRUE(w->PrintAfterSave()) << "the next invoice prints";
  Scan(w, QStringLiteral("200"));
  QTest::keyClick(w->txtBarcode, Qt::Key_F6);
  ASSERT_EQ(SavedSales(), 2);
  // The later invoice has the higher code, so the maximum is that of the second one.
  const QString second = Rows(QStringLiteral("SELECT MAX(Code) FROM Whs_QTYDocH WHERE TransType = 2"));
  // The launch may be recorded some time after the save, hence the wait.
  const QStringList launches = folder->WaitForLaunches(1);
  ASSERT_EQ(launches.size(), 1) << launches.join(u'/').toStdString();
  EXPECT_TRUE(launches[0].startsWith(QStringLiteral("DovrinAcc mnuRptFish,")));
  // Splitting keeps empty fields, so position 15 counted from 0 stays put. Had the first invoice
  // printed as well, a second launch or its code in this field would give it away.
  EXPECT_EQ(launches[0].split(u',').value(15), second) << "the receipt of the second invoice only";
}

TEST_F(KeysTest, CtrlTShowsTheStationsTakingsOfTheDayForThreeSeconds) {
  // The blanks around the 1 are deliberate: the value must count as on all the same.
  Set("Cash", "DisplayDailySale", QStringLiteral(" 1 "));
  frmSale* w = Open();
  // A day without sales: both captions without digits.
  QTest::keyClick(w->txtBarcode, Qt::Key_T, Qt::ControlModifier);
  EXPECT_FALSE(w->lblDailyPrice->isHidden());
  EXPECT_EQ(w->lblDailyPrice->text(), QStringLiteral("فروش روزانه صندوق :"));
  EXPECT_EQ(w->lblDailyReceivedPrice->text(), QStringLiteral("مبلغ روزانه صندوق :"));

  ASSERT_TRUE(MainModule::OpenConnection());
  // Gives sale 23 a station other than the one whose takings are shown.
  Exec("INSERT INTO Stations (Station_Name) VALUES ('2')");
  // Sales add and returns subtract: 10,000 + 2,500 - 1,500 = 11,000. Received, the NULL counts as
  // 0: 9,000 + 0 - 1,499.75 = 7,500.25. Document 23 drops out by its station, 24 by its date and
  // 25 by its type.
  MainModule::gConnection->Execute(
      QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, StationID, DocSum, ReceivedPrice, WarehouseCode) "
                     "VALUES (20, '1', 2, ?, 1, 10000, 9000, 1), (21, '2', 2, ?, 1, 2500, NULL, 1), "
                     "(22, '1', 3, ?, 1, 1500, 1499.75, 1), (23, '3', 2, ?, 2, 70000, 70000, 1), "
                     "(24, '4', 2, '1403/05/09', 1, 80000, 80000, 1), (25, '1', 1, ?, 1, 90000, 90000, 1)"),
      {gToday, gToday, gToday, gToday, gToday});
  MainModule::CloseConnection();
  // The second press must query again; the captions of the first one had no figures.
  QTest::keyClick(w->txtBarcode, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(w->lblDailyPrice->text(), QStringLiteral("فروش روزانه صندوق :11,000"));
  EXPECT_EQ(w->lblDailyReceivedPrice->text(), QStringLiteral("مبلغ روزانه صندوق :7,500.25"));
  EXPECT_FALSE(w->lblDailyReceivedPrice->isHidden());
  if (const QByteArray dir = qgetenv("DOVRIN_SCREENSHOT_DIR"); !dir.isEmpty()) {
    w->resize(1180, 680);
    // Lets the new size take effect in the layout before the picture is taken.
    QApplication::processEvents();
    w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/sale-takings.png"));
  }

  // The window stays responsive; its timer hides both after three seconds.
  auto* timer = w->findChild<QTimer*>(QStringLiteral("tmDailyTakings"));
  // An assertion, because the lines below use the pointer.
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 3000);
  Scan(w, QStringLiteral("100"));
  EXPECT_EQ(w->Lines().Count(), 1);
  // Restarts the timer with interval 0 so that the test need not wait three seconds; the real
  // interval therefore has to be checked before this.
  timer->start(0);
  // Runs the event loop until both labels are hidden, for 2 seconds at the longest; without it the
  // timer could not fire.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->lblDailyPrice->isHidden() && w->lblDailyReceivedPrice->isHidden(); }, 2000));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
}

}  // namespace

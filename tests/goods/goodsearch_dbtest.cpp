// The goods search dialog, opened by fake sale and purchase windows and driven as a
// user drives it: typing filters, the arrows, Enter, the list, Go, OK and Escape.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "goods/RegisterWindows.h"
#include "goods/frmGoodSearch.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "support/Keys.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Starting value of FakeOpener::Barcode. Finding it unchanged shows that nothing was delivered,
// which an empty start could not tell from an empty barcode.
const QString kKept = QStringLiteral("kept");
// The initial list of the catalogue below: the active goods by name.
const QStringList kFirstGoods = {"880", "789", "7890", "4560", "1239", "91234", "123", "0123", "626"};

// A window that opens the search from its search button and keeps what it is told.
class FakeOpener : public QWidget, public Openers::BarcodeOpener {
 public:
  // The dialog tells its openers apart by object name, so the name given here decides whether a
  // picked barcode or a cancel is reported.
  explicit FakeOpener(const QString& name) { setObjectName(name); }
  // Counting the calls catches a barcode delivered twice, which the stored value alone would hide.
  void SetBarcode(const QString& barcode) override {
    Barcode = barcode;
    ++barcodeCalls;
  }
  void SetSearchCancel(bool cancel) override {
    SearchCancel = cancel;
    ++cancelCalls;
  }
  QString Barcode = kKept;
  bool SearchCancel = false;
  int barcodeCalls = 0;
  int cancelCalls = 0;
};

// Plain pointers into the dialog, owned by it and valid until it is deleted. The next opening may
// work with a new dialog, so a Ui must be fetched again through Controls and not kept.
struct Ui {
  frmGoodSearch* dialog = nullptr;
  QLineEdit* txtSearch = nullptr;
  QComboBox* cmbSearch = nullptr;
  QRadioButton* optByMiddle = nullptr;
  QRadioButton* optByFirst = nullptr;
  QPushButton* cmdSearch = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
  platform::Grid* Grid1 = nullptr;

  // Column 1 (barcodes) of the data rows, top to bottom.
  QStringList Barcodes() const {
    QStringList out;
    for (int r = 1; r < Grid1->Rows(); ++r) out << Grid1->TextMatrix(r, 1);
    return out;
  }
  // Column 0 holds the row numbers. They are read apart from the barcodes because they must run
  // from 1 again after each fill or sort.
  QStringList Numbers() const {
    QStringList out;
    for (int r = 1; r < Grid1->Rows(); ++r) out << Grid1->TextMatrix(r, 0);
    return out;
  }
  // Replaces the search text as a user does: every key filters the list.
  void Filter(const QString& text) const {
    // Everything is selected first so that one Backspace empties the box. That key already counts
    // as typing, and so does each letter after it; the list seen afterwards is the one of the last
    // key.
    txtSearch->setFocus();
    txtSearch->selectAll();
    QTest::keyClick(txtSearch, Qt::Key_Backspace);
    testsupport::TypeText(text, txtSearch);
  }
  // The key goes through the button as the user's would. Space on an option that is already chosen
  // leaves it chosen.
  static void Choose(QRadioButton* option) {
    option->setFocus();
    QTest::keyClick(option, Qt::Key_Space);
  }
  // The point is in viewport coordinates, so clicks must be sent to Grid1->viewport(). Row 0 is
  // the heading and data rows start at 1.
  QPoint CellCentre(int row, int col) const { return Grid1->visualRect(Grid1->model()->index(row, col)).center(); }
};

// The expected row numbers: Sequence(3) is "1", "2", "3", and Sequence(0) an empty list, as for a
// search that finds nothing.
QStringList Sequence(int count) {
  QStringList out;
  for (int i = 1; i <= count; ++i) out << QString::number(i);
  return out;
}

// Each test gets the same small catalogue and a newly loaded dialog. Steps are passed to Open as a
// function, because the dialog is modal and the opening call does not return while it is shown.
class GoodSearchTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    goods::RegisterWindows();
    // An empty limit means no cap; the one case that needs a cap sets its own.
    gListLimit.clear();
    // Appears as the title of the error box in FailedSearchKeepsTheList.
    gCompanyName = QStringLiteral("Shop");
    // The QVariant fields allow NULL to be stored for the item code, the name and the price.
    struct Good {
      const char* barcode;
      QVariant itemCode;
      QVariant name;
      QVariant cost;
      QVariant stock;  // null: no Stock row
      int active;
    };
    // Ten goods, nine of them active. 1234 is inactive and must never be found. 0123 has stock 0
    // and 626 no Stock row, so both drop out of a search by stock. 880 has no name, and 4560
    // neither item code nor price. 100% and 1000 juice differ just where a wildcard would make
    // them equal.
    const Good catalogue[] = {
        {"123", "S-10", "rice white long", 12000, 5, 1},
        {"0123", "S-1", "white rice", 1500, 0, 1},
        {"91234", "XS-10", "brown rice", 800, 3, 1},
        {"1234", "S-100", "rice white old", 900, 2, 0},
        {"1239", "S-2", "apple", 300, 1, 1},
        {"4560", QVariant(), "abc tea", QVariant(), 1, 1},
        {"789", "Q-7", "100% juice", 2500, 4, 1},
        {"7890", "Q-8", "1000 juice", 2600, 4, 1},
        {"880", "R-1", QVariant(), 100, 1, 1},
        {"626", "P-1", QStringLiteral("چای سبز"), 4000, QVariant(), 1},
    };
    ASSERT_TRUE(OpenConnection());
    for (const Good& g : catalogue) {
      gConnection->Execute(
          QStringLiteral("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, ISActive) VALUES (?, ?, ?, ?, ?)"),
          {QString::fromLatin1(g.barcode), g.itemCode, g.name, g.cost, g.active});
      // A null stock skips the row altogether, in contrast to the stored 0 of 0123.
      if (!g.stock.isNull())
        gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES (?, ?, 0, ?)"),
                             {QString::fromLatin1(g.barcode), g.stock, g.stock});
    }
    CloseConnection();
  }

  void TearDown() override {
    // The next test starts with a freshly loaded dialog.
    delete WindowRegistry::Existing(QStringLiteral("frmGoodSearch"));
    // Showing the dialog makes it the active form, so the reference is dropped together with the
    // dialog.
    gActiveForm = nullptr;
    gListLimit.clear();
    DatabaseTest::TearDown();
  }

  // The setting is read anew for a search: tests switch it while the dialog is open, and the next
  // filtering follows it.
  static void SetSearchByStock(bool on) {
    platform::SaveSetting(platform::kAppName, QStringLiteral("SystemSetting"), QStringLiteral("SearchByStock"),
                          on ? QStringLiteral("1") : QStringLiteral("0"));
  }

  // Instance loads the dialog if it is not there yet and otherwise returns the existing one,
  // without showing it. The objects are found by name, so renaming a control in the dialog breaks
  // the lookup here.
  static Ui Controls() {
    Ui ui;
    ui.dialog = qobject_cast<frmGoodSearch*>(WindowRegistry::Instance(QStringLiteral("frmGoodSearch")));
    EXPECT_NE(ui.dialog, nullptr);
    ui.txtSearch = ui.dialog->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    ui.cmbSearch = ui.dialog->findChild<QComboBox*>(QStringLiteral("cmbSearch"));
    ui.optByMiddle = ui.dialog->findChild<QRadioButton*>(QStringLiteral("optByMiddle"));
    ui.optByFirst = ui.dialog->findChild<QRadioButton*>(QStringLiteral("optByFirst"));
    ui.cmdSearch = ui.dialog->findChild<QPushButton*>(QStringLiteral("cmdSearch"));
    ui.cmdOk = ui.dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"));
    ui.cmdCancel = ui.dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    ui.Grid1 = ui.dialog->findChild<platform::Grid*>(QStringLiteral("Grid1"));
    return ui;
  }

  // The opener presses its search button: the dialog opens modally, the steps run
  // as the user, and the call returns when the dialog has hidden itself.
  static void Open(FakeOpener& opener, const std::function<void(const Ui&)>& steps, bool leaves = true) {
    // Taken before the dialog is shown, since ShowModal blocks until it is hidden again.
    const Ui ui = Controls();
    bool forced = false;
    // The zero timer fires once an event loop runs, which is the one of the modal dialog. Called
    // directly, the steps would run before the dialog is visible.
    QTimer::singleShot(0, ui.dialog, [&] {
      steps(ui);
      // leaves = false is for steps that must not close the dialog. It is then closed here, and
      // forced records that the test did it.
      if (!leaves && ui.dialog->isVisible()) {
        forced = true;
        ui.dialog->done(QDialog::Rejected);
      }
    });
    QTimer::singleShot(20000, ui.dialog, [&] {
      forced = true;
      ui.dialog->done(QDialog::Rejected);
    });
    ASSERT_TRUE(Openers::ShowModal(QStringLiteral("frmGoodSearch"), &opener));
    // The dialog is hidden and not destroyed, which is why the next opening can keep its text and
    // list.
    EXPECT_FALSE(ui.dialog->isVisible());
    // With leaves = true a forced close is a failure. With leaves = false the forced close is
    // required: had the dialog closed by itself, forced would still be false.
    EXPECT_EQ(forced, !leaves) << (leaves ? "the dialog stayed open" : "the dialog closed by itself");
  }
};

TEST_F(GoodSearchTest, FreshDialogListsActiveGoodsByNameMatchingAnywhere) {
  struct Case {
    const char* what;
    bool byStock;
    QString limit;
    QStringList barcodes;
  };
  const Case cases[] = {
      {"active goods by name, a null name first", false, {}, kFirstGoods},
      {"search by stock: only positive stock", true, {}, {"880", "789", "7890", "4560", "1239", "91234", "123"}},
      {"capped by the list limit", false, QStringLiteral(" 3 "), {"880", "789", "7890"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is filled when the dialog is loaded and kept from then on, so each case needs a new
    // dialog, with the setting and the limit in place before it opens.
    delete WindowRegistry::Existing(QStringLiteral("frmGoodSearch"));
    SetSearchByStock(c.byStock);
    gListLimit = c.limit;
    FakeOpener sale(QStringLiteral("frmSale"));
    Open(sale, [&](const Ui& ui) {
      EXPECT_EQ(gActiveForm.data(), ui.dialog) << "a serial scan lands in the dialog";
      EXPECT_EQ(ui.dialog->focusWidget(), ui.txtSearch);
      // Index 2 is the name, the kind a new dialog starts with.
      EXPECT_EQ(ui.cmbSearch->currentIndex(), 2);
      EXPECT_TRUE(ui.optByMiddle->isChecked());
      EXPECT_EQ(ui.Barcodes(), c.barcodes);
      // The numbers run without gaps to the length of the list, also when the limit cuts it to 3.
      EXPECT_EQ(ui.Numbers(), Sequence(static_cast<int>(c.barcodes.size())));
      QTest::keyClick(ui.txtSearch, Qt::Key_Escape);
    });
  }

  // This is the hidden dialog of the last case, whose list is capped at 880, 789 and 7890. Grid
  // row 2 below is therefore 789.
  const Ui ui = Controls();
  EXPECT_EQ(ui.dialog->objectName(), QStringLiteral("frmGoodSearch"));
  EXPECT_EQ(ui.dialog->windowTitle(), QStringLiteral("كالاها"));
  EXPECT_EQ(ui.dialog->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(), QStringLiteral("جستجو"));
  EXPECT_EQ(ui.dialog->findChild<QLabel*>(QStringLiteral("lblSearch"))->text(), QStringLiteral("جستجو بر اساس :"));
  ASSERT_EQ(ui.cmbSearch->count(), 3);
  EXPECT_EQ(ui.cmbSearch->itemText(0), QStringLiteral("بارکد"));
  EXPECT_EQ(ui.cmbSearch->itemText(1), QStringLiteral("كد معادل"));
  EXPECT_EQ(ui.cmbSearch->itemText(2), QStringLiteral("نام"));
  EXPECT_EQ(ui.optByMiddle->text(), QStringLiteral("کل متن"));
  EXPECT_EQ(ui.optByFirst->text(), QStringLiteral("از ابتدا"));
  EXPECT_EQ(ui.cmdSearch->text(), QStringLiteral("Go"));
  EXPECT_EQ(ui.cmdOk->text(), QStringLiteral("&OK"));
  EXPECT_EQ(ui.cmdCancel->text(), QStringLiteral("&Cancel"));
  ASSERT_EQ(ui.Grid1->Cols(), 5);
  EXPECT_EQ(ui.Grid1->TextMatrix(0, 0), QString());
  EXPECT_EQ(ui.Grid1->TextMatrix(0, 1), QStringLiteral("كدكالا"));
  EXPECT_EQ(ui.Grid1->TextMatrix(0, 2), QStringLiteral("كد معادل"));
  EXPECT_EQ(ui.Grid1->TextMatrix(0, 3), QStringLiteral("نام"));
  EXPECT_EQ(ui.Grid1->TextMatrix(0, 4), QStringLiteral("قيمت فروش"));
  EXPECT_EQ(ui.Grid1->ColFormat(4), QStringLiteral("#,###"));
  EXPECT_EQ(ui.Grid1->TextMatrix(2, 3), QStringLiteral("100% juice"));
  // TextMatrix gives the stored value. The #,### format of the column affects the display and not
  // this text.
  EXPECT_EQ(ui.Grid1->TextMatrix(2, 4), QStringLiteral("2500"));
}

TEST_F(GoodSearchTest, KindsAndMatchingOptions) {
  // The values equal the positions in cmbSearch, as they are passed to setCurrentIndex.
  enum { Barcode, ItemCode, Name };
  struct Case {
    int kind;
    bool anywhere;
    QString text;
    bool byStock;
    QStringList barcodes;
  };
  // Names match word by word anywhere, in either order; from the start the whole text must begin
  // the name. % and _ are plain characters: 100% does not find 1000 juice, and 100_ finds neither.
  // A code searched anywhere puts the exact match first: 123, then 0123, 1239, 91234. From the
  // start the order is by name, so 1239 (apple) comes before 123 (rice white long).
  const Case cases[] = {
      {Name, true, QStringLiteral("rice white"), false, {"123", "0123"}},
      {Name, true, QStringLiteral("white rice"), false, {"123", "0123"}},
      {Name, true, QStringLiteral("rice  white"), false, {"123", "0123"}},
      {Name, false, QStringLiteral("rice white"), false, {"123"}},
      {Name, true, QStringLiteral("RICE"), false, {"91234", "123", "0123"}},
      {Name, true, QStringLiteral("100%"), false, {"789"}},
      {Name, false, QStringLiteral("100_"), false, {}},
      {Name, true, QStringLiteral("چای"), false, {"626"}},
      {Name, true, QStringLiteral("rice"), true, {"91234", "123"}},
      {Barcode, true, QStringLiteral("123"), false, {"123", "0123", "1239", "91234"}},
      {Barcode, false, QStringLiteral("123"), false, {"1239", "123"}},
      {Barcode, true, QStringLiteral("123"), true, {"123", "1239", "91234"}},
      {ItemCode, true, QStringLiteral("S-1"), false, {"0123", "123", "91234"}},
      {ItemCode, false, QStringLiteral("s-1"), false, {"123", "0123"}},
      {ItemCode, true, QStringLiteral("zzz"), false, {}},
  };
  FakeOpener buy(QStringLiteral("frmBuy"));
  Open(buy, [&](const Ui& ui) {
    for (const Case& c : cases) {
      SCOPED_TRACE(ui.cmbSearch->itemText(c.kind).toStdString() + (c.anywhere ? " anywhere " : " from start ") +
                   c.text.toStdString() + (c.byStock ? " by stock" : ""));
      // Set before the typing, because the filtering started by the keys reads it.
      SetSearchByStock(c.byStock);
      ui.cmbSearch->setCurrentIndex(c.kind);
      Ui::Choose(c.anywhere ? ui.optByMiddle : ui.optByFirst);
      // A fatal check here leaves only the steps function, not the whole test.
      ASSERT_EQ(ui.optByMiddle->isChecked(), c.anywhere);
      ui.Filter(c.text);
      EXPECT_TRUE(ui.dialog->isVisible()) << "typing never delivers";
      EXPECT_EQ(ui.txtSearch->text(), c.text);
      EXPECT_EQ(ui.Barcodes(), c.barcodes);
      EXPECT_EQ(ui.Numbers(), Sequence(static_cast<int>(c.barcodes.size())));
    }

    // Another kind or option chosen by the user filters the typed text again.
    SetSearchByStock(false);
    ui.cmbSearch->setCurrentIndex(Name);
    Ui::Choose(ui.optByMiddle);
    ui.Filter(QStringLiteral("123"));
    EXPECT_EQ(ui.Barcodes(), QStringList()) << "no name holds 123";
    // Home picks the first kind by keyboard. The text 123 stays in the box and the list changes
    // without another key typed there.
    ui.cmbSearch->setFocus();
    QTest::keyClick(ui.cmbSearch, Qt::Key_Home);
    ASSERT_EQ(ui.cmbSearch->currentIndex(), Barcode);
    EXPECT_EQ(ui.Barcodes(), (QStringList{"123", "0123", "1239", "91234"}));
    Ui::Choose(ui.optByFirst);
    EXPECT_EQ(ui.Barcodes(), (QStringList{"1239", "123"}));
    QTest::keyClick(ui.txtSearch, Qt::Key_Escape);
  });
  // frmBuy gets no call at all, neither for the searches nor for the Escape.
  EXPECT_EQ(buy.barcodeCalls + buy.cancelCalls, 0);
  EXPECT_EQ(boxes->Count(), 0);
}

// Words separated by single blanks: count of them, made by word(i).
QString Words(int count, const std::function<QString(int)>& word) {
  QStringList words;
  for (int i = 0; i < count; ++i) words << word(i);
  return words.join(u' ');
}

// Text pasted or delivered by a device may hold what no key types: control characters,
// a NUL, U+FFFD, a lone surrogate. The box keeps the text as the outside-text rule
// leaves it and the search runs on the text as shown; a search takes the first 400
// characters, a name search of them at most 25 words, empty ones not counted. On both
// backends, without an error box.
TEST_F(GoodSearchTest, PastedTextSearchesTheTextAsShown) {
  // The same numbering as the entries of cmbSearch.
  enum { Barcode, ItemCode, Name };
  const QChar nul(0);
  const QString blanks(1000, u' ');
  // 25 different words, each a piece of "rice white long" and of no other name.
  const QString pieces = QStringLiteral("long lon ong lo on ng rice ric ice ri ic ce white whit hite whi hit ite wh hi "
                                        "it te l o n");
  // The ends are trimmed before the text is cut to 400 characters. "ric " is searched as ric and
  // finds 123, but rice followed by 1,000 blanks and white is cut to rice and 396 blanks, which no
  // name starts with. In the case of 25 words and 975 more, 123 is found only because the 26th
  // word, zz0, is not looked at.
  const struct {
    const char* what;
    int kind;
    bool anywhere;
    QString text;
    // Null means that the box must show the pasted text unchanged. Long texts stay whole in the
    // box, and only the search is shortened.
    QString shown;  // the box after the paste
    QStringList barcodes;
  } cases[] = {
      {"a NUL in a word", Name, true, QStringLiteral("ri") + nul + QStringLiteral("ce"), QStringLiteral("rice"),
       {"91234", "123", "0123"}},
      {"a NUL before a blank", Name, true, QStringLiteral("rice") + nul + QStringLiteral(" white"),
       QStringLiteral("rice white"), {"123", "0123"}},
      {"a leading NUL", Name, false, nul + QStringLiteral("rice white"), QStringLiteral("rice white"), {"123"}},
      {"a NUL after a blank", Name, false, QStringLiteral("ric ") + nul, QStringLiteral("ric "), {"123"}},
      {"a NUL in a barcode", Barcode, false, QStringLiteral("12") + nul + QStringLiteral("3"), QStringLiteral("123"),
       {"1239", "123"}},
      {"a NUL in an item code", ItemCode, true, QStringLiteral("S-") + nul + QStringLiteral("1"), QStringLiteral("S-1"),
       {"0123", "123", "91234"}},
      {"control characters and DEL", Name, true, QStringLiteral("\x01ri\x1b" "ce\x7f wh\x1fite\r\n"),
       QStringLiteral("rice white"), {"123", "0123"}},
      {"a lone low surrogate", Name, true, QStringLiteral("ri") + QChar(0xDC00) + QStringLiteral("ce white"),
       QStringLiteral("rice white"), {"123", "0123"}},
      {"a lone high surrogate from the start", Name, false, QStringLiteral("rice") + QChar(0xD800) + QStringLiteral(" w"),
       QStringLiteral("rice w"), {"123"}},
      {"a replacement character", Name, true, QStringLiteral("brown") + QChar(0xFFFD) + QStringLiteral(" rice"),
       QStringLiteral("brown rice"), {"91234"}},
      // The search looks for the first 400 characters only.
      {"a word, 1,000 blanks and a word", Name, true, QStringLiteral("rice") + blanks + QStringLiteral("white"),
       QStringLiteral("rice") + blanks + QStringLiteral("white"), {"91234", "123", "0123"}},
      {"the same from the start", Name, false, QStringLiteral("rice") + blanks + QStringLiteral("white"),
       QStringLiteral("rice") + blanks + QStringLiteral("white"), {}},
      {"1,000 words, two of them different", Name, true,
       Words(1000, [](int i) { return i % 2 ? QStringLiteral("white") : QStringLiteral("rice"); }), QString(),
       {"123", "0123"}},
      {"1,000 different words", Name, true, Words(1000, [](int i) { return QStringLiteral("w%1").arg(i); }), QString(),
       {}},
      {"25 words found, then 975 that no name holds", Name, true,
       pieces + u' ' + Words(975, [](int i) { return QStringLiteral("zz%1").arg(i); }), QString(), {"123"}},
      {"a word as long as the box takes", Name, true, QString(32767, QChar(0x0628)), QString(), {}},
      {"the same from the start", Name, false, QString(32767, QChar(0x0628)), QString(), {}},
      {"a barcode as long as the box takes", Barcode, true, QString(32767, QChar(0x0628)), QString(), {}},
      {"1,000 words from the start", Name, false, Words(1000, [](int i) { return QStringLiteral("w%1").arg(i); }),
       QString(), {}},
  };
  FakeOpener buy(QStringLiteral("frmBuy"));
  Open(buy, [&](const Ui& ui) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      ui.cmbSearch->setCurrentIndex(c.kind);
      Ui::Choose(c.anywhere ? ui.optByMiddle : ui.optByFirst);
      ui.txtSearch->setFocus();
      // The paste replaces the text of the case before instead of being added to it.
      ui.txtSearch->selectAll();
      QGuiApplication::clipboard()->setText(c.text);
      QTest::keySequence(ui.txtSearch, QKeySequence::Paste);
      EXPECT_EQ(ui.txtSearch->text(), c.shown.isNull() ? c.text : c.shown);
      EXPECT_EQ(ui.Barcodes(), c.barcodes) << "the list of the paste";
      // The paste has already filled the list through the change of the text. Enter must arrive at
      // the same list, which covers the second way into the search.
      QTest::keyClick(ui.txtSearch, Qt::Key_Return);
      EXPECT_EQ(ui.Barcodes(), c.barcodes) << "the search of Enter";
      EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
    }
    QTest::keyClick(ui.txtSearch, Qt::Key_Escape);
  });
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
}

// Names are stored, and typed, with either form of yeh (U+064A, U+06CC, U+0649) and
// of kaf (U+0643, U+06A9); each form finds the others.
TEST_F(GoodSearchTest, YehAndKafFormsFindEachOther) {
  ASSERT_TRUE(OpenConnection());
  // These goods get no Stock row, like 626 in the catalogue, and are found while the search does
  // not ask for stock.
  const struct {
    const char* barcode;
    QString name;
  } extra[] = {
      {"627", QStringLiteral("\u0643\u064A\u0643 \u0634\u0643\u0644\u0627\u062A\u064A")},  // Arabic kaf and yeh
      {"628", QStringLiteral("\u0645\u0627\u0647\u0649")},                                  // final alef maksura
      {"629", QStringLiteral("\u06A9\u0634\u0645\u0634")},                                  // Persian kaf
  };
  for (const auto& g : extra)
    gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, ISActive) VALUES (?, ?, 10, 1)"),
                         {QString::fromLatin1(g.barcode), g.name});
  CloseConnection();

  struct Case {
    const char* what;
    bool anywhere;
    QString text;
    QStringList barcodes;
  };
  // From the start means the start of the whole name: the second word of 627 begins with sheen and
  // kaf, yet that text finds nothing. In the last case a wildcard underscore would match the blank
  // after the first word of 627, so an empty list shows that it is taken literally.
  const Case cases[] = {
      {"Arabic yeh typed, Persian stored", true, QStringLiteral("\u0686\u0627\u064A"), {"626"}},
      {"alef maksura typed, Persian stored", true, QStringLiteral("\u0686\u0627\u0649 \u0633\u0628\u0632"), {"626"}},
      {"Persian kaf and yeh typed, Arabic stored", true, QStringLiteral("\u06A9\u06CC\u06A9"), {"627"}},
      {"Persian forms, a later word", true, QStringLiteral("\u0634\u06A9\u0644\u0627\u062A\u06CC"), {"627"}},
      {"Persian yeh typed, alef maksura stored", true, QStringLiteral("\u0645\u0627\u0647\u06CC"), {"628"}},
      {"Arabic yeh typed, alef maksura stored", false, QStringLiteral("\u0645\u0627\u0647\u064A"), {"628"}},
      {"Arabic kaf typed, Persian stored, from the start", false, QStringLiteral("\u0643\u0634"), {"629"}},
      {"Arabic kaf typed, from the start, not in the middle", false, QStringLiteral("\u0634\u06A9"), {}},
      {"an underscore after a folded letter is no wildcard", false, QStringLiteral("\u06A9\u06CC\u06A9_"), {}},
  };
  FakeOpener sale(QStringLiteral("frmSale"));
  Open(sale, [&](const Ui& ui) {
    // By name, the kind in which the letter forms are treated as equal here.
    ui.cmbSearch->setCurrentIndex(2);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Ui::Choose(c.anywhere ? ui.optByMiddle : ui.optByFirst);
      ui.Filter(c.text);
      EXPECT_EQ(ui.txtSearch->text(), c.text) << "the typed text is kept as typed";
      EXPECT_EQ(ui.Barcodes(), c.barcodes);
    }
    QTest::keyClick(ui.txtSearch, Qt::Key_Escape);
  });
  EXPECT_EQ(boxes->Count(), 0);
}

TEST_F(GoodSearchTest, TypedTextIsCleanedAndBlankTextSearchesNothing) {
  FakeOpener sale(QStringLiteral("frmSale"));
  Open(sale, [&](const Ui& ui) {
    // Without its outer blanks and the apostrophe the text is abc, which only the name abc tea
    // holds.
    ui.Filter(QStringLiteral("  ab'c  "));
    EXPECT_EQ(ui.Barcodes(), QStringList{"4560"}) << "the list answers the cleaned text while the box keeps the typing";
    QTest::mouseClick(ui.cmdSearch, Qt::LeftButton);
    EXPECT_EQ(ui.txtSearch->text(), QStringLiteral("abc")) << "Go cleans the box";
    EXPECT_EQ(ui.Barcodes(), QStringList{"4560"});
    EXPECT_EQ(ui.Grid1->TextMatrix(1, 2), QString()) << "null item code";
    EXPECT_EQ(ui.Grid1->TextMatrix(1, 4), QStringLiteral("0")) << "null price";

    // Text set by the program does not filter. If it did, the blank box would bring back the first
    // goods, and the list checked below would not be the single 4560.
    ui.txtSearch->setText(QStringLiteral("  "));
    QTest::mouseClick(ui.cmdSearch, Qt::LeftButton);
    EXPECT_EQ(ui.txtSearch->text(), QString());
    EXPECT_EQ(ui.Barcodes(), QStringList{"4560"}) << "Go with a blank box leaves the list as it was";

    ui.Filter(QStringLiteral("tea"));
    ASSERT_EQ(ui.Barcodes(), QStringList{"4560"});
    // One Backspace for each letter of tea; the last one empties the box.
    for (int i = 0; i < 3; ++i) QTest::keyClick(ui.txtSearch, Qt::Key_Backspace);
    EXPECT_EQ(ui.Barcodes(), kFirstGoods) << "a box emptied by typing shows the first goods again";

    // The quote and the statement after it are searched as ordinary text and match no name. The
    // count of 10 at the end of the test shows that the table still has all its goods.
    ui.Filter(QStringLiteral("'; DROP TABLE Goods; --"));
    EXPECT_EQ(ui.Barcodes(), QStringList());

    // The serial barcode reader writes the code and calls the key handler by name.
    ui.cmbSearch->setCurrentIndex(0);
    // The code is placed without typing, so the list changes only when the handler runs.
    ui.txtSearch->setText(QStringLiteral("7890"));
    int kept = -1;
    // The handler is found by its name as text, so it must stay invokable as txtSearch_KeyPress
    // with an int argument and an int result; renaming it would compile and fail only when run. 13
    // is the code of Enter, and the starting -1 shows whether a result was written.
    ASSERT_TRUE(QMetaObject::invokeMethod(ui.dialog, "txtSearch_KeyPress", Q_RETURN_ARG(int, kept), Q_ARG(int, 13)));
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(ui.Barcodes(), QStringList{"7890"});
    // A code written by the reader is searched for and not delivered at once.
    EXPECT_TRUE(ui.dialog->isVisible());
    QTest::keyClick(ui.txtSearch, Qt::Key_Escape);
  });
  EXPECT_EQ(sale.Barcode, kKept);
  EXPECT_EQ(boxes->Count(), 0);
  ASSERT_TRUE(OpenConnection());
  EXPECT_EQ(gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), 10);
  CloseConnection();
}

TEST_F(GoodSearchTest, UserPicksAGoodAndTheNextOpeningKeepsTheSearch) {
  FakeOpener sale(QStringLiteral("frmSale"));
  // Type, Down and Up move the list's row from the search box, Enter takes it.
  Open(sale, [&](const Ui& ui) {
    ui.Filter(QStringLiteral("rice"));
    ASSERT_EQ(ui.Barcodes(), (QStringList{"91234", "123", "0123"}));
    // A new list starts on its first data row, so Enter has something to take without any arrow
    // key.
    EXPECT_EQ(ui.Grid1->Row(), 1);
    const struct {
      Qt::Key key;
      int row;
    } moves[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}};
    for (const auto& move : moves) {
      QTest::keyClick(ui.txtSearch, move.key);
      EXPECT_EQ(ui.Grid1->Row(), move.row);
    }
    EXPECT_EQ(ui.dialog->focusWidget(), ui.txtSearch) << "the focus stays in the box, so typing goes on";
    EXPECT_TRUE(ui.dialog->isVisible());
    QTest::keyClick(ui.txtSearch, Qt::Key_Return);
  });
  EXPECT_EQ(sale.Barcode, QStringLiteral("123"));
  EXPECT_EQ(sale.barcodeCalls, 1);
  EXPECT_EQ(sale.cancelCalls, 0);

  // A good defined meanwhile does not appear: the list is not refilled.
  ASSERT_TRUE(OpenConnection());
  // ISActive is left out, and a later search does list 555, so the default of the column must
  // count as active.
  gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost) VALUES ('555', 'rice new', 10)"));
  CloseConnection();

  FakeOpener buy(QStringLiteral("frmBuy"));
  // Another opener gets the same dialog. Text, kind, option and list are those left by the sale
  // window, and the calls now go to the new opener.
  Open(buy, [&](const Ui& ui) {
    EXPECT_EQ(ui.txtSearch->text(), QStringLiteral("rice"));
    EXPECT_EQ(ui.dialog->focusWidget(), ui.txtSearch);
    // The old text is selected on opening, so the first key typed replaces it.
    EXPECT_EQ(ui.txtSearch->selectedText(), QStringLiteral("rice"));
    EXPECT_EQ(ui.cmbSearch->currentIndex(), 2);
    EXPECT_TRUE(ui.optByMiddle->isChecked());
    EXPECT_EQ(ui.Barcodes(), (QStringList{"91234", "123", "0123"}));

    QTest::keyClicks(ui.txtSearch, QStringLiteral("white"));
    EXPECT_EQ(ui.txtSearch->text(), QStringLiteral("white")) << "typing replaces the selected text";
    ASSERT_EQ(ui.Barcodes(), (QStringList{"123", "0123"}));

    // Sorting by a header click (the price) renumbers the rows.
    QTest::mouseClick(ui.Grid1->viewport(), Qt::LeftButton, {}, ui.CellCentre(0, 4));
    // Rising by price as a number: 1500 of 0123 before 12000 of 123. Compared as text, 12000 would
    // come first and the order would not change.
    ASSERT_EQ(ui.Barcodes(), (QStringList{"0123", "123"}));
    EXPECT_EQ(ui.Numbers(), Sequence(2));
    // After the sort, row 2 is 123. The pick follows the rows as they are shown, not as they were
    // found.
    QTest::mouseDClick(ui.Grid1->viewport(), Qt::LeftButton, {}, ui.CellCentre(2, 3));
  });
  EXPECT_EQ(buy.Barcode, QStringLiteral("123")) << "a double click picks the row";
  EXPECT_EQ(sale.Barcode, QStringLiteral("123")) << "only the opener of this showing is told";

  Open(buy, [&](const Ui& ui) {
    // The sorted list is still there on this opening, so row 1 is 0123.
    QTest::mouseClick(ui.Grid1->viewport(), Qt::LeftButton, {}, ui.CellCentre(1, 2));
    QTest::mouseClick(ui.cmdOk, Qt::LeftButton);
  });
  EXPECT_EQ(buy.Barcode, QStringLiteral("0123"));
  EXPECT_EQ(buy.barcodeCalls, 2);

  // Enter with no row moved to takes the first.
  Open(buy, [&](const Ui& ui) {
    ui.Filter(QStringLiteral("juice"));
    ASSERT_EQ(ui.Barcodes(), (QStringList{"789", "7890"}));
    // The Enter key of the number pad is a key of its own in Qt and must act like Return.
    QTest::keyClick(ui.txtSearch, Qt::Key_Enter, Qt::KeypadModifier);
  });
  EXPECT_EQ(buy.Barcode, QStringLiteral("789"));

  // Enter in the list takes its current row; Down in the kind list leads there. A new
  // search finds the good defined meanwhile.
  Open(buy, [&](const Ui& ui) {
    ui.Filter(QStringLiteral("rice"));
    // By name: brown rice, rice new, rice white long, white rice. The new good pushes 123 to row
    // 3.
    ASSERT_EQ(ui.Barcodes(), (QStringList{"91234", "555", "123", "0123"}));
    ui.cmbSearch->setFocus();
    // An ordinary combo box would change its choice on Down; here the key moves the focus to the
    // list and leaves the kind alone.
    QTest::keyClick(ui.cmbSearch, Qt::Key_Down);
    ASSERT_EQ(ui.dialog->focusWidget(), ui.Grid1);
    QTest::keyClick(ui.Grid1, Qt::Key_Down);
    QTest::keyClick(ui.Grid1, Qt::Key_Down);
    EXPECT_EQ(ui.Grid1->Row(), 3);
    QTest::keyClick(ui.Grid1, Qt::Key_Return);
  });
  EXPECT_EQ(buy.Barcode, QStringLiteral("123"));
  // Four pickings since buy was created, one for each opening, so none was delivered twice.
  EXPECT_EQ(buy.barcodeCalls, 4);
}

// A cancel is reported to an opener named frmSale, whatever the case of the letters, and Escape
// and the Cancel button do the same. For frmBuy and frmGood the dialog just hides.
TEST_F(GoodSearchTest, CancelTellsOnlyTheSaleWindow) {
  struct Case {
    QString opener;
    bool escape;
    bool saleTold;
  };
  const Case cases[] = {
      {QStringLiteral("frmSale"), true, true},
      {QStringLiteral("FRMSALE"), false, true},
      {QStringLiteral("frmBuy"), true, false},
      {QStringLiteral("frmGood"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener.toStdString() + (c.escape ? " Escape" : " Cancel"));
    FakeOpener opener(c.opener);
    Open(opener, [&](const Ui& ui) {
      // A row is made current first, so the checks below show that cancelling ignores it.
      ui.Filter(QStringLiteral("rice"));
      QTest::keyClick(ui.txtSearch, Qt::Key_Down);
      if (c.escape)
        QTest::keyClick(ui.txtSearch, Qt::Key_Escape);
      else
        QTest::mouseClick(ui.cmdCancel, Qt::LeftButton);
    });
    EXPECT_EQ(opener.Barcode, kKept);
    EXPECT_EQ(opener.barcodeCalls, 0);
    EXPECT_EQ(opener.SearchCancel, c.saleTold);
    EXPECT_EQ(opener.cancelCalls, c.saleTold ? 1 : 0);
  }
}

// Two ways to deliver nothing: an opener that takes barcodes but an empty list, and a full list
// but an opener name the dialog does not serve. The dialog hides in both, which Open checks.
TEST_F(GoodSearchTest, OkWritesNothingWithoutARowOrForAnUnknownOpener) {
  struct Case {
    QString opener;
    QString search;
  };
  const Case cases[] = {
      {QStringLiteral("frmSale"), QStringLiteral("zzz")},
      {QStringLiteral("frmOther"), QStringLiteral("rice")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener.toStdString());
    FakeOpener opener(c.opener);
    Open(opener, [&](const Ui& ui) {
      ui.Filter(c.search);
      QTest::mouseClick(ui.cmdOk, Qt::LeftButton);
    });
    EXPECT_EQ(opener.Barcode, kKept);
    EXPECT_EQ(opener.barcodeCalls + opener.cancelCalls, 0);
  }
  // Enter on an empty list hides the dialog the same way; the arrows move nothing.
  FakeOpener sale(QStringLiteral("frmSale"));
  Open(sale, [&](const Ui& ui) {
    ui.Filter(QStringLiteral("zzz"));
    QTest::keyClick(ui.txtSearch, Qt::Key_Down);
    QTest::keyClick(ui.txtSearch, Qt::Key_Up);
    // Only the heading row is left, so Down and Up have no row to go to.
    EXPECT_EQ(ui.Grid1->Rows(), 1);
    QTest::keyClick(ui.txtSearch, Qt::Key_Return);
  });
  EXPECT_EQ(sale.Barcode, kKept);
  EXPECT_EQ(sale.barcodeCalls, 0);
}

// Two failures are covered, a connection that cannot be opened and a statement that fails on an
// open one. In both the old rows stay and the dialog remains visible, so Open is called with
// leaves = false.
TEST_F(GoodSearchTest, FailedSearchKeepsTheList) {
  FakeOpener sale(QStringLiteral("frmSale"));
  Open(
      sale,
      [&](const Ui& ui) {
        ui.Filter(QStringLiteral("rice"));
        ASSERT_EQ(ui.Barcodes().size(), 3);

        // One more letter typed while the server cannot be reached.
        const QString connection = gConnectionString;
        // The string is broken for a single key and put back at once, because the OpenConnection
        // further down and the later clean-up depend on it.
        gConnectionString = QStringLiteral("no connection");
        // The text becomes rices, which no name holds. The three rows can therefore only be the
        // old ones and not a new result.
        QTest::keyClick(ui.txtSearch, Qt::Key_S);
        gConnectionString = connection;
        ASSERT_EQ(boxes->Count(), 1);
        EXPECT_EQ(boxes->Boxes()[0].prompt, QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي"));
        EXPECT_EQ(boxes->Boxes()[0].title, QStringLiteral("اخطار!"));
        EXPECT_EQ(ui.Barcodes().size(), 3);

        ASSERT_TRUE(OpenConnection());
        // The connection works again but the query cannot, which leads to the other report: a
        // critical box with the company name as its title and an entry in the error log.
        gConnection->Execute(QStringLiteral("DROP TABLE Goods"));
        CloseConnection();
        // Any key that changes the text starts a search; this one turns rices back into rice.
        QTest::keyClick(ui.txtSearch, Qt::Key_Backspace);
        ASSERT_EQ(boxes->Count(), 2);
        EXPECT_EQ(boxes->Boxes()[1].Icon(), MessageBox::vbCritical);
        EXPECT_EQ(boxes->Boxes()[1].title, QStringLiteral("Shop"));
        EXPECT_EQ(ui.Barcodes().size(), 3);
        // The entry names both the procedure and the form, so a renamed procedure must keep this
        // name in the log or the check fails.
        EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("cmdSearch_Click")));
        EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("frmGoodSearch")));
        EXPECT_TRUE(ui.dialog->isVisible());
      },
      false);
  EXPECT_EQ(sale.barcodeCalls, 0);
}

}  // namespace

// The document-copy dialog, opened by fake document windows and by the receipt window
// and driven as a user drives it: the kind list, the number box, the catalogue list,
// OK, the exit button and Escape.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "branchreceive/frmBuyInter.h"
#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "database/Connection.h"
#include "salemaint/RegisterWindows.h"
#include "salemaint/frmDocumetType.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Starting value of DBName. An opener that was never told still holds it, which tells that case
// apart from one that was told an empty name.
const QString kKept = QStringLiteral("kept");

// A document window that keeps what the dialog tells it.
class FakeOpener : public QWidget, public Openers::DocumentChoiceOpener {
 public:
  // The object name is the only thing that differs between these openers, and the cases below show
  // that it decides whether the choice is handed over.
  explicit FakeOpener(const QString& name) { setObjectName(name); }
  void SetDocumentChoice(double selectedType, double selectedCode, const QString& dbName) override {
    SelectedType = selectedType;
    SelectedCode = selectedCode;
    DBName = dbName;
    ++calls;
  }
  // No kind or number in these tests is negative, so -1 means the opener was never told.
  double SelectedType = -1;
  double SelectedCode = -1;
  QString DBName = kKept;
  int calls = 0;
};

// Gives each test a second catalogue beside the current one and drives the dialog through the
// window registry. The helpers use focus changes, keys and clicks rather than setters, so the
// dialog's own handling of input is tested too.
class DocumentTypeTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    salemaint::RegisterWindows();
    year = testsupport::UniqueCatalogueName(QStringLiteral("a_year"));
    QString yearString = gConnectionString;
    // Replaces the catalogue name in a copy, so both strings point at the same data source and
    // gConnectionString keeps the current catalogue.
    yearString.replace(folder->Catalogue(), year);
    db::Connection cn;
    cn.Open(yearString);  // the first open creates the catalogue
  }

  void TearDown() override {
    // The registry keeps the dialog between showings, so it is deleted here; the next test must
    // not meet one filled from this test's catalogues.
    delete WindowRegistry::Existing(QStringLiteral("frmDocumetType"));
    // With PostgreSQL a catalogue is a schema in a database that outlives the test, so it has to
    // be dropped together with its tables. This runs before the base TearDown because it still
    // needs the test's connection string.
    if (testsupport::UsePostgres()) {
      db::Connection cn;
      cn.Open(gConnectionString);
      cn.Execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(year));
    }
    DatabaseTest::TearDown();
  }

  static frmDocumetType* Dialog() {
    auto* dialog = qobject_cast<frmDocumetType*>(WindowRegistry::Instance(QStringLiteral("frmDocumetType")));
    // ASSERT_NE cannot be used in a function that returns a value, so a wrong window type is
    // recorded here and null is returned.
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }

  // The opener presses its copy button: the dialog opens modally, the steps run as the
  // user, and the call returns when the dialog has closed. leaves: the steps close it.
  static void Open(QWidget& opener, const std::function<void(frmDocumetType*)>& steps, bool leaves = true) {
    // Fetched before the modal call, because the timer needs the dialog as its context object and
    // ShowModal does not return until the dialog has closed.
    frmDocumetType* dialog = Dialog();
    bool forced = false;
    // The zero timer is queued now but fires only once the dialog's own event loop runs, so the
    // steps act on the open dialog. Capturing locals by reference works because ShowModal keeps
    // this frame alive until the dialog has closed.
    QTimer::singleShot(0, dialog, [&] {
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      steps(dialog);
      // Steps that leave the dialog open, or stop early on a failed ASSERT, would block ShowModal
      // for ever. The dialog is closed here, and forced remembers that the steps did not do it.
      if (dialog->isVisible()) {
        forced = true;
        dialog->done(QDialog::Rejected);
      }
    });
    ASSERT_TRUE(Openers::ShowModal(QStringLiteral("frmDocumetType"), &opener));
    EXPECT_FALSE(dialog->isVisible());
    // With leaves true, forced must be false: the steps themselves closed the dialog.
    EXPECT_EQ(forced, !leaves) << (leaves ? "the dialog stayed open" : "the dialog closed by itself");
  }

  // Moves down the list from no choice to the kind, as with the arrow keys.
  static void ChooseKind(frmDocumetType* d, int kind) {
    d->cmbDocumentType->setFocus(Qt::TabFocusReason);
    // The index trails the kind by one. For kind 3 the list goes from -1 through 0 and 1 to 2 in
    // three presses, then 2 + 1 < 3 ends the loop. Counting i as well ends it even if the list
    // ignores the keys. It moves down only, so the list must not already stand past the kind.
    for (int i = 0; i < kind && d->cmbDocumentType->currentIndex() + 1 < kind; ++i)
      QTest::keyClick(d->cmbDocumentType, Qt::Key_Down);
  }
  static void TypeNumber(frmDocumetType* d, const QString& text) {
    d->txtDocumetNo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(d->txtDocumetNo, text);
  }
  // Home first, so the search starts at the top whatever was chosen. The count limits the presses,
  // and the check at the end reports a name that is not in the list.
  static void ChooseCatalogue(frmDocumetType* d, const QString& name) {
    d->cmbDBbName->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d->cmbDBbName, Qt::Key_Home);
    for (int i = 0; i < d->cmbDBbName->count() && d->cmbDBbName->currentText() != name; ++i)
      QTest::keyClick(d->cmbDBbName, Qt::Key_Down);
    EXPECT_EQ(d->cmbDBbName->currentText(), name);
  }
  static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  QString year;
};

TEST_F(DocumentTypeTest, OpensWithTheTwelveKindsNoneChosenAndAnEmptyNumber) {
  EXPECT_TRUE(WindowRegistry::IsRegistered(QStringLiteral("frmDocumetType")));
  FakeOpener opener(QStringLiteral("frmSale"));
  Open(opener, [&](frmDocumetType* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("انتخاب نوع سند"));
    const QStringList kinds = {
        QStringLiteral("رسيد"),        QStringLiteral("برگشت از رسيد"), QStringLiteral("حواله"),
        QStringLiteral("برگشت از حواله"), QStringLiteral("فروش"),          QStringLiteral("برگشت از فروش"),
        QStringLiteral("خريد"),        QStringLiteral("برگشت از خريد"), QStringLiteral("پيش فاکتور"),
        QStringLiteral("فاکتور ارسال"), QStringLiteral("فاکتور برگشت از ارسال"), QStringLiteral("درخواست از انبار")};
    // A failed ASSERT leaves only this lambda; Open then closes the dialog and the test can end.
    ASSERT_EQ(d->cmbDocumentType->count(), 12);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(d->cmbDocumentType->itemText(i), kinds.at(i));
      // The kind handed over is the entry's data, numbered from 1, not its position: the first
      // entry carries 1 and the last 12.
      EXPECT_EQ(d->cmbDocumentType->itemData(i).toInt(), i + 1);
    }
    EXPECT_EQ(d->cmbDocumentType->currentIndex(), -1);
    EXPECT_TRUE(d->txtDocumetNo->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), d->cmbDocumentType);
    QStringList labels;
    for (const QLabel* label : d->findChildren<QLabel*>()) labels << label->text();
    // The labels are compared in the order findChildren returns them, which follows the order of
    // the child objects, so creating them in another order can fail this check.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("نوع سند :"), QStringLiteral("شماره سند :"),
                                   QStringLiteral("نام بانک اطلاعاتي :")}));
    EXPECT_EQ(d->btnOK->text(), QStringLiteral("تاييد"));
    EXPECT_EQ(d->cmdExit->text(), QStringLiteral("خروج"));
    for (const char* name : {"cmbDocumentType", "txtDocumetNo", "cmbDBbName", "btnOK", "cmdExit"})
      EXPECT_NE(d->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    const QSize size = d->sizeHint();
    EXPECT_LE(size.width(), 1280);
    EXPECT_LE(size.height(), 700);

    // The number box takes digits and "." only, selects its text on focus, and Enter moves on.
    TypeNumber(d, QStringLiteral("1a2-b.5 "));
    // Of the eight keys typed, "a", "-", "b" and the space are dropped, which leaves 1, 2, "." and
    // 5.
    EXPECT_EQ(d->txtDocumetNo->text(), QStringLiteral("12.5"));
    // The focus has to leave first, since focusing a box that already has it raises no focus
    // event. The reason is not Tab because QLineEdit selects its text on Tab focus by itself,
    // which would hide whether this box does so on every focus.
    d->cmbDocumentType->setFocus(Qt::OtherFocusReason);
    d->txtDocumetNo->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(d->txtDocumetNo->selectedText(), QStringLiteral("12.5"));
    QTest::keyClick(d->txtDocumetNo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d->cmbDBbName);
    Click(d->cmdExit);
  });
}

TEST_F(DocumentTypeTest, OkNeedsAKindAndANumber) {
  FakeOpener opener(QStringLiteral("frmSale"));
  Open(opener, [&](frmDocumetType* d) {
    Click(d->btnOK);
    EXPECT_TRUE(d->isVisible()) << "no kind, no number";
    TypeNumber(d, QStringLiteral("5"));
    Click(d->btnOK);
    EXPECT_TRUE(d->isVisible()) << "no kind";
    // Emptied by hand so that the third click has a kind but no number; the earlier two had
    // neither, then a number alone.
    d->txtDocumetNo->selectAll();
    QTest::keyClick(d->txtDocumetNo, Qt::Key_Backspace);
    ChooseKind(d, 3);
    Click(d->btnOK);
    EXPECT_TRUE(d->isVisible()) << "no number";
    // The three refused clicks must not have told the opener anything, even though the dialog
    // stayed open.
    EXPECT_EQ(opener.calls, 0);
    TypeNumber(d, QStringLiteral("5"));
    Click(d->btnOK);
  });
  EXPECT_EQ(opener.calls, 1);
  EXPECT_EQ(opener.SelectedType, 3);
  EXPECT_EQ(opener.SelectedCode, 5);
}

TEST_F(DocumentTypeTest, EachKindIsHandedToTheFourWindowsOnly) {
  // One showing: the opener's object name, the kind, the keys typed and the number expected from
  // them. When told is false only the number of calls is checked, so code and withCatalogue are
  // not read.
  struct Case {
    const char* opener;
    int kind;
    const char* typed;
    double code;
    bool told;
    bool withCatalogue;
  };
  // Names match in any letter case but as a whole: "FRMSALE" is told, "frmSaleUpdate" is not.
  // Leading zeros go ("0012" gives 12), a second point ends the number ("1.2.3" gives 1.2) and a
  // lone "." counts as a number, 0.
  const Case cases[] = {
      {"frmSale", 1, "7", 7, true, true},         {"frmSaleInter", 2, "0012", 12, true, true},
      {"FRMSALE", 3, "1.5", 1.5, true, true},      {"frmsaleinter", 4, "1.2.3", 1.2, true, true},
      {"frmBuy", 5, "55", 55, true, false},        {"frmBuyInter", 6, "9", 9, true, false},
      {"FrmBuy", 7, "100", 100, true, false},      {"FRMBUYINTER", 8, "8", 8, true, false},
      {"frmSale", 9, "55", 55, true, true},        {"frmSaleInter", 10, "3", 3, true, true},
      {"frmBuyInter", 11, "4", 4, true, false},    {"frmSale", 12, ".", 0, true, true},
      {"frmSaleUpdate", 5, "7", 0, false, false},  {"frmOther", 1, "7", 0, false, false},
      {"", 1, "7", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.opener) + " kind " + std::to_string(c.kind));
    FakeOpener opener(QString::fromLatin1(c.opener));
    Open(opener, [&](frmDocumetType* d) {
      ChooseKind(d, c.kind);
      EXPECT_EQ(d->cmbDocumentType->currentData().toInt(), c.kind);
      TypeNumber(d, QString::fromLatin1(c.typed));
      // The catalogue is chosen for every opener, so the empty name the two buying windows receive
      // shows that it was withheld, not that none was chosen.
      ChooseCatalogue(d, year);
      Click(d->btnOK);
      EXPECT_FALSE(d->isVisible()) << "the dialog closes for every caller";
    });
    EXPECT_EQ(opener.calls, c.told ? 1 : 0);
    if (c.told) {
      EXPECT_EQ(opener.SelectedType, c.kind);
      EXPECT_DOUBLE_EQ(opener.SelectedCode, c.code);
      EXPECT_EQ(opener.DBName, c.withCatalogue ? year : QString());
    }
  }
}

TEST_F(DocumentTypeTest, CatalogueListHoldsThisInstallationsCataloguesFirstSelected) {
  QStringList expected;
  if (!testsupport::UsePostgres()) {
    // A catalogue kept elsewhere is not this installation's; other files of the data folder are no catalogues.
    QString outside = gConnectionString;
    // Moves the data folder one step out and then renames the catalogue, which puts outside.db
    // directly in the test folder.
    outside.replace(folder->DataFolder(), folder->Path());
    outside.replace(folder->Catalogue(), QStringLiteral("outside"));
    {
      db::Connection cn;
      cn.Open(outside);
    }
    // Without this check a file that was never created would also be absent from the list, and the
    // test would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(folder->FilePath(QStringLiteral("outside.db"))));
    QFile note(QDir(folder->DataFolder()).filePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    expected = QStringList{folder->Catalogue(), year};
    std::sort(expected.begin(), expected.end());
  }
  FakeOpener opener(QStringLiteral("frmSaleInter"));
  Open(opener, [&](frmDocumetType* d) {
    QStringList listed;
    for (int i = 0; i < d->cmbDBbName->count(); ++i) listed << d->cmbDBbName->itemText(i);
    EXPECT_FALSE(d->cmbDBbName->isEditable()) << "only a listed name can be chosen";
    // The current catalogue and the added one both stand in a sorted list, so the first entry need
    // not be the current one.
    EXPECT_EQ(d->cmbDBbName->currentIndex(), 0) << "the first, not the current catalogue";
    EXPECT_TRUE(listed.contains(folder->Catalogue()));
    EXPECT_TRUE(listed.contains(year));
    QStringList sorted = listed;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(listed, sorted);
    if (testsupport::UsePostgres()) {
      // The schemas of the shop's database, never its system schemas nor the server's other databases.
      for (const QString& name : listed) {
        EXPECT_FALSE(name.startsWith(QStringLiteral("pg_"))) << name.toStdString();
        for (const char* other : {"public", "information_schema", "postgres", "template0", "template1"})
          EXPECT_NE(name, QString::fromLatin1(other));
      }
    } else {
      // With files the folder belongs to this test, so the whole list is known. A PostgreSQL
      // database may hold further schemas, so there only presence, order and the excluded names
      // are checked.
      EXPECT_EQ(listed, expected);
    }
    Click(d->cmdExit);
  });
}

TEST_F(DocumentTypeTest, CancelHandsNothingAndTheNextShowingStartsClean) {
  // One opener serves all three showings, so a hand-over in any of them would show in its count.
  FakeOpener opener(QStringLiteral("frmSale"));
  // The exit button and Escape close without a choice.
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "exit button");
    Open(opener, [&](frmDocumetType* d) {
      ChooseKind(d, 5);
      TypeNumber(d, QStringLiteral("77"));
      ChooseCatalogue(d, year);
      if (escape)
        QTest::keyClick(d->txtDocumetNo, Qt::Key_Escape);
      else
        Click(d->cmdExit);
    });
    EXPECT_EQ(opener.calls, 0);
    EXPECT_EQ(opener.SelectedType, -1);
    EXPECT_EQ(opener.SelectedCode, -1);
    EXPECT_EQ(opener.DBName, kKept);
  }
  // This showing reuses the dialog object that was just filled in twice, so anything not reset on
  // opening would appear here.
  Open(opener, [&](frmDocumetType* d) {
    EXPECT_EQ(d->cmbDocumentType->currentIndex(), -1);
    EXPECT_TRUE(d->txtDocumetNo->text().isEmpty());
    EXPECT_EQ(d->cmbDBbName->currentIndex(), 0) << "the catalogue chosen last time is forgotten";
    QStringList listed;
    for (int i = 0; i < d->cmbDBbName->count(); ++i) listed << d->cmbDBbName->itemText(i);
    EXPECT_EQ(listed.count(year), 1) << "the list is filled anew, not added to";
    // OK with nothing entered must be refused; a kind and number remembered from the last showing
    // would let it through.
    Click(d->btnOK);
    EXPECT_TRUE(d->isVisible()) << "the last showing's choice is gone";
    Click(d->cmdExit);
  });
  EXPECT_EQ(opener.calls, 0);
}

TEST_F(DocumentTypeTest, FailedConnectionShowsTheMessageAndStillHandsTheChoice) {
  const QString good = gConnectionString;
  // Points at a port where no server is expected to answer. It is set before Open because the
  // dialog reads the catalogues when it is shown.
  gConnectionString = QStringLiteral("Provider=QPSQL;Data Source=127.0.0.1:1/none;Initial Catalog=x;User ID=x;Password=x;");
  FakeOpener opener(QStringLiteral("frmSaleInter"));
  Open(opener, [&](frmDocumetType* d) {
    EXPECT_EQ(d->cmbDBbName->count(), 0);
    ChooseKind(d, 10);
    TypeNumber(d, QStringLiteral("4"));
    Click(d->btnOK);
  });
  // Restored before the test ends, as TearDown may connect with this string to drop the schema.
  gConnectionString = good;
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي")});
  EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("اخطار!")});
  EXPECT_EQ(opener.calls, 1);
  EXPECT_EQ(opener.SelectedType, 10);
  EXPECT_EQ(opener.SelectedCode, 4);
  // This opener would normally receive a catalogue name. With an empty list it is told an empty
  // one, which differs from the untouched starting value.
  EXPECT_TRUE(opener.DBName.isEmpty());
}

// The receipt window's copy button: the choice comes back into its members, and a
// cancelled copy leaves them 0, so nothing is copied after it.
TEST_F(DocumentTypeTest, ReceiptWindowGetsTheChoiceAndACancelLeavesZero) {
  frmBuyInter window;
  window.setProperty("mode", 1);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  frmDocumetType* dialog = Dialog();
  // Works like Open, but the dialog is raised by the window's real button. The click returns only
  // after the dialog has closed, so the steps are queued beforehand.
  const auto press = [&](const std::function<void(frmDocumetType*)>& steps) {
    QTimer::singleShot(0, dialog, [&] {
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      steps(dialog);
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    });
    QTest::mouseClick(window.btnImportData, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
  };
  press([&](frmDocumetType* d) {
    ChooseKind(d, 7);
    TypeNumber(d, QStringLiteral("31"));
    Click(d->btnOK);
  });
  EXPECT_EQ(window.SelectedType, 7);
  EXPECT_EQ(window.SelectedCode, 31);
  press([&](frmDocumetType* d) {
    ChooseKind(d, 2);
    TypeNumber(d, QStringLiteral("9"));
    Click(d->cmdExit);
  });
  // The first copy left 7 and 31 here, so the zeros show that a cancel clears the earlier choice
  // as well as ignoring the 2 and 9 just entered.
  EXPECT_EQ(window.SelectedType, 0);
  EXPECT_EQ(window.SelectedCode, 0);
}

}  // namespace

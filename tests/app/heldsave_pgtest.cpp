// A held save answers only for its own document, in each window that keeps its key: after
// a save whose COMMIT lost its answer with the server away, a new document, a changed
// one, the same one rung again, the window opened again and the program started again
// each store exactly what the clerk saved, once, and the clerk hears what became of the
// earlier document.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "branchreceive/frmBuyInter.h"
#include "branchsend/RegisterWindows.h"
#include "branchsend/frmSaleInter.h"
#include "core/HeldSaves.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "database/Procedure.h"
#include "platform/Grid.h"
#include "purchase/RegisterWindows.h"
#include "purchase/frmBuy.h"
#include "sale/RegisterWindows.h"
#include "sale/frmSale.h"
#include "support/LostCommit.h"
#include "support/QuantityAnswer.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;
using testsupport::LostCommit;

namespace {

// Clears the box through key events rather than clear(): with the whole text selected, one
// Backspace empties it, and the new text is then typed key by key. An old "100" therefore can't
// end up in front of the new value.
void Type(QLineEdit* box, const QString& text) {
  box->setFocus(Qt::TabFocusReason);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, text);
}

// Counts from row 1, since row 0 is the heading, and skips rows whose column 2 is blank. A grid of
// four rows with goods in rows 1 and 2 and an empty row 3 gives 2.
int GridLines(const platform::Grid* grid) {
  int lines = 0;
  for (int r = 1; r < grid->Rows(); ++r) lines += grid->TextMatrix(r, 2).trimmed().isEmpty() ? 0 : 1;
  return lines;
}

// The stored documents of a header table's kind, in Code order, each as its barcodes
// joined by "+", documents joined by "/".
QString Documents(const QString& headers, const QString& lines, int transType) {
  // A failed opening is noted with EXPECT because gtest's ASSERT macros can't be used in a
  // function that returns a value.
  EXPECT_TRUE(OpenConnection());
  QStringList documents;
  // Code 900 is the opening purchase that SetUp inserts, so it is left out of the purchase
  // results. Sorting by barcode inside each document makes the text independent of the order in
  // which the goods were rung. The join drops a header that has no lines.
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT h.Code, d.EAN_Code FROM %1 h JOIN %2 d ON d.Code = h.Code WHERE h.TransType = ? "
                     "AND h.Code <> 900 ORDER BY h.Code, d.EAN_Code")
          .arg(headers, lines),
      {transType});
  // No stored code is expected to be -1, so the first row always begins a document and last()
  // below is never called on an empty list. Rows (5, 100), (5, 200), (6, 300) become
  // "100+200/300".
  qint64 code = -1;
  for (; !rs->Eof(); rs->MoveNext()) {
    const QString barcode = rs->Fields(1).Text();
    if (rs->Fields(0).Value().toLongLong() != code) {
      code = rs->Fields(0).Value().toLongLong();
      documents << barcode;
    } else {
      documents.last() += u'+' + barcode;
    }
  }
  CloseConnection();
  return documents.join(u'/');
}

// The number and total of the first stored document of the kind.
std::pair<QString, double> FirstDocument(const QString& headers, int transType) {
  EXPECT_TRUE(OpenConnection());
  const db::RecordsetPtr rs = gConnection->Execute(
      QStringLiteral("SELECT DocNo, DocSum FROM %1 WHERE TransType = ? AND Code <> 900 ORDER BY Code").arg(headers),
      {transType});
  // Stays an empty number and 0 when no document of the kind is stored. Otherwise the lowest Code
  // wins, which in these tests is the document whose save lost its answer.
  std::pair<QString, double> first;
  if (!rs->Eof()) first = {rs->Fields(0).Text().trimmed(), rs->Fields(1).Value().toDouble()};
  CloseConnection();
  return first;
}

// One window that keeps its save key, driven as its clerk does.
class Window {
 public:
  // The fixture owns each driver through a pointer to this base, so deleting it must reach the
  // derived destructor, which destroys the real form.
  virtual ~Window() = default;
  virtual const char* Name() const = 0;
  // What the clerk calls the document in the window's messages.
  virtual QString Noun() const = 0;
  virtual void Open() = 0;
  // Closed as the clerk closes it (or the program ends).
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // The document on screen gets lines of these goods (document n: its own reference).
  virtual void Add(const QStringList& goods, int n) = 0;
  // The window starts another document (Escape, a new document).
  virtual void NewDocument() = 0;
  virtual void Save() = 0;
  // Lines in the grid on screen, whatever the database holds: 0 means an open, empty document and
  // -1 means there is no form at all.
  virtual int Lines() const = 0;
  // The box a saved document shows ("" none), and whether the window then closes.
  virtual QString SavedBox() const = 0;
  // Read back from the database over a connection of its own, so it shows what was committed and
  // not what the window believes.
  virtual QString Stored() const = 0;
  virtual std::pair<QString, double> First() const = 0;
};

// The form is held by a QPointer, which turns null when the form is destroyed by anyone, so IsOpen
// and Lines notice a form that has gone.
class SaleWindow : public Window {
 public:
  const char* Name() const override { return "sale"; }
  QString Noun() const override { return QStringLiteral("فاکتور"); }
  void Open() override {
    // The previous form is not deleted here, so Close has to come before a second Open; otherwise
    // the pointer would lose the earlier form.
    window_ = new frmSale;
    window_->show();
    QApplication::setActiveWindow(window_);
  }
  // Deleting a null pointer does nothing, so the destructor may call Close again after a test has
  // already closed the window.
  void Close() override { delete window_.data(); }
  bool IsOpen() const override { return !window_.isNull(); }
  // The document number is not used: a sale has no reference field to fill, and two sales differ
  // here by their goods or by NewDocument.
  void Add(const QStringList& goods, int) override {
    for (const QString& barcode : goods) {
      window_->txtBarcode->clear();
      QTest::keyClicks(window_->txtBarcode, barcode);
      QTest::keyClick(window_->txtBarcode, Qt::Key_Return);
    }
  }
  void NewDocument() override { window_->NewFactor(); }
  void Save() override { QTest::mouseClick(window_->cmdSave, Qt::LeftButton); }
  int Lines() const override { return window_ ? window_->Lines().Count() : -1; }
  QString SavedBox() const override { return {}; }
  QString Stored() const override { return Documents(QStringLiteral("Whs_QTYDocH"), QStringLiteral("Whs_QTYDocD"), 2); }
  std::pair<QString, double> First() const override { return FirstDocument(QStringLiteral("Whs_QTYDocH"), 2); }
  ~SaleWindow() override { Close(); }

 private:
  QPointer<frmSale> window_;
};

class PurchaseWindow : public Window {
 public:
  const char* Name() const override { return "purchase"; }
  QString Noun() const override { return QStringLiteral("فاکتور خريد"); }
  void Open() override {
    // Any earlier instance goes first, so that what the registry hands out next is a new form and
    // not the one a previous opening left behind.
    delete WindowRegistry::Existing(QStringLiteral("frmBuy"));
    window_ = qobject_cast<frmBuy*>(WindowRegistry::Instance(QStringLiteral("frmBuy")));
    // Set before show(), so that the form already has its mode when its show handling runs.
    window_->setProperty("mode", 1);
    window_->show();
    QApplication::setActiveWindow(window_);
    Party();
  }
  void Close() override { delete window_.data(); }
  // Visibility counts too: a form that still exists but is hidden is closed as far as the clerk
  // can tell.
  bool IsOpen() const override { return !window_.isNull() && window_->isVisible(); }
  // Each field is left with Tab before the next is typed, so that whatever the form does on
  // leaving a field has run before cmdOk is clicked. Every line gets quantity 2 and fee 100.
  void Add(const QStringList& goods, int) override {
    for (const QString& barcode : goods) {
      Type(window_->txtBarcode, barcode);
      QTest::keyClick(window_->txtBarcode, Qt::Key_Tab);
      Type(window_->txtQTY, QStringLiteral("2"));
      QTest::keyClick(window_->txtQTY, Qt::Key_Tab);
      Type(window_->txtFEE, QStringLiteral("100"));
      QTest::keyClick(window_->txtFEE, Qt::Key_Tab);
      QTest::mouseClick(window_->cmdOk, Qt::LeftButton);
    }
  }
  // The window has no new invoice of its own: the clerk deletes the lines and types others.
  void NewDocument() override {
    // Row 1 is taken on every pass because the remaining lines move up after a deletion: with two
    // lines the count goes 2, 1, 0. The supplier chosen in Open is not touched.
    while (window_ && Lines() > 0) {
      window_->Grid1->SetRowCol(1, 2);
      // SetRowCol places the current cell, and the signal is then emitted by hand so that the
      // form's click handling picks the line before cmdDel is pressed.
      emit window_->Grid1->Click();
      QTest::mouseClick(window_->cmdDel, Qt::LeftButton);
    }
  }
  void Save() override { QTest::mouseClick(window_->btnTemporarySave, Qt::LeftButton); }
  int Lines() const override { return window_ ? GridLines(window_->Grid1) : -1; }
  QString SavedBox() const override { return QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد."); }
  QString Stored() const override { return Documents(QStringLiteral("Whs_QTYDocH"), QStringLiteral("Whs_QTYDocD"), 1); }
  std::pair<QString, double> First() const override { return FirstDocument(QStringLiteral("Whs_QTYDocH"), 1); }
  ~PurchaseWindow() override { Close(); }

 private:
  // The three values match the Types row that SetUp inserts: Counter 7, Name Supplier, Code 12.
  // Change them together.
  void Party() {
    window_->SetParty(7, QStringLiteral("Supplier"), QStringLiteral("12"));
    QTest::mouseClick(window_->btnSelectAccout, Qt::LeftButton);
  }
  QPointer<frmBuy> window_;
};

class SendWindow : public Window {
 public:
  const char* Name() const override { return "internal send"; }
  QString Noun() const override { return QStringLiteral("سند"); }
  void Open() override {
    window_ = new frmSaleInter;
    window_->show();
    QApplication::setActiveWindow(window_);
  }
  void Close() override { delete window_.data(); }
  bool IsOpen() const override { return !window_.isNull(); }
  void Add(const QStringList& goods, int) override {
    // Filled once per document. When a line is added later the box already holds "2", and typing
    // again would make it "22".
    if (window_->txtSearch->text().isEmpty()) {
      window_->txtSearch->setFocus();
      QTest::keyClicks(window_->txtSearch, QStringLiteral("2"));
      // QLineEdit emits this on Return or on losing focus; emitting it here runs the handler
      // without depending on where the focus goes next.
      emit window_->txtSearch->editingFinished();
    }
    for (const QString& barcode : goods) {
      window_->txtBarcode->setFocus();
      window_->txtBarcode->clear();
      QTest::keyClicks(window_->txtBarcode, barcode);
      QTest::keyClick(window_->txtBarcode, Qt::Key_Return);
    }
  }
  void NewDocument() override { window_->NewFactor(); }
  void Save() override { QTest::keyClick(window_->txtBarcode, Qt::Key_F10); }
  int Lines() const override { return window_ ? GridLines(window_->Grid1) : -1; }
  QString SavedBox() const override { return {}; }
  QString Stored() const override {
    return Documents(QStringLiteral("Whs_QTYDocHInternal"), QStringLiteral("Whs_QTYDocDInternal"), 2);
  }
  std::pair<QString, double> First() const override { return FirstDocument(QStringLiteral("Whs_QTYDocHInternal"), 2); }
  ~SendWindow() override { Close(); }

 private:
  QPointer<frmSaleInter> window_;
};

class ReceiptWindow : public Window {
 public:
  const char* Name() const override { return "receipt"; }
  QString Noun() const override { return QStringLiteral("رسيد"); }
  // The receipt window lives on when closed (it is hidden) and starts a new receipt at
  // every opening.
  void Open() override {
    // After Hide the same form is shown again, while after Close the pointer is empty and a new
    // form is built. That is the difference between reopening the window and starting the program
    // again.
    if (!window_) window_ = std::make_unique<frmBuyInter>();
    window_->setProperty("mode", 1);
    window_->show();
    QApplication::setActiveWindow(window_.get());
  }
  void Close() override { window_.reset(); }
  bool IsOpen() const override { return window_ && window_->isVisible(); }
  // The reference is typed last and comes from n: document 1 gets "C-1" and document 2 gets "C-2".
  // Adding a line with n = 1 thus leaves the reference as it was.
  void Add(const QStringList& goods, int n) override {
    for (const QString& barcode : goods) {
      Type(window_->txtBarcode, barcode);
      QTest::keyClick(window_->txtBarcode, Qt::Key_Return);
      Type(window_->txtQTY, QStringLiteral("3"));
      Type(window_->txtFEE, QStringLiteral("100"));
      QTest::mouseClick(window_->cmdOk, Qt::LeftButton);
    }
    Type(window_->txtBase, QStringLiteral("C-%1").arg(n));
  }
  void NewDocument() override { window_->NewFactor(); }
  void Save() override { QTest::mouseClick(window_->btnTemporarySave, Qt::LeftButton); }
  int Lines() const override { return window_ ? GridLines(window_->Grid1) : -1; }
  QString SavedBox() const override { return QStringLiteral("عمليات با موفقيت انجام شد"); }
  QString Stored() const override {
    return Documents(QStringLiteral("Whs_QTYDocHInternal"), QStringLiteral("Whs_QTYDocDInternal"), 1);
  }
  std::pair<QString, double> First() const override { return FirstDocument(QStringLiteral("Whs_QTYDocHInternal"), 1); }
  // A hidden window is closed for the clerk.
  void Hide() { window_->close(); }

 private:
  std::unique_ptr<frmBuyInter> window_;
};

// The order matters: CaseName uses the value as an index into its names. A new step also needs a
// case in ThenName and in the test's switch, and an entry in the instantiation below.
enum class Then {
  NewDocument,   // (a) another document saved
  LineAdded,     // (b) a line added and saved
  RungAgain,     // (c) the same document, left on screen, saved again
  SameGoodsAnew, // (c') a new document begun and the same goods rung
  Reopened,      // (d) the window closed and opened again
  ProgramStart,  // (e) the program closed and started again
};

const char* ThenName(Then then) {
  switch (then) {
    case Then::NewDocument: return "a new document saved";
    case Then::LineAdded: return "a line added and saved";
    case Then::RungAgain: return "the same document saved again";
    case Then::SameGoodsAnew: return "the same goods in a new document";
    case Then::Reopened: return "the window opened again";
    case Then::ProgramStart: return "the program started again";
  }
  // Reached only by a value outside the enum. Leaving out a default lets the compiler warn when an
  // enumerator has no case.
  return "";
}

// The numbers are shared with CaseName's window names and with the tests on which == 1 (purchase)
// and which == 3 (receipt), so a window can't be renumbered here alone.
std::unique_ptr<Window> MakeWindow(int which) {
  switch (which) {
    case 0: return std::make_unique<SaleWindow>();
    case 1: return std::make_unique<PurchaseWindow>();
    case 2: return std::make_unique<SendWindow>();
    default: return std::make_unique<ReceiptWindow>();
  }
}

class HeldSaveTest : public testsupport::DatabaseTest, public ::testing::WithParamInterface<std::tuple<int, Then>> {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A fixed moment keeps the runs alike. 31 July 2024 is 10 Mordad 1403 in the Persian calendar,
    // nine days after the opening purchase dated 1403/05/01.
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    gUserID = 7;
    gCompanyName = QStringLiteral("Shop");
    gFishCount = 1;
    sale::RegisterWindows();
    purchase::RegisterWindows();
    branchsend::RegisterWindows();
    // The registry creates this test form under the name frmAskQty, so a window that asks for a
    // quantity doesn't wait for a person.
    WindowRegistry::Register(QStringLiteral("frmAskQty"), [] { return new testsupport::QuantityAnswer(2); });
    ASSERT_TRUE(OpenConnection());
    // The statements run in order. Payment types are emptied before codes 1 and 2 go in, so
    // existing rows can't clash. Purchase 900 brings in 100 of each good, with Price as Qty times
    // Fee: 100 x 500 = 50000 for good 100.
    for (const char* sql :
         {"INSERT INTO Goods (EAN_Code, Name, Cost, Cost2, TaxValue, GType, Type, ISActive, AQIS) VALUES "
          "('100', 'Tea', 1000, 900, 0, 1, 2, 1, 0), ('200', 'Rice', 2500, 2000, 0, 1, 2, 1, 0), "
          "('300', 'Salt', 500, 400, 0, 1, 2, 1, 0)",
          "DELETE FROM tblPaymentType", "INSERT INTO tblPaymentType (Code, Name) VALUES (1, 'Cash'), (2, 'Card')",
          "INSERT INTO Types (Counter, TypeNo, Code, Name) VALUES (900, 25, '1', 'receipt printer')",
          "INSERT INTO Types (Counter, TypeNo, Code, Name, AccountingGroupID) VALUES (7, 10, '12', 'Supplier', 512)",
          "INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (1, 'centre', 1), (2, 'branch', 2)",
          "INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, StationID, WarehouseCode) VALUES "
          "(900, '1', 1, '1403/05/01', 1, 1)",
          "INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price) VALUES (900, '100', 100, 500, 50000), "
          "(900, '200', 100, 2000, 200000), (900, '300', 100, 300, 30000)"})
      gConnection->Execute(QString::fromUtf8(sql));
    // Runs after the inserts because the lines of purchase 900 were written straight into the
    // tables, past any save routine. The held-save test later compares the kept stock with a fresh
    // computation.
    db::CallProcedure(*gConnection, QStringLiteral("sp_StockRepairAll"));
    CloseConnection();
  }
  void TearDown() override {
    // gtest destroys the fixture after TearDown, so the form would otherwise outlive the database
    // that the base class takes down. gActiveForm is cleared next, since it could still point to
    // the destroyed form.
    window.reset();
    gActiveForm = nullptr;
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  // Builds the expected message from the first stored document's number and total: the earlier
  // document was stored before the connection was lost. With ask set, a second line asks whether
  // the one on screen shall be stored too.
  QString StoredBox(bool ask) const {
    const auto [number, amount] = window->First();
    QString text = QStringLiteral("%1 قبلي پيش از قطع ارتباط با شماره %2 و مبلغ %3 ثبت شده است")
                       .arg(window->Noun(), number, GroupThousandsKeepingDecimals(amount));
    if (ask) text += QStringLiteral("\nآيا اين %1 هم ثبت شود؟").arg(window->Noun());
    return text;
  }
  // The boxes of a save that was stored: the saved box, if the window shows one.
  QStringList Saved() const { return window->SavedBox().isEmpty() ? QStringList() : QStringList{window->SavedBox()}; }

  std::unique_ptr<Window> window;
};

// Runs in three parts: save two goods while the commit's answer is lost, carry out the step under
// test, then check that no held question is left. Each pair of window and step is a case of its
// own.
TEST_P(HeldSaveTest, TheHeldSaveAnswersOnlyForItsOwnDocument) {
  const auto [which, then] = GetParam();
  window = MakeWindow(which);
  SCOPED_TRACE(std::string(window->Name()) + ", " + ThenName(then));
  std::unique_ptr<testsupport::LostCommitRig> rig = std::make_unique<testsupport::LostCommitRig>();
  window->Open();
  window->Add({QStringLiteral("100"), QStringLiteral("200")}, 1);
  ASSERT_EQ(window->Lines(), 2) << boxes->Prompts().join(u'|').toStdString();
  ASSERT_TRUE(rig->Arm(LostCommit::ServerGone));
  // Drops boxes from opening and filling the window, so the comparison below sees those of this
  // save alone.
  boxes->Clear();
  window->Save();
  // Must come before the checks: Stored opens a connection to the server that the rig has made
  // unreachable.
  rig->Disarm();
  ASSERT_EQ(boxes->Prompts(), QStringList{testsupport::UnsettledBox()});
  ASSERT_EQ(window->Lines(), 2) << "the document stays on screen";
  ASSERT_EQ(HeldSaves::Load().size(), 1) << "the station keeps the question";
  ASSERT_EQ(window->Stored(), QStringLiteral("100+200")) << "the server committed it";
  // Both texts are built now, while the first document is the only one stored by the test. A later
  // step may replace it, as the receipt does, and its total would then differ from the one the
  // clerk is told.
  const QString told = StoredBox(false);
  const QString asked = StoredBox(true);

  boxes->Clear();
  switch (then) {
    case Then::NewDocument:
      window->NewDocument();
      window->Add({QStringLiteral("300")}, 2);
      // The answer is queued before the click, because the question comes up inside Save and the
      // test gets no turn until Save returns.
      boxes->Answer(MessageBox::vbYes);
      window->Save();
      EXPECT_EQ(boxes->Prompts(), QStringList{asked} + Saved());
      EXPECT_EQ(window->Stored(), QStringLiteral("100+200/300")) << "the new document stored, in its own place";
      break;
    case Then::LineAdded:
      window->Add({QStringLiteral("300")}, 1);
      boxes->Answer(MessageBox::vbYes);
      // The receipt of the same centre's invoice is replaced, as the clerk confirms.
      boxes->Answer(MessageBox::vbYes);
      window->Save();
      // Just the first box is compared, as the windows differ in what follows. value(0) gives an
      // empty text when no box came up, so the check fails instead of reading past the list.
      EXPECT_EQ(boxes->Prompts().value(0), asked);
      // The receipt replaces its earlier document, leaving one with three goods. The other windows
      // keep the first document and store the changed one beside it.
      EXPECT_EQ(window->Stored(), which == 3 ? QStringLiteral("100+200+300") : QStringLiteral("100+200/100+200+300"))
          << "the changed document stored as it is now";
      break;
    case Then::RungAgain:
      // No answer is queued: this save must recognise its own document and raise no question.
      window->Save();
      EXPECT_EQ(boxes->Prompts(), Saved()) << "found stored, the window goes on as after a save";
      EXPECT_EQ(window->Stored(), QStringLiteral("100+200")) << "stored once";
      break;
    case Then::SameGoodsAnew:
      window->NewDocument();
      window->Add({QStringLiteral("100"), QStringLiteral("200")}, 1);
      // Two answers are queued because a window may ask again after the held-save question; the
      // purchase window is expected to ask nothing.
      boxes->Answer(MessageBox::vbYes);
      boxes->Answer(MessageBox::vbYes);
      window->Save();
      if (which == 1) {
        // The purchase window begins no new document: its lines deleted and typed again
        // are the same document.
        EXPECT_EQ(boxes->Prompts(), Saved()) << "found stored";
        EXPECT_EQ(window->Stored(), QStringLiteral("100+200")) << "stored once";
      } else {
        EXPECT_EQ(boxes->Prompts().value(0), asked) << "another customer's document: asked";
      }
      break;
    case Then::Reopened:
      // Close would destroy the receipt form, whereas the clerk merely hides it; the other drivers
      // delete their form and Open builds another.
      if (which == 3) static_cast<ReceiptWindow*>(window.get())->Hide();
      else window->Close();
      // The message must come from opening alone, before any save. It is the plain statement, as
      // there is no other document on screen to ask about.
      window->Open();
      EXPECT_EQ(boxes->Prompts(), QStringList{told});
      EXPECT_EQ(window->Lines(), 0) << "a new document";
      EXPECT_EQ(window->Stored(), QStringLiteral("100+200")) << "stored once";
      break;
    case Then::ProgramStart:
      window->Close();
      // Called directly in place of a whole program start. With the window gone, the question can
      // be known only from what the station stored.
      HeldSaves::SettleAtStart(nullptr);
      EXPECT_EQ(boxes->Prompts(), QStringList{told});
      EXPECT_EQ(window->Stored(), QStringLiteral("100+200")) << "stored once";
      break;
  }
  // Checked after every step: however the question was settled, neither an entry nor the file
  // itself may remain to bring it up again.
  EXPECT_TRUE(HeldSaves::Load().isEmpty()) << "the settled question is removed";
  EXPECT_FALSE(QFile::exists(HeldSaves::FilePath()));
  const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
  EXPECT_EQ(stock.kept, stock.recomputed);
}

// The clerk answers No: the earlier document is stored, the one on screen stays, unsaved,
// and is saved by the next save, once.
class HeldSaveNoTest : public HeldSaveTest {};

TEST_P(HeldSaveNoTest, NoKeepsTheOtherDocumentOnScreenUnsaved) {
  // Only the window number is read from the parameter; the step is there because the parameter
  // type is inherited.
  window = MakeWindow(std::get<0>(GetParam()));
  SCOPED_TRACE(window->Name());
  std::unique_ptr<testsupport::LostCommitRig> rig = std::make_unique<testsupport::LostCommitRig>();
  window->Open();
  window->Add({QStringLiteral("100"), QStringLiteral("200")}, 1);
  ASSERT_TRUE(rig->Arm(LostCommit::ServerGone));
  window->Save();
  rig->Disarm();
  window->NewDocument();
  window->Add({QStringLiteral("300")}, 2);
  // Removes the box of the lost save, so that the next comparison holds just the question.
  boxes->Clear();
  boxes->Answer(MessageBox::vbNo);
  window->Save();
  // The saved box must be missing as well: after No, nothing may be reported as stored.
  EXPECT_EQ(boxes->Prompts(), QStringList{StoredBox(true)});
  EXPECT_EQ(window->Lines(), 1) << "the document stays on screen";
  EXPECT_EQ(window->Stored(), QStringLiteral("100+200"));
  boxes->Clear();
  // No answer is queued this time. The No has already settled the earlier document, so this save
  // must go straight through and store the goods as a second document.
  window->Save();
  EXPECT_EQ(boxes->Prompts(), Saved());
  EXPECT_EQ(window->Stored(), QStringLiteral("100+200/300"));
}

// Test names must be unique and free of spaces, so they are joined from two word lists indexed by
// the parameter: (3, LineAdded) gives "ReceiptLineAdded".
std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Then>>& info) {
  static const char* windows[] = {"Sale", "Purchase", "Send", "Receipt"};
  static const char* thens[] = {"NewDocument", "LineAdded", "RungAgain", "SameGoodsAnew", "Reopened", "ProgramStart"};
  return std::string(windows[std::get<0>(info.param)]) + thens[static_cast<int>(std::get<1>(info.param))];
}

// Range leaves out its end, so the windows are 0 to 3; with six steps that makes 24 cases.
INSTANTIATE_TEST_SUITE_P(Windows, HeldSaveTest,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(Then::NewDocument, Then::LineAdded, Then::RungAgain,
                                                              Then::SameGoodsAnew, Then::Reopened, Then::ProgramStart)),
                         CaseName);
// The prefix Windows can be used again because the fixture name is part of the full test name. One
// step for each of the four windows makes 4 cases.
INSTANTIATE_TEST_SUITE_P(Windows, HeldSaveNoTest,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Values(Then::NewDocument)), CaseName);

}  // namespace

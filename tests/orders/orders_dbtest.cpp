// The order window and the order item catalogue driven as shop staff drive them: a
// customer picked in the party search, a catalogue picture handed to the order, the
// save that prints the window twice (on a PDF printer here), finding and updating an
// order, the saves that must keep the window and print nothing, and the prints that
// fail without losing the saved order.

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "orders/OrderRecords.h"
#include "orders/RegisterWindows.h"
#include "orders/frmOrderItem.h"
#include "orders/frmOrders.h"
#include "parties/RegisterWindows.h"
#include "platform/Grid.h"
#include "platform/PrintForm.h"
#include "support/Modal.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

const QString kEmpty = QStringLiteral("مقدار اين فيلد نمي تواند خالي باشد") + QLatin1Char('\n') +
                       QStringLiteral("لطفآ مقدار را مشخص نمائيد");
const QString kNotValid = QStringLiteral("مقدار اين فيلد به درستي وارد نشده است") + QLatin1Char('\n') +
                          QStringLiteral("مقدار را مجددا وارد نمائيد");
// A box's message names the box on a line of its own.
QString Naming(const QString& message, const char* caption) { return message + u'\n' + QString::fromUtf8(caption); }
const QString kUpdateQuestion = QStringLiteral("آيا اطلاعات موجود ويرايش شوند ؟");
const QString kNoPicture = QStringLiteral("تصوير به درستي انتخاب نشده است تصوير را مجدد انتخاب کنيد");
const QString kConnectionFailed = QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي");
const QString kSaved = QStringLiteral("ثبت صورت پذيرفت");
const QString kNoPrinter = QStringLiteral("چاپگري براي چاپ سفارش پيدا نشد") + QLatin1Char('\n') +
                           QStringLiteral("لطفا چاپگر پيش فرض را مشخص نماييد");
const QString kPrintFailed = QStringLiteral("چاپ سفارش با شکست مواجه شد") + QLatin1Char('\n') +
                             QStringLiteral("از آماده بودن چاپگر اطمينان حاصل کنيد!");

// Runs a poppler tool on a PDF; its standard output.
QByteArray Poppler(const char* tool, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  EXPECT_FALSE(program.isEmpty()) << tool << " (poppler-utils, installed by scripts/setup.sh) is missing";
  if (program.isEmpty()) return {};
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(30000)) << tool;
  EXPECT_EQ(process.exitCode(), 0) << tool << ": " << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

// The text of each page of a PDF, in page order.
QStringList PdfPages(const QString& file) {
  QStringList pages = QString::fromUtf8(Poppler("pdftotext", {QStringLiteral("-layout"), file, QStringLiteral("-")}))
                          .split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// One page of a PDF as a picture, at a low resolution.
QImage PdfPageImage(const QString& file, int page, const QString& stem) {
  Poppler("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-singlefile"),
                       QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), file,
                       stem});
  return QImage(stem + QStringLiteral(".png"));
}

class OrdersTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    parties::RegisterWindows();
    orders::RegisterWindows();
    mduDate::SetClock([this] { return now; });
    mduDate::RefreshToday();
    gCompanyName = QStringLiteral("Shop");
    gCompanyTel = QStringLiteral("021-555");
    gCompanyAddress = QStringLiteral("Main st");
    gSearchCustomerTypeNo = 11;
    gSearchSupplierTypeNo = 0;
    gListLimit = QStringLiteral(" 100 ");
    picture = folder->FilePath(QStringLiteral("ring.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    ASSERT_TRUE(image.save(picture));
    // The default printer is a PDF file per print job.
    platform::SetPrinterTarget([this](QPrinter& printer) {
      if (!printerPresent) return false;
      printouts << (printTo.isEmpty() ? folder->FilePath(QStringLiteral("print-%1.pdf").arg(printouts.size() + 1)) : printTo);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(printouts.last());
      return true;
    });
    window = qobject_cast<frmOrders*>(WindowRegistry::Instance(QStringLiteral("frmOrders")));
    ASSERT_NE(window, nullptr);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  void TearDown() override {
    frmOrderItem::SetFileChooser({});
    platform::SetPrinterTarget({});
    WindowRegistry::DestroyAll();
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  void Exec(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }

  void AddItem(int code, const QString& path, const QString& name, int position) {
    Exec(QStringLiteral("INSERT INTO tblOrdersItem (Code, Path, Name, Note, \"Order\") VALUES (?, ?, ?, NULL, ?)"),
         {code, path, name, position});
  }

  // An order row as another station saved it.
  void AddOrder(int code, const QVariant& picCode, const QVariant& address = QStringLiteral("Addr")) {
    Exec(QStringLiteral("INSERT INTO tblOrders (Code, CustomerName, CustomerTel, CustomerAdd, OrderDate, OrderTime, "
                        "DeliverDate, DeliverTime, Weight, Deposit, GetOrderName, Note, PicCode) "
                        "VALUES (?, 'Sara', '0912', ?, '1405/09/01', '09:15', '1405/10/01', '17:00', '12.5', 2000000, "
                        "'Reza', NULL, ?)"),
         {code, address, picCode});
  }

  // Runs the script once the modal dialog of that class is up; false when the script left it open.
  static bool WhileModal(const QString& className, const std::function<void()>& open,
                         const std::function<void(QDialog*)>& script) {
    return testsupport::WhenShown(className, [&](QWidget* window) { script(static_cast<QDialog*>(window)); }, open)
        .closedByStep;
  }

  // Types into the box as a keyboard would and leaves it with Tab.
  void TypeAndLeave(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    box->home(false);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
  }

  // Fills every box a save needs, the picture given by its code.
  void FillOrder(const QString& picCode) {
    window->txtCustomerName->setText(QStringLiteral("Sara"));
    window->txtCustomerTel->setText(QStringLiteral("0912"));
    window->txtDeliverDate->setText(QStringLiteral("1405/10/20"));
    window->txtDeliverTime->setText(QStringLiteral("18:30"));
    window->txtWeight->setText(QStringLiteral("12.5"));
    window->txtDeposit->setText(QStringLiteral("1,250,000"));
    window->txtGetOrderName->setText(QStringLiteral("Reza"));
    window->txtPicCode->setText(picCode);
  }

  // The pages of the one print job made since the last call, each checked to hold the
  // texts; the job's file is forgotten.
  QStringList PrintedPages(const QStringList& texts) {
    EXPECT_EQ(printouts.size(), 1);
    if (printouts.size() != 1) return {};
    const QString file = printouts.takeFirst();
    const QStringList pages = PdfPages(file);
    for (int i = 0; i < pages.size(); ++i)
      for (const QString& text : texts)
        EXPECT_TRUE(pages[i].contains(text)) << "page " << i + 1 << " lacks " << text.toStdString() << ":\n"
                                             << pages[i].toStdString();
    return pages;
  }

  // The window looks as usual again after a print.
  void ExpectUsualLook() const {
    EXPECT_TRUE(window->txtCompanyName->isHidden());
    EXPECT_TRUE(window->txtCompanyTel->isHidden());
    EXPECT_TRUE(window->txtCompanyAddress->isHidden());
    EXPECT_FALSE(window->btnTop->isHidden());
    EXPECT_EQ(window->palette().color(QPalette::Window), frmOrders::kBackColor);
  }

  bool printerPresent = true;
  QString printTo;  // the output file; empty: a new file per job
  QStringList printouts;
  QDateTime now{QDate(2026, 12, 15), QTime(10, 41)};
  QString picture;
  frmOrders* window = nullptr;
};

// The road of one order: the customer from the party search, the picture from the
// catalogue, saved, printed twice, found by its number and updated.
TEST_F(OrdersTest, OrderTakenPrintedFoundAndUpdated) {
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Value2, Value5, Value7, Active) VALUES "
                      "(5, 11, '1001', ' Maryam ', 'Ahmadi ', '021-1', '0912-1', 'Tehran', 1)"));
  AddItem(1, folder->FilePath(QStringLiteral("gone.png")), QStringLiteral("Bracelet"), 1);
  AddItem(2, picture, QStringLiteral("Ring"), 2);
  EXPECT_EQ(window->txtCode->text(), QStringLiteral("1"));
  EXPECT_EQ(window->txtOrderDate->displayText(), gToday);
  EXPECT_EQ(window->txtOrderTime->displayText(), QStringLiteral("10:41"));
  EXPECT_EQ(window->txtDeliverDate->displayText(), QStringLiteral("____/__/__"));

  EXPECT_TRUE(WhileModal(QStringLiteral("frmCompanySearch"), [&] { QTest::mouseClick(window->btnAccountSelector, Qt::LeftButton); },
                         [](QDialog* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton); }));
  EXPECT_EQ(window->Counter(), 5);
  EXPECT_EQ(window->txtCustomerName->text(), QStringLiteral("1001 Maryam Ahmadi"));
  EXPECT_EQ(window->txtCustomerTel->text(), QStringLiteral("021-1  - 0912-1"));
  EXPECT_EQ(window->txtCustomerAdd->toPlainText(), QStringLiteral("Tehran"));
  window->activateWindow();  // the offscreen platform does not give the focus back by itself
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(QApplication::focusWidget(), window->txtDeliverDate);

  TypeAndLeave(window->txtDeliverDate, QStringLiteral("14051020"));
  TypeAndLeave(window->txtDeliverTime, QStringLiteral("1830"));
  TypeAndLeave(window->txtWeight, QStringLiteral("12.5"));
  TypeAndLeave(window->txtDeposit, QStringLiteral("1500000"));
  EXPECT_EQ(window->txtDeposit->text(), QStringLiteral("1,500,000"));
  TypeAndLeave(window->txtGetOrderName, QStringLiteral("Reza"));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();

  // The catalogue opens at its first item; the right arrow browses to the ring, chosen.
  EXPECT_TRUE(WhileModal(QStringLiteral("frmOrderItem"), [&] { QTest::mouseClick(window->btnSelectPic, Qt::LeftButton); },
                         [](QDialog* dialog) {
                           auto* item = static_cast<frmOrderItem*>(dialog);
                           EXPECT_EQ(item->txtName->text(), QStringLiteral("Bracelet"));
                           QTest::keyClick(item->txtName, Qt::Key_Right);
                           EXPECT_EQ(item->txtName->text(), QStringLiteral("Ring"));
                           EXPECT_EQ(item->txtOrder->text(), QStringLiteral("2"));
                           QTest::mouseClick(item->btnOK, Qt::LeftButton);
                         }));
  EXPECT_EQ(window->txtPicCode->text(), QStringLiteral("2"));
  EXPECT_FALSE(window->Image1->pixmap().isNull());
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));

  now = now.addSecs(60);  // saved a minute later than the box shows
  QTest::mouseClick(window->btnSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  const auto column = [&](const char* name) {
    return Scalar(QStringLiteral("SELECT %1 FROM tblOrders WHERE Code = 1").arg(QLatin1String(name)));
  };
  EXPECT_EQ(column("CustomerName").toString(), QStringLiteral("1001 Maryam Ahmadi"));
  EXPECT_EQ(column("OrderDate").toString(), gToday);
  EXPECT_EQ(column("OrderTime").toString(), QStringLiteral("10:42"));
  EXPECT_EQ(column("DeliverDate").toString(), QStringLiteral("1405/10/20"));
  EXPECT_EQ(column("DeliverTime").toString(), QStringLiteral("18:30"));
  EXPECT_EQ(column("Deposit").toDouble(), 1500000);
  EXPECT_EQ(column("PicCode").toInt(), 2);

  // Printed twice, each copy the order as saved with the shop's identity.
  EXPECT_EQ(PrintedPages({QStringLiteral("1001 Maryam Ahmadi"), QStringLiteral("Tehran"), QStringLiteral("1405/10/20"),
                          QStringLiteral("18:30"), QStringLiteral("1,500,000"), QStringLiteral("Reza"),
                          QStringLiteral("10:42"), QStringLiteral("Shop"), QStringLiteral("021-555"),
                          QStringLiteral("Main st")})
                .size(),
            2);
  ExpectUsualLook();
  // Cleared for the next order.
  EXPECT_EQ(window->txtCode->text(), QStringLiteral("2"));
  EXPECT_TRUE(window->txtCustomerName->text().isEmpty());
  EXPECT_FALSE(window->EditMode());

  // Found by its number, then updated after the question.
  window->txtCode->clear();
  window->txtCode->setFocus();
  QTest::keyClicks(window->txtCode, QStringLiteral("1"));
  QTest::keyClick(window->txtCode, Qt::Key_Return);
  ASSERT_TRUE(window->EditMode());
  EXPECT_EQ(window->txtCustomerName->text(), QStringLiteral("1001 Maryam Ahmadi"));
  EXPECT_EQ(window->txtOrderTime->displayText(), QStringLiteral("10:42"));
  EXPECT_EQ(window->txtDeposit->text(), QStringLiteral("1500000"));
  EXPECT_EQ(window->txtPicCode->text(), QStringLiteral("2"));
  window->txtWeight->setText(QStringLiteral("14"));
  boxes->Answer(MessageBox::vbYes);
  QTest::mouseClick(window->btnSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{kUpdateQuestion});
  EXPECT_EQ(column("Weight").toString(), QStringLiteral("14"));
  EXPECT_EQ(column("OrderTime").toString(), QStringLiteral("10:42"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrders")).toInt(), 1);
  EXPECT_EQ(PrintedPages({QStringLiteral("1001 Maryam Ahmadi"), QStringLiteral("14")}).size(), 2);
  EXPECT_FALSE(window->EditMode());
}

// The number a new order is saved under: the typed one, or the next free one when that is larger.
TEST_F(OrdersTest, NewOrderNumberSettledWhenSaved) {
  AddItem(1, picture, QStringLiteral("Ring"), 1);
  AddOrder(7, 1);
  struct Case {
    const char* typed;
    int saved;
  } const cases[] = {{"3", 8}, {"100", 100}, {"40000", 40000}};
  for (const Case& c : cases) {
    window->NewOrder();
    FillOrder(QStringLiteral("1"));
    window->txtCode->setText(QString::fromLatin1(c.typed));
    ASSERT_TRUE(window->ValidateOrder());
    ASSERT_TRUE(window->SaveOrder()) << boxes->Prompts().join(u'|').toStdString();
    EXPECT_EQ(window->txtCode->text(), QString::number(c.saved)) << c.typed;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Deposit FROM tblOrders WHERE Code = ?"), {c.saved}).toDouble(), 1250000);
  }
  window->NewOrder();
  EXPECT_EQ(window->txtCode->text(), QStringLiteral("40001"));

  // Two stations that showed the same number: the later save takes the next one.
  orders::Order first;
  first.code = 40001;
  first.picCode = 1;
  orders::Order second = first;
  ASSERT_TRUE(OpenConnection());
  EXPECT_EQ(orders::SaveOrder(*gConnection, first, false), orders::SaveResult::Saved);
  EXPECT_EQ(orders::SaveOrder(*gConnection, second, false), orders::SaveResult::Saved);
  CloseConnection();
  EXPECT_EQ(first.code, 40001);
  EXPECT_EQ(second.code, 40002);
}

// Saves that do not happen keep the window as it is and print nothing.
TEST_F(OrdersTest, FailedSaveKeepsTheOrderAndPrintsNothing) {
  AddItem(1, picture, QStringLiteral("Ring"), 1);
  AddOrder(1, 1);
  const QString connection = gConnectionString;
  struct Case {
    const char* name;
    bool loaded;       // an order found by its number
    QString picCode;
    int answer;        // to the update question
    bool breakConnection;
    QStringList prompts;
  } const cases[] = {
      {"no connection", false, QStringLiteral("1"), 0, true, {kConnectionFailed}},
      {"picture not in the catalogue", false, QStringLiteral("9"), 0, false, {kNoPicture}},
      {"update refused", true, QStringLiteral("1"), MessageBox::vbNo, false, {kUpdateQuestion}},
      {"update without connection", true, QStringLiteral("1"), MessageBox::vbYes, true, {kUpdateQuestion, kConnectionFailed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes->Clear();
    if (c.loaded) {
      window->LoadOrder(1);
      ASSERT_TRUE(window->EditMode());
      window->txtWeight->setText(QStringLiteral("99"));
      window->txtPicCode->setText(c.picCode);
    } else {
      window->NewOrder();
      FillOrder(c.picCode);
    }
    if (c.answer) boxes->Answer(c.answer);
    if (c.breakConnection) gConnectionString = QStringLiteral("Provider=None;");
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    gConnectionString = connection;
    EXPECT_EQ(boxes->Prompts(), c.prompts);
    EXPECT_EQ(window->EditMode(), c.loaded);
    EXPECT_EQ(window->txtCustomerName->text(), QStringLiteral("Sara"));
    EXPECT_FALSE(window->txtWeight->text().isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrders")).toInt(), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Weight FROM tblOrders WHERE Code = 1")).toString(), QStringLiteral("12.5"));
  }
  EXPECT_TRUE(printouts.isEmpty());
}

TEST_F(OrdersTest, EmptyAndIncompleteBoxesAreRefusedInOrder) {
  window->NewOrder();
  FillOrder(QString());
  window->txtCustomerName->clear();
  window->txtWeight->clear();
  EXPECT_FALSE(window->ValidateOrder());
  EXPECT_EQ(boxes->Prompts(),
            (QStringList{Naming(kEmpty, "نام مشتري"), Naming(kEmpty, "وزن"), Naming(kEmpty, "کد عکس")}));
  EXPECT_EQ(boxes->Titles(), (QStringList{gCompanyName, gCompanyName, gCompanyName}));
  for (QLineEdit* box : {window->txtCustomerName, window->txtWeight, window->txtPicCode})
    EXPECT_EQ(box->palette().color(QPalette::Base), frmOrders::kErrorColor) << box->objectName().toStdString();
  EXPECT_EQ(window->txtCustomerTel->palette().color(QPalette::Base), frmOrders::kNormalColor);
  EXPECT_EQ(QApplication::focusWidget(), window->txtPicCode);

  // Blanks pass; a delivery box still holding "_" is incomplete.
  boxes->Clear();
  window->txtCustomerName->setText(QStringLiteral("  "));
  window->txtWeight->setText(QStringLiteral("1"));
  window->txtPicCode->setText(QStringLiteral("1"));
  window->txtDeliverTime->setText(QStringLiteral("18"));
  EXPECT_FALSE(window->ValidateOrder());
  EXPECT_EQ(boxes->Prompts(), QStringList{Naming(kNotValid, "زمان تحويل")});
  EXPECT_EQ(window->txtCustomerName->palette().color(QPalette::Base), frmOrders::kNormalColor);
  EXPECT_EQ(QApplication::focusWidget(), window->txtDeliverTime);
}

// The save tests each box once, in table order, with the focus in the last failing box:
// its moves from box to box run no delivery box's leave test.
TEST_F(OrdersTest, TheSaveTestsEachBoxOnce) {
  struct Case {
    const char* what;
    std::function<void()> fill;
    QStringList prompts;
    QLineEdit* frmOrders::*focus;
  };
  const Case cases[] = {
      {"delivery date blank, weight empty",
       [this] {
         FillOrder(QStringLiteral("1"));
         window->txtDeliverDate->clear();
         window->txtWeight->clear();
       },
       {Naming(kNotValid, "تاريخ تحويل"), Naming(kEmpty, "وزن")},
       &frmOrders::txtWeight},
      {"a new order as it starts",
       [] {},
       {Naming(kEmpty, "نام مشتري"), Naming(kEmpty, "تلفن مشتري"), Naming(kNotValid, "تاريخ تحويل"),
        Naming(kNotValid, "زمان تحويل"), Naming(kEmpty, "وزن"), Naming(kEmpty, "بيعانه"), Naming(kEmpty, "سفارش گيرنده"),
        Naming(kEmpty, "کد عکس")},
       &frmOrders::txtPicCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->NewOrder();
    c.fill();
    window->txtCustomerTel->setFocus();
    boxes->Clear();
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), c.prompts);
    EXPECT_EQ(QApplication::focusWidget(), window->*(c.focus));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrders")).toInt(), 0);
    EXPECT_TRUE(printouts.isEmpty());
  }
}

// Leaving a delivery box tests it with the core date and time checks.
TEST_F(OrdersTest, DeliveryBoxesTestedWhenLeft) {
  struct Case {
    QLineEdit* frmOrders::*box;
    const char* typed;
    bool accepted;
  } const cases[] = {
      // A refused box keeps the focus, so each box's cases end with an accepted text.
      {&frmOrders::txtDeliverDate, "13991301", false}, {&frmOrders::txtDeliverDate, "14050132", false},
      {&frmOrders::txtDeliverDate, "15800101", false}, {&frmOrders::txtDeliverDate, "", false},
      {&frmOrders::txtDeliverDate, "1405", false},     {&frmOrders::txtDeliverDate, "13991230", true},
      {&frmOrders::txtDeliverDate, "13990000", true},  {&frmOrders::txtDeliverDate, "14051020", true},
      {&frmOrders::txtDeliverTime, "2500", false},     {&frmOrders::txtDeliverTime, "1261", false},
      {&frmOrders::txtDeliverTime, "", true},          {&frmOrders::txtDeliverTime, "2460", true},
  };
  for (const Case& c : cases) {
    QLineEdit* box = window->*(c.box);
    SCOPED_TRACE(box->objectName().toStdString() + " " + c.typed);
    boxes->Clear();
    TypeAndLeave(box, QString::fromLatin1(c.typed));
    EXPECT_EQ(boxes->Count(), c.accepted ? 0 : 1);
    if (!c.accepted) {
      EXPECT_EQ(boxes->Prompts(), QStringList{Naming(kNotValid, box == window->txtDeliverDate ? "تاريخ تحويل" : "زمان تحويل")});
      EXPECT_EQ(boxes->Boxes().first().style, MessageBox::vbOKOnly);
      EXPECT_TRUE(boxes->Titles().first().isEmpty());
    }
    EXPECT_EQ(QApplication::focusWidget() == box, !c.accepted);
  }
}

// The delivery boxes as a user works them with the mouse: a click in the empty box
// puts the cursor where the first digit goes, Home and End reach both ends, and an
// unfinished date does not keep the user from leaving the window.
TEST_F(OrdersTest, MaskedBoxesTakeWhatIsTypedAfterAClickAndExitLeavesAnyway) {
  struct Case {
    QLineEdit* frmOrders::*box;
    int clickX;  // from the box's left edge; -1: near its right edge
    const char* typed;
    const char* shown;
  } const cases[] = {
      {&frmOrders::txtDeliverDate, -1, "14051020", "1405/10/20"},
      {&frmOrders::txtDeliverDate, 4, "1405", "1405/__/__"},
      {&frmOrders::txtDeliverTime, -1, "1730", "17:30"},
  };
  for (const Case& c : cases) {
    QLineEdit* box = window->*(c.box);
    SCOPED_TRACE(box->objectName().toStdString() + " " + c.typed);
    box->clear();
    window->txtCustomerName->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(c.clickX < 0 ? box->width() - 4 : c.clickX, box->height() / 2));
    EXPECT_EQ(box->cursorPosition(), 0);
    QTest::keyClicks(box, QString::fromLatin1(c.typed));
    EXPECT_EQ(box->displayText(), QString::fromUtf8(c.shown));
  }
  // End, then Backspace takes the last digit; Home, then a digit replaces the first.
  QLineEdit* date = window->txtDeliverDate;
  date->setText(QStringLiteral("1405/10/20"));
  QTest::keyClick(date, Qt::Key_End);
  QTest::keyClick(date, Qt::Key_Backspace);
  EXPECT_EQ(date->displayText(), QStringLiteral("1405/10/2_"));
  QTest::keyClick(date, Qt::Key_Home);
  QTest::keyClicks(date, QStringLiteral("3"));
  EXPECT_EQ(date->displayText(), QStringLiteral("3405/10/2_"));

  // An unfinished date: a click into another box runs the box's test, a click on
  // "خروج" does not.
  boxes->Clear();
  date->setText(QStringLiteral("1405"));
  date->setFocus();
  QTest::mouseClick(window->txtWeight, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{Naming(kNotValid, "تاريخ تحويل")});
  EXPECT_EQ(QApplication::focusWidget(), date);
  boxes->Clear();
  QTest::mouseClick(window->btnExit, Qt::LeftButton);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_FALSE(window->isVisible());
}

// Only a new order's time follows the clock.
TEST_F(OrdersTest, ClockRunsOnlyForANewOrder) {
  AddItem(1, picture, QStringLiteral("Ring"), 1);
  AddOrder(1, 1);
  EXPECT_TRUE(window->Timer1->isActive());
  EXPECT_EQ(window->Timer1->interval(), 60000);
  now = now.addSecs(120);
  window->Timer1_Timer();
  EXPECT_EQ(window->txtOrderTime->displayText(), QStringLiteral("10:43"));
  EXPECT_TRUE(window->Timer1->isActive());

  window->LoadOrder(1);
  EXPECT_FALSE(window->Timer1->isActive());
  now = now.addSecs(60);
  window->Timer1_Timer();
  EXPECT_EQ(window->txtOrderTime->displayText(), QStringLiteral("09:15"));

  QTest::mouseClick(window->btnNew, Qt::LeftButton);
  EXPECT_TRUE(window->Timer1->isActive());
  EXPECT_EQ(window->txtOrderTime->displayText(), QStringLiteral("10:44"));
}

// Loading by number: orders without a catalogue item load too; a number not saved
// gives a new order with the next free number.
TEST_F(OrdersTest, OrdersFoundByNumber) {
  AddItem(1, picture, QStringLiteral("Ring"), 1);
  AddOrder(1, 1, QVariant(QMetaType::fromType<QString>()));
  AddOrder(2, QVariant(QMetaType::fromType<int>()));
  window->LoadOrder(1);
  EXPECT_TRUE(window->EditMode());
  EXPECT_TRUE(window->txtCustomerAdd->toPlainText().isEmpty());
  EXPECT_TRUE(window->txtNote->toPlainText().isEmpty());
  EXPECT_EQ(window->txtDeliverDate->displayText(), QStringLiteral("1405/10/01"));
  EXPECT_FALSE(window->Image1->pixmap().isNull());

  window->LoadOrder(2);
  EXPECT_TRUE(window->EditMode());
  EXPECT_EQ(window->txtCode->text(), QStringLiteral("2"));
  EXPECT_EQ(window->txtCustomerName->text(), QStringLiteral("Sara"));

  window->txtCode->setText(QStringLiteral("50"));
  window->txtCode->setFocus();
  QTest::keyClick(window->txtCode, Qt::Key_Return);
  EXPECT_FALSE(window->EditMode());
  EXPECT_EQ(window->txtCode->text(), QStringLiteral("3"));
  EXPECT_TRUE(window->txtCustomerName->text().isEmpty());
  EXPECT_EQ(boxes->Count(), 0);

  // A picture code a saved order uses shows its picture; one no order uses shows none.
  AddItem(2, picture, QStringLiteral("Chain"), 2);
  window->Image1->clear();
  TypeAndLeave(window->txtPicCode, QStringLiteral("2"));
  EXPECT_TRUE(window->Image1->pixmap().isNull());
  TypeAndLeave(window->txtPicCode, QStringLiteral("1"));
  EXPECT_FALSE(window->Image1->pixmap().isNull());
}

// A picker closed without a choice puts back the last choice made since the window opened.
TEST_F(OrdersTest, PickersClosedWithoutAChoice) {
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Value2, Value5, Value7, Active) VALUES "
                      "(5, 11, '1001', 'Maryam', NULL, '021-1', '', 'Tehran', 1)"));
  const auto click = [](const char* name) {
    return [name](QDialog* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton); };
  };
  EXPECT_TRUE(WhileModal(QStringLiteral("frmOrderItem"), [&] { window->btnSelectPic_Click(); }, click("btnExit")));
  EXPECT_EQ(window->txtPicCode->text(), QStringLiteral("0"));

  EXPECT_TRUE(WhileModal(QStringLiteral("frmCompanySearch"), [&] { window->btnAccountSelector_Click(); }, click("cmdOk")));
  EXPECT_EQ(window->txtCustomerName->text(), QStringLiteral("1001 Maryam "));  // no family name
  window->txtCustomerName->setText(QStringLiteral("typed"));
  EXPECT_TRUE(WhileModal(QStringLiteral("frmCompanySearch"), [&] { window->btnAccountSelector_Click(); }, click("cmdCancel")));
  EXPECT_EQ(window->txtCustomerName->text(), QStringLiteral("1001 Maryam "));
  EXPECT_EQ(window->Counter(), 5);

  // Closed and opened again: no customer and no picture are remembered.
  window->btnExit_Click();
  window->show();
  EXPECT_EQ(window->Counter(), 0);
  EXPECT_EQ(window->PicCode(), 0);
  EXPECT_TRUE(window->txtCustomerName->text().isEmpty());
  EXPECT_EQ(boxes->Count(), 0);
}

// Printed again as the window shows it, on a white ground, with nothing saved.
TEST_F(OrdersTest, PrintedAgainAsShownWithTheShopIdentity) {
  FillOrder(QStringLiteral("7"));
  QTest::mouseClick(window->btnRePrint, Qt::LeftButton);
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
  const QString file = printouts.value(0);
  EXPECT_EQ(PrintedPages({QStringLiteral("Sara"), QStringLiteral("0912"), QStringLiteral("1405/10/20"),
                          QStringLiteral("12.5"), QStringLiteral("1,250,000"), QStringLiteral("Reza"),
                          QStringLiteral("Shop"), QStringLiteral("021-555"), QStringLiteral("Main st")})
                .size(),
            2);
  // The ground is white: no pixel of the window's own colour, but dark text on it.
  const QImage page = PdfPageImage(file, 1, folder->FilePath(QStringLiteral("page")));
  ASSERT_FALSE(page.isNull());
  int ground = 0;
  int dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor pixel = page.pixelColor(x, y);
      if (pixel == frmOrders::kBackColor) ++ground;
      if (pixel.lightness() < 100) ++dark;
    }
  EXPECT_EQ(ground, 0);
  EXPECT_GT(dark, 0);
  ExpectUsualLook();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrders")).toInt(), 0);
  EXPECT_EQ(window->txtCustomerName->text(), QStringLiteral("Sara"));
}

// No printer, or a print that fails: said in a box; the saved order stays saved and
// stays in the window as saved, so it is printed again and saved again as an update.
TEST_F(OrdersTest, AnOrderNotPrintedStaysSaved) {
  AddItem(1, picture, QStringLiteral("Ring"), 1);
  struct Case {
    const char* name;
    bool present;
    QString output;
    QString prompt;
  } const cases[] = {
      {"no printer", false, QString(), kNoPrinter},
      {"the print fails", true, QStringLiteral("/nonexistent-folder/order.pdf"), kPrintFailed},
  };
  int saved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->NewOrder();
    FillOrder(QStringLiteral("1"));
    boxes->Clear();
    printerPresent = c.present;
    printTo = c.output;
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    ++saved;
    EXPECT_EQ(boxes->Prompts(), QStringList{c.prompt});
    EXPECT_EQ(boxes->Titles(), QStringList{QStringLiteral("اخطار!")});
    printouts.clear();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrders")).toInt(), saved);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CustomerName FROM tblOrders WHERE Code = ?"), {saved}).toString(),
              QStringLiteral("Sara"));
    EXPECT_TRUE(window->EditMode());
    EXPECT_EQ(window->txtCode->text(), QString::number(saved));
    EXPECT_EQ(window->txtCustomerName->text(), QStringLiteral("Sara"));
    ExpectUsualLook();

    // The printer is back: printed again, then saved again as an update of the same order.
    printerPresent = true;
    printTo.clear();
    boxes->Clear();
    QTest::mouseClick(window->btnRePrint, Qt::LeftButton);
    EXPECT_EQ(PrintedPages({QStringLiteral("Sara"), QStringLiteral("Shop")}).size(), 2);
    window->txtWeight->setText(QStringLiteral("13"));
    boxes->Answer(MessageBox::vbYes);
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList{kUpdateQuestion});
    EXPECT_EQ(PrintedPages({QStringLiteral("13")}).size(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrders")).toInt(), saved);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Weight FROM tblOrders WHERE Code = ?"), {saved}).toString(), QStringLiteral("13"));
    EXPECT_FALSE(window->EditMode());
  }
}

class CatalogueTest : public OrdersTest {
 protected:
  void SetUp() override {
    OrdersTest::SetUp();
    item = qobject_cast<frmOrderItem*>(WindowRegistry::Instance(QStringLiteral("frmOrderItem")));
    ASSERT_NE(item, nullptr);
  }
  void Open() {
    item->SetOpener(window, {});
    item->show();
    item->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(item));
  }
  void Fill(const QString& path, const QString& name) {
    item->txtPath->setText(path);
    item->txtName->setText(name);
  }
  frmOrderItem* item = nullptr;
};

// New items take consecutive codes and browse positions; the arrows step through them.
TEST_F(CatalogueTest, ItemsAddedAndBrowsed) {
  Open();
  EXPECT_TRUE(item->txtCode->text().isEmpty());
  EXPECT_TRUE(item->txtOrder->text().isEmpty());
  QTest::mouseClick(item->btnNext, Qt::LeftButton);  // an empty catalogue: nothing to browse
  EXPECT_TRUE(item->txtCode->text().isEmpty());

  QTest::mouseClick(item->btnNew, Qt::LeftButton);
  EXPECT_EQ(item->txtCode->text(), QStringLiteral("1"));
  for (const char* name : {"Ring", "Chain", "Brooch"}) {
    Fill(QStringLiteral(" ") + picture, QString::fromLatin1(name));
    boxes->Clear();
    QTest::mouseClick(item->btnSave, Qt::LeftButton);
    EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
    EXPECT_FALSE(item->EditMode());
  }
  EXPECT_EQ(item->txtCode->text(), QStringLiteral("4"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Path FROM tblOrdersItem WHERE Code = 2")).toString(), picture);
  for (int code = 1; code <= 3; ++code)
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"Order\" FROM tblOrdersItem WHERE Code = ?"), {code}).toInt(), code);

  item->SetOpener(window, {});
  EXPECT_EQ(item->txtName->text(), QStringLiteral("Ring"));
  QTest::keyClick(item->txtName, Qt::Key_Left);  // before the first: unchanged
  EXPECT_EQ(item->txtName->text(), QStringLiteral("Ring"));
  QTest::keyClick(item->txtName, Qt::Key_Right);
  QTest::keyClick(item->txtName, Qt::Key_Right);
  EXPECT_EQ(item->txtName->text(), QStringLiteral("Brooch"));
  QTest::keyClick(item->txtName, Qt::Key_Right);  // past the last: unchanged
  EXPECT_EQ(item->txtOrder->text(), QStringLiteral("3"));
  QTest::mouseClick(item->btnPrv, Qt::LeftButton);
  EXPECT_EQ(item->txtName->text(), QStringLiteral("Chain"));
  EXPECT_FALSE(item->Image1->pixmap().isNull());
  EXPECT_FALSE(item->EditMode());
}

// Editing an item found by its code, and the saves that keep the boxes.
TEST_F(CatalogueTest, ItemEditedOrKept) {
  AddItem(1, picture, QStringLiteral("Ring"), 1);
  Open();
  const QString connection = gConnectionString;
  item->txtCode->setFocus();
  item->txtCode->setText(QStringLiteral("1"));
  QTest::keyClick(item->txtCode, Qt::Key_Return);
  ASSERT_TRUE(item->EditMode());
  item->txtName->setFocus();
  item->txtName->setText(QStringLiteral("Gold ring"));

  boxes->Answer(MessageBox::vbNo);
  QTest::mouseClick(item->btnSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{kUpdateQuestion});
  EXPECT_EQ(item->txtName->text(), QStringLiteral("Gold ring"));

  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  gConnectionString = QStringLiteral("Provider=None;");
  QTest::mouseClick(item->btnSave, Qt::LeftButton);
  gConnectionString = connection;
  EXPECT_EQ(boxes->Prompts(), (QStringList{kUpdateQuestion, kConnectionFailed}));
  EXPECT_EQ(item->txtName->text(), QStringLiteral("Gold ring"));
  EXPECT_TRUE(item->EditMode());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM tblOrdersItem WHERE Code = 1")).toString(), QStringLiteral("Ring"));

  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  QTest::mouseClick(item->btnSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), (QStringList{kUpdateQuestion, kSaved}));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Name FROM tblOrdersItem WHERE Code = 1")).toString(), QStringLiteral("Gold ring"));
  EXPECT_EQ(item->txtCode->text(), QStringLiteral("2"));  // the new-item state

  // A code not in the catalogue: the new-item state with the next free code.
  item->txtCode->setText(QStringLiteral("77"));
  item->txtCode->setFocus();
  QTest::keyClick(item->txtCode, Qt::Key_Return);
  EXPECT_EQ(item->txtCode->text(), QStringLiteral("2"));
  EXPECT_FALSE(item->EditMode());

  // Three empty boxes: three messages, the focus in the name.
  boxes->Clear();
  item->txtCode->clear();
  Fill(QString(), QString());
  QTest::mouseClick(item->btnSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), (QStringList{Naming(kEmpty, "کد عکس"), Naming(kEmpty, "آدرس فايل"), Naming(kEmpty, "نام")}));
  EXPECT_EQ(QApplication::focusWidget(), item->txtName);
  EXPECT_EQ(item->txtName->palette().color(QPalette::Base), frmOrders::kErrorColor);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrdersItem")).toInt(), 1);
}

TEST_F(CatalogueTest, PictureFileChosenOrCancelled) {
  Open();
  std::optional<QString> chosen = picture;
  QString filter;
  frmOrderItem::SetFileChooser([&](QWidget*, const QString& f) {
    filter = f;
    return chosen;
  });
  QTest::mouseClick(item->btnFilePath, Qt::LeftButton);
  EXPECT_EQ(filter, QStringLiteral("All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf"));
  EXPECT_EQ(item->txtPath->text(), picture);
  EXPECT_FALSE(item->Image1->pixmap().isNull());

  chosen.reset();
  QTest::mouseClick(item->btnFilePath, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("Cancel was selected.")});
  EXPECT_EQ(boxes->Boxes().first().Icon(), MessageBox::vbCritical);
  EXPECT_EQ(item->txtPath->text(), picture);
}

// What the catalogue hands back to the order window.
TEST_F(CatalogueTest, ChoiceHandedToTheOrderWindow) {
  AddItem(4, picture, QStringLiteral("Ring"), 1);
  window->SetPicCode(9);
  window->SetPicPath(QStringLiteral("kept"));
  Open();
  item->txtCode->clear();
  QTest::mouseClick(item->btnOK, Qt::LeftButton);  // no code: nothing handed over
  EXPECT_EQ(window->PicCode(), 9);
  EXPECT_EQ(window->PicPath(), QStringLiteral("kept"));

  Open();
  QTest::mouseClick(item->btnExit, Qt::LeftButton);
  EXPECT_EQ(window->PicCode(), 9);

  Open();
  QTest::mouseClick(item->btnOK, Qt::LeftButton);
  EXPECT_EQ(window->PicCode(), 4);
  EXPECT_EQ(window->PicPath(), picture);
  EXPECT_FALSE(item->isVisible());
}

// Right after a save the blank item that follows is shown; "انتخاب" then hands over the
// item just saved, and once another item is shown, that one.
TEST_F(CatalogueTest, ChoiceRightAfterASaveIsTheItemSaved) {
  AddItem(4, picture, QStringLiteral("Ring"), 1);
  Open();
  QTest::mouseClick(item->btnNew, Qt::LeftButton);
  const QString code = item->txtCode->text();
  Fill(picture, QStringLiteral("Chain"));
  boxes->Clear();
  QTest::mouseClick(item->btnSave, Qt::LeftButton);
  ASSERT_EQ(boxes->Prompts(), QStringList{kSaved});
  ASSERT_NE(item->txtCode->text(), code) << "a blank item follows the save";
  QTest::mouseClick(item->btnOK, Qt::LeftButton);
  EXPECT_EQ(window->PicCode(), code.toInt());
  EXPECT_EQ(window->PicPath(), picture);

  Open();
  QTest::mouseClick(item->btnNew, Qt::LeftButton);
  Fill(picture, QStringLiteral("Brooch"));
  boxes->Clear();
  QTest::mouseClick(item->btnSave, Qt::LeftButton);
  QTest::mouseClick(item->btnPrv, Qt::LeftButton);
  item->txtCode->setText(QStringLiteral("4"));
  QTest::keyClick(item->txtCode, Qt::Key_Return);
  ASSERT_EQ(item->txtName->text(), QStringLiteral("Ring"));
  QTest::mouseClick(item->btnOK, Qt::LeftButton);
  EXPECT_EQ(window->PicCode(), 4);
}

}  // namespace

// Reprinting a sale receipt: the number chosen (and the date when the number
// repeats), the party texts, and what the receipt builder receives.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/ReceiptPrinter.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "salemaint/frmRePrint.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Drives the reprint window by keyboard and mouse and catches what it would print. The fixture
// fixes the clock, seeds four invoices and swaps the receipt printer for one that appends each
// request to a list. The tests then compare that list, or the message box when nothing was found.
// Because the replacement printer points at the fixture, TearDown has to put the previous one
// back.
class RePrint : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // This day is 1403/05/10 in the Persian calendar, the date of invoices 11 and 13. Today's date
    // is refreshed after the clock is set so that it follows the new clock.
    mduDate::SetClock([] { return QDateTime(QDate(2024, 7, 31), QTime(10, 0)); });
    mduDate::RefreshToday();
    gStationID = 1;
    gCashierName = QStringLiteral("Sara");
    previous = mduPublicMethod::SetReceiptPrinter(
        [this](const mduPublicMethod::ReceiptRequest& request) { printed.append(request); });
    ASSERT_TRUE(OpenConnection());
    // Counter 50 is what the invoices below carry as CompanyID; the customer code '12' is a
    // separate value and has nothing to do with invoice 12.
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Types (Counter, TypeNo, Code, Name, Value1, Value2, Value5, Value7) VALUES "
        "(50, 11, '12', 'Reza', 'Karimi', '021', '0912', 'Main st')"));
    // Invoice 12 refers to this row as type 1, so it has to be the first one in the table.
    gConnection->Execute(QStringLiteral("INSERT INTO DiscountType (Name) VALUES ('Staff')"));
    // Number 5 twice (a daily restart), number 8 once; a return numbered 5.
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, StationID, CompanyID, DiscountTypeId) VALUES "
        "(10, '5', 2, '1403/05/09', NULL, 50, NULL), (11, '5', 2, '1403/05/10', NULL, 0, NULL), "
        "(12, '8', 2, '1403/05/08', NULL, 50, 1), (13, '5', 3, '1403/05/10', NULL, 0, NULL)"));
    // Inserted only if station 1 is not there yet, and before the invoices are assigned to it.
    gConnection->Execute(QStringLiteral(
        "INSERT INTO Stations (ID, Station_Name) SELECT 1, 'Till' WHERE NOT EXISTS (SELECT 1 FROM Stations WHERE ID = 1)"));
    // Station 1 gets invoices 10 and 12, so number 8 is its last one although its date is the
    // older of the two.
    gConnection->Execute(QStringLiteral("UPDATE Whs_QTYDocH SET StationID = 1 WHERE Code IN (10, 12)"));
    CloseConnection();
  }

  void TearDown() override {
    mduPublicMethod::SetReceiptPrinter(previous);
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  void Print(frmRePrint& window, const QString& docNo, const QString& date = {}) {
    window.show();
    if (!date.isEmpty()) window.txtDate->setText(date);
    // The window opens with a proposed number, which has to go before the keys are typed. An empty
    // date leaves the window's own date in place.
    window.txtDocNo->clear();
    QTest::keyClicks(window.txtDocNo, docNo);
    QTest::keyClick(window.txtDocNo, Qt::Key_Return);
  }

  QList<mduPublicMethod::ReceiptRequest> printed;
  mduPublicMethod::ReceiptPrinter previous;
};

TEST_F(RePrint, ProposesTheStationsLastNumberAndPrintsItsReceipt) {
  frmRePrint window;
  EXPECT_EQ(window.txtDocNo->text(), QStringLiteral("8"));
  QTest::mouseClick(window.cmdOk, Qt::LeftButton);
  // An assert, because the next line takes the first element of the list.
  ASSERT_EQ(printed.size(), 1);
  const mduPublicMethod::ReceiptRequest& r = printed[0];
  EXPECT_EQ(r.code, 12);
  EXPECT_EQ(r.copies, 1);
  EXPECT_EQ(r.customerCode, QStringLiteral("12"));
  EXPECT_EQ(r.customerName, QStringLiteral("Reza Karimi"));
  EXPECT_EQ(r.customerTel, QStringLiteral("021"));
  EXPECT_EQ(r.customerMobile, QStringLiteral("0912"));
  EXPECT_EQ(r.customerAddress, QStringLiteral("Main st"));
  EXPECT_EQ(r.cashierName, QStringLiteral("Sara"));
  EXPECT_TRUE(r.layoutName.isEmpty());
  // The text means "reprint".
  EXPECT_EQ(r.textA, QStringLiteral("چاپ مجدد"));
  EXPECT_EQ(r.textB, QStringLiteral("Staff"));
  EXPECT_TRUE(r.textC.isEmpty());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(RePrint, ARepeatedNumberTakesTheDateAndTheKindCounts) {
  struct Case {
    const char* what;
    bool returnKind;
    QString docNo;
    QString date;
    double code;  // 0: not found
  };
  // Number 5 exists twice among the sales, so there the date decides, and a day without it finds
  // nothing. Among the returns it exists once, so invoice 13 is found even under 1403/05/01, a
  // date it does not have.
  const Case cases[] = {
      {"repeated number, the date picks", false, QStringLiteral("5"), QStringLiteral("1403/05/09"), 10},
      {"repeated number, other date", false, QStringLiteral("5"), QStringLiteral("1403/05/10"), 11},
      {"repeated number, no invoice that day", false, QStringLiteral("5"), QStringLiteral("1403/05/01"), 0},
      {"single number, any date", false, QStringLiteral("8"), QStringLiteral("1403/05/01"), 12},
      {"return kind", true, QStringLiteral("5"), QStringLiteral("1403/05/01"), 13},
      {"unknown number", false, QStringLiteral("99"), {}, 0},
  };
  for (const Case& c : cases) {
    printed.clear();
    boxes->Clear();
    frmRePrint window;
    if (c.returnKind) QTest::mouseClick(window.rdoType[1], Qt::LeftButton);
    Print(window, c.docNo, c.date);
    if (c.code == 0) {
      EXPECT_TRUE(printed.isEmpty()) << c.what;
      // The message says that the requested invoice was not found.
      EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("فاكتور مورد نظر يافت نشد.")}) << c.what;
    } else {
      ASSERT_EQ(printed.size(), 1) << c.what;
      EXPECT_EQ(printed[0].code, c.code) << c.what;
    }
  }
}

TEST_F(RePrint, TheA4BoxChoosesTheShopsLayout) {
  frmRePrint window;
  window.chkA4Prn->setChecked(true);
  // Set after the box is ticked, so the 2 expected below can only come from the printing itself.
  gFishType = 1;
  Print(window, QStringLiteral("8"));
  EXPECT_EQ(gFishType, 2);
  // The layout is still 2 from the first window, so a 1 afterwards shows that an unticked box does
  // not keep the earlier choice.
  frmRePrint plain;
  Print(plain, QStringLiteral("8"));
  EXPECT_EQ(gFishType, 1) << "reloaded from the settings (no row: 1)";
  EXPECT_EQ(printed.size(), 2);
}

}  // namespace

// The goods window's statistics page: a good's purchases, sales and returns month by
// month in a Solar Hijri year, stepped by year, and the chart command.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "database/Procedure.h"
#include "goods/RegisterWindows.h"
#include "goods/frmGood.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Seeds invoice lines directly in the tables, then drives the goods window through its buttons and
// reads the statistics grid back as text. Line writes the documents, Good shows the window, Click
// switches pages and years, and Column is compared with the list Months builds. Documents must be
// written before the page or year is opened, as the tests do, and the controls are reached by
// object name.
class StatisticsTest : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    goods::RegisterWindows();
    // Fixes the year the page starts with at 1403, whatever the real date is.
    gToday = QStringLiteral("1403/05/01");
  }
  void TearDown() override {
    delete WindowRegistry::Existing(QStringLiteral("frmGood"));
    DatabaseTest::TearDown();
  }
  // Opens and closes the connection around each statement, so none is left open while the window
  // works.
  static void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }
  // One invoice line of the good.
  void Line(int transType, const QString& date, double qty, double fee, double discount = 0,
            const QVariant& docType = {}, const QString& barcode = QStringLiteral("100")) {
    // A new code for each line, shared by the header and detail rows to tie them together. Types 1
    // and 2 are purchases and sales; type 4 is counted in grid column 3 and type 3 in column 4.
    // Without docType the document counts as an invoice.
    ++code_;
    Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, DocDate, DocType) VALUES (?, ?, ?, ?, ?)"),
         {code_, QString::number(code_), transType, date, docType});
    Exec(QStringLiteral("INSERT INTO Whs_QTYDocD (Code, EAN_Code, Qty, MFee, Discount) VALUES (?, ?, ?, ?, ?)"),
         {code_, barcode, qty, fee, discount});
  }
  frmGood* Good() {
    auto* good = qobject_cast<frmGood*>(WindowRegistry::Instance(QStringLiteral("frmGood")));
    // Shown without a modal loop, so control returns and the test can go on clicking.
    good->show();
    return good;
  }
  static platform::Grid* Grid(frmGood* good) { return good->findChild<platform::Grid*>(QStringLiteral("Grid1")); }
  static QStringList Column(frmGood* good, int col) {
    QStringList out;
    // Row 0 is the heading, rows 1 to 12 are the months and row 13 is the total.
    for (int r = 1; r <= 13; ++r) out << Grid(good)->TextMatrix(r, col);
    return out;
  }
  static void Click(frmGood* good, const char* name) {
    QTest::mouseClick(good->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
  }
  static QLineEdit* Box(frmGood* good, const char* name) { return good->findChild<QLineEdit*>(QLatin1String(name)); }
  // Months not named are expected as "0", and the total goes last. Months count from 1, so {7,
  // "2.5"} lands at index 6.
  static QStringList Months(std::initializer_list<std::pair<int, QString>> values, const QString& total) {
    QStringList out(12, QStringLiteral("0"));
    for (const auto& [month, text] : values) out[month - 1] = text;
    out << total;
    return out;
  }

  int code_ = 0;
};

TEST_F(StatisticsTest, PurchasesSalesAndReturnsMonthByMonth) {
  Exec(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, ISActive) VALUES ('100', 'Tea', 1)"));
  Line(1, QStringLiteral("1403/01/05"), 10, 100);
  Line(1, QStringLiteral("1403/01/20"), 5, 130, 10);  // net 117
  Line(1, QStringLiteral("1403/07/02"), 2.5, 120);
  Line(2, QStringLiteral("1403/01/09"), 3, 150);
  Line(2, QStringLiteral("1403/07/30"), 1, 150);
  Line(2, QStringLiteral("1403/12/29"), 4, 150);
  Line(3, QStringLiteral("1403/12/29"), 1, 150);
  Line(4, QStringLiteral("1403/07/03"), 0.5, 120);
  Line(1, QStringLiteral("1402/12/01"), 7, 90);                // the year before
  Line(2, QStringLiteral("1403/02/01"), 9, 150, 0, 5);         // a warehouse document, not an invoice
  Line(2, QStringLiteral("1403/02/01"), 9, 150, 0, {}, "200"); // another good

  frmGood* good = Good();
  // No good: the page shows, the year and the grid stay.
  Click(good, "cmdMode2");
  // Without a good the cells are blank, not "0".
  EXPECT_EQ(Column(good, 1), QStringList(13, QString()));
  Click(good, "cmdYearNext");
  // The year steps on even with no good chosen.
  EXPECT_EQ(Box(good, "txtYear")->text(), QStringLiteral("1404"));

  Click(good, "cmdMode1");
  // The spaces around the barcode must not keep the lines of good 100 from being found.
  Box(good, "txtBarcode")->setText(QStringLiteral(" 100 "));
  Box(good, "txtName")->setText(QStringLiteral("Tea"));
  Click(good, "cmdMode2");
  // Entering the page with a good starts again from today's year, dropping the 1404 reached above.
  EXPECT_EQ(Box(good, "txtYear")->text(), QStringLiteral("1403"));
  EXPECT_EQ(Box(good, "txtName2")->text(), QStringLiteral("Tea"));
  // Month 1 is 10 + 5 and month 7 is 2.5, in all 17.5; the 7 bought in 1402 stays out.
  EXPECT_EQ(Column(good, 1), Months({{1, QStringLiteral("15")}, {7, QStringLiteral("2.5")}}, QStringLiteral("17.5")));
  // Month 2 is "0": its two sales of 9 belong to a warehouse document and to good 200.
  EXPECT_EQ(Column(good, 2), Months({{1, QStringLiteral("3")}, {7, QStringLiteral("1")}, {12, QStringLiteral("4")}},
                                    QStringLiteral("8")));
  EXPECT_EQ(Column(good, 3), Months({{7, QStringLiteral("0.5")}}, QStringLiteral("0.5")));
  EXPECT_EQ(Column(good, 4), Months({{12, QStringLiteral("1")}}, QStringLiteral("1")));
  // Columns 5 and 6 hold net purchase fees. Month 1 has 100 and 130 less 10 percent, 117; the
  // total row adds the months up, 100 + 120 = 220 and 117 + 120 = 237.
  EXPECT_EQ(Column(good, 5), Months({{1, QStringLiteral("100")}, {7, QStringLiteral("120")}}, QStringLiteral("220")));
  EXPECT_EQ(Column(good, 6), Months({{1, QStringLiteral("117")}, {7, QStringLiteral("120")}}, QStringLiteral("237")));

  Click(good, "cmdYearPrev");
  EXPECT_EQ(Box(good, "txtYear")->text(), QStringLiteral("1402"));
  EXPECT_EQ(Column(good, 1), Months({{12, QStringLiteral("7")}}, QStringLiteral("7")));
  // A good without sales in the year shows "0" in every month, unlike the blank grid when no good
  // is chosen.
  EXPECT_EQ(Column(good, 2), Months({}, QStringLiteral("0")));

  Click(good, "cmdRep");
  // The command carries the year on display, 1402, not the year of today.
  EXPECT_EQ(folder->WaitForLaunches(1), QStringList{QStringLiteral("DovrinAcc mnuRptChart,100,1402")});
  EXPECT_EQ(boxes->Count(), 0);
}

// The chart command's barcode is one field whatever it holds: a "," typed in it
// travels as ";" (the rule of every command), so the year stays the second field.
TEST_F(StatisticsTest, ACommaInTheBarcodeStaysInsideItsFieldOfTheChartCommand) {
  // Outer spaces are cut before the commas are replaced: " 10,01, " becomes "10,01," and then
  // "10;01;", keeping its last separator.
  const struct {
    const char* typed;
    const char* line;
  } cases[] = {
      {"10,01", "DovrinAcc mnuRptChart,10;01,1403"},
      {" 10,01, ", "DovrinAcc mnuRptChart,10;01;,1403"},
      {",", "DovrinAcc mnuRptChart,;,1403"},
      {" 123 ", "DovrinAcc mnuRptChart,123,1403"},
  };
  frmGood* good = Good();
  Box(good, "txtName")->setText(QStringLiteral("Tea"));
  int sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QLineEdit* barcode = Box(good, "txtBarcode");
    // Back to the page with the barcode box, which must be showing to take the key presses.
    Click(good, "cmdMode1");
    barcode->setFocus();
    barcode->selectAll();
    QTest::keyClick(barcode, Qt::Key_Backspace);
    QTest::keyClicks(barcode, QString::fromUtf8(c.typed));
    Click(good, "cmdMode2");
    Click(good, "cmdRep");
    // The log grows over the cases, so each pass waits for one more launch than the last and
    // checks the newest.
    const QStringList log = folder->WaitForLaunches(++sent);
    // ASSERT, since last() must not be called on an empty list.
    ASSERT_EQ(log.size(), sent);
    EXPECT_EQ(log.last(), QString::fromUtf8(c.line));
    EXPECT_EQ(log.last().split(u',').size(), 3) << "the key, the barcode and the year";
  }
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'|').toStdString();
}

TEST_F(StatisticsTest, TheProcedureRefusesAnUnknownMeasure) {
  // Opened by hand because both procedure calls below run on gConnection.
  ASSERT_TRUE(OpenConnection());
  EXPECT_THROW(db::CallProcedure(*gConnection, QStringLiteral("SP_Months"),
                                 {{"@EAN_Code", QStringLiteral("100")}, {"@TransType", 1}, {"@Year", 1403}, {"@Kind", 4}}),
               platform::RuntimeError);
  // A barcode without documents still yields one row with a field for each month, so the caller
  // can read twelve fields without first checking for a result.
  const db::RecordsetPtr rs = db::CallProcedure(
      *gConnection, QStringLiteral("SP_Months"),
      {{"@EAN_Code", QStringLiteral("none")}, {"@TransType", 1}, {"@Year", 1403}, {"@Kind", 1}});
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->FieldCount(), 12);
  // The month comes back as NULL here, not as 0.
  EXPECT_TRUE(rs->Fields(0).IsNull());
  CloseConnection();
}

}  // namespace

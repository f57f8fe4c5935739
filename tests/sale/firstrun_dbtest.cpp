// What a new catalogue needs before anyone has typed a row: the reserved cash payment
// kind, left out where DovrinAcc's own kinds are, and a cash sale saved at once.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/mduDate.h"
#include "database/Schema.h"
#include "sale/RegisterWindows.h"
#include "sale/frmSale.h"
#include "support/ShopState.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Checks the catalogue as the schema leaves it, then sells on it. The first test empties or
// refills tblPaymentType, runs the schema step again and compares the resulting rows; the second
// adds a single good, scans and saves it in a real sale window, and reads the invoice header back.
// Both lean on the fixture, which reruns the step and destroys the window. This name is what the
// step must insert and what the window must offer.
const QString kCash = QStringLiteral("نقدي");

class FirstRun : public testsupport::DatabaseTest {
 protected:
  void TearDown() override {
    // The window goes before the clock is reset and the base fixture is torn down, so it never
    // outlives what it was opened on. The QPointer is null when no window was made or it is
    // already gone, and deleting null does nothing.
    delete window.data();
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  // The payment kinds as "Code|Name" rows joined by "/".
  static QString PaymentKinds() {
    // The order by Code makes the joined text comparable: kinds 5 and 2 come out with 2 first, in
    // whatever order they were inserted.
    return Rows(QStringLiteral("SELECT Code, Name FROM tblPaymentType ORDER BY Code")).join(u'/');
  }

  // Runs the schema step of the reserved payment kind again on the catalogue.
  static void RunPaymentKindStep() {
    const QStringList files =
        QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*_cash_payment_kind.sql")}, QDir::Files);
    // The file is found by its ending, so its prefix may change. Exactly one must match, or
    // files.first() would be missing or ambiguous.
    ASSERT_EQ(files.size(), 1);
    QFile file(QStringLiteral(":/schema/") + files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(OpenConnection());
    // The script is split into statements for the backend and catalogue of the open connection,
    // hence the connection is opened first.
    for (const QString& statement : db::Schema::Statements(QString::fromUtf8(file.readAll()), gConnection->GetBackend(),
                                                           gConnection->Catalogue()))
      gConnection->Execute(statement);
    CloseConnection();
  }

  QPointer<frmSale> window;
};

TEST_F(FirstRun, TheCashKindIsReservedOnlyWhereNoPaymentKindIsKept) {
  EXPECT_EQ(PaymentKinds(), QStringLiteral("1|") + kCash) << "a new catalogue";
  // Each case gives the table before the step and after it. Kinds 2 and 5 must stay as they are
  // with no code 1 added, and a code 1 named Cash must keep its name; only the empty table gains a
  // row.
  const struct {
    const char* name;
    const char* rows;  // the table before the step; empty: none
    QString expected;
  } cases[] = {
      {"empty again", "", QStringLiteral("1|") + kCash},
      {"DovrinAcc's own kinds", "(2, 'کارتخوان'), (5, 'چک')", QStringLiteral("2|کارتخوان/5|چک")},
      {"DovrinAcc's own cash kind", "(1, 'Cash')", QStringLiteral("1|Cash")},
      {"the reserved row itself", "(1, 'نقدي')", QStringLiteral("1|") + kCash},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenConnection());
    // Clears what the previous case left, so the step sees this case's rows alone.
    gConnection->Execute(QStringLiteral("DELETE FROM tblPaymentType"));
    // An empty string starts with NUL, so nothing is inserted and the table stays empty.
    if (*c.rows)
      gConnection->Execute(QStringLiteral("INSERT INTO tblPaymentType (Code, Name) VALUES ") + QString::fromUtf8(c.rows));
    CloseConnection();
    RunPaymentKindStep();
    EXPECT_EQ(PaymentKinds(), c.expected);
  }
}

TEST_F(FirstRun, AFreshInstallationSavesACashSale) {
  testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(9, 5, 7)));
  sale::RegisterWindows();
  // The one row typed before the first sale: a good.
  ASSERT_TRUE(OpenConnection());
  gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, TaxValue, Type, GType, ISActive) "
                                      "VALUES ('6260100', 'چاي', 12000, 0, 2, 1, 1)"));
  CloseConnection();

  frmSale* w = new frmSale;
  // Kept in the fixture too, so TearDown deletes the window even when an ASSERT leaves the test
  // early.
  window = w;
  w->show();
  // No payment kind was typed here, so the text can come only from the row the schema reserved.
  EXPECT_EQ(w->cmbPayType->currentText(), kCash);
  QTest::keyClicks(w->txtBarcode, QStringLiteral("6260100"));
  QTest::keyClick(w->txtBarcode, Qt::Key_Return);
  ASSERT_EQ(w->Lines().Count(), 1);
  QTest::mouseClick(w->cmdSave, Qt::LeftButton);
  EXPECT_EQ(boxes->Prompts(), QStringList()) << "no box: the sale is saved";
  EXPECT_TRUE(w->Lines().IsEmpty());

  ASSERT_TRUE(OpenConnection());
  db::RecordsetPtr header =
      gConnection->Execute(QStringLiteral("SELECT DocNo, PayType, DocSum, ReceivedPrice FROM Whs_QTYDocH WHERE TransType = 2"));
  ASSERT_EQ(header->RecordCount(), 1);
  EXPECT_EQ(header->Text(QStringLiteral("DocNo")), QStringLiteral("1"));
  EXPECT_EQ(header->Int(QStringLiteral("PayType")), 1);
  // One piece at 12000 with tax 0 makes 12000, and the cash sale counts the whole sum as received.
  EXPECT_EQ(header->Fields(QStringLiteral("DocSum")).Value().toDouble(), 12000);
  EXPECT_EQ(header->Fields(QStringLiteral("ReceivedPrice")).Value().toDouble(), 12000);
  CloseConnection();
}

}  // namespace

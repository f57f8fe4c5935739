// Sales refused through the sale save (a trigger's check on the lines at the commit or on
// a basket record inside the transaction, a scale basket another invoice took) roll
// back whole and leave no prepared statement on the connection; the driver meets no
// statement it cannot free, and no ROLLBACK follows a refused COMMIT.

#include <gtest/gtest.h>

#include <optional>
#include <cstdio>
#include <unistd.h>

#include "core/MainModule.h"
#include "core/mduDate.h"
#include "database/Connection.h"
#include "platform/ErrObject.h"
#include "sale/SaleScale.h"
#include "support/SaleStation.h"
#include "support/ShopState.h"
#include "support/MessageCount.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// What the process writes to its standard error meanwhile (the server's notices that
// the client library prints there).
class StandardErrorCapture {
 public:
  StandardErrorCapture() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(fileno(file_), 2);
  }
  ~StandardErrorCapture() { Stop(); }
  QString Stop() {
    if (saved_ < 0) return text_;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
    std::rewind(file_);
    QByteArray bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) bytes.append(buffer, static_cast<qsizetype>(n));
    std::fclose(file_);
    text_ = QString::fromUtf8(bytes);
    return text_;
  }

 private:
  FILE* file_;
  int saved_ = -1;
  QString text_;
};

class RefusedSale : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    testsupport::SetCashierState(QDateTime(QDate(2024, 7, 31), QTime(10, 0)));
    freeWarnings_.emplace(QStringLiteral("Unable to free statement"));
  }
  void TearDown() override {
    freeWarnings_.reset();
    mduDate::SetClock({});
    DatabaseTest::TearDown();
  }

  static int PreparedStatements() {
    return gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt();
  }
  static int Invoices() { return gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = 2")).toInt(); }

  std::optional<testsupport::MessageCount> freeWarnings_;  // "Unable to free statement"
};

TEST_F(RefusedSale, LeavesNoPreparedStatementOnTheConnection) {
  ASSERT_TRUE(OpenConnection());
  for (const char* barcode : {"100", "200"}) {
    gConnection->Execute(QStringLiteral("INSERT INTO Goods (EAN_Code, Name, Cost, GType, ISActive) VALUES (?, 'x', 1000, 1, 1)"),
                         {QString::fromLatin1(barcode)});
    gConnection->Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES (?, 0, 0, 0)"),
                         {QString::fromLatin1(barcode)});
  }
  // The server refuses a line of more than 100 of a good.
  gConnection->Execute(QStringLiteral(
      "CREATE FUNCTION refuse_large_line() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF NEW.Qty > 100 THEN RAISE EXCEPTION 'line of % too large', NEW.Qty; END IF; RETURN NEW; END $$"));
  gConnection->Execute(QStringLiteral("CREATE TRIGGER refuse_large_line BEFORE INSERT ON Whs_QTYDocD "
                                      "FOR EACH ROW EXECUTE FUNCTION refuse_large_line()"));
  // And the record of a basket the scale system withdrew.
  gConnection->Execute(QStringLiteral(
      "CREATE FUNCTION refuse_withdrawn_basket() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF NEW.BasketKey LIKE '%withdrawn%' THEN RAISE EXCEPTION 'basket % withdrawn', NEW.BasketKey; END IF; "
      "RETURN NEW; END $$"));
  gConnection->Execute(QStringLiteral("CREATE TRIGGER refuse_withdrawn_basket BEFORE INSERT ON ScaleBasket "
                                      "FOR EACH ROW EXECUTE FUNCTION refuse_withdrawn_basket()"));
  const testsupport::CashSaleAccounts accounts = testsupport::ReadCashSaleAccounts(*gConnection);
  const QString basket = sale::MizanTakenKey(QStringLiteral("00000100000234560503240"));
  sale::Invoice first = testsupport::CashSale({{QStringLiteral("100"), 1, 1000, 1000, 0, 0}}, 1, accounts);
  first.scaleBaskets = {basket};
  testsupport::SaveAsSaleWindow(first);
  ASSERT_EQ(Invoices(), 1);

  // Refused at the commit (PostgreSQL writes the lines then), inside the transaction,
  // and by the save's own check.
  const struct {
    const char* what;
    double qty;
    const char* basket;  // "": none
  } refusals[] = {{"a line the trigger refuses", 500, ""},
                  {"a basket record the trigger refuses", 1, "Mizan:withdrawn"},
                  {"a basket sold already", 1, nullptr}};
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.what);
    sale::Invoice invoice = testsupport::CashSale(
        {{QStringLiteral("200"), 2, 1000, 2000, 0, 0}, {QStringLiteral("100"), r.qty, 1000, r.qty * 1000, 0, 0}}, 1,
        accounts);
    if (!r.basket) invoice.scaleBaskets = {basket};
    else if (*r.basket) invoice.scaleBaskets = {QLatin1String(r.basket)};
    const auto refusedSave = [&] {
      try {
        testsupport::SaveAsSaleWindow(invoice);
        ADD_FAILURE() << "the sale must be refused";
      } catch (const platform::RuntimeError&) {
      }
    };
    refusedSave();
    const int afterOne = PreparedStatements();
    StandardErrorCapture capture;
    for (int n = 0; n < 100; ++n) refusedSave();
    // A refused COMMIT has ended the transaction: no ROLLBACK is sent after it.
    EXPECT_EQ(capture.Stop().count(QLatin1String("no transaction in progress")), 0);
    EXPECT_EQ(PreparedStatements(), afterOne) << "each refused sale left statements on the server";
    EXPECT_EQ(freeWarnings_->Count(), 0);
    EXPECT_EQ(Invoices(), 1) << "every refused sale rolled back whole";
  }
  const testsupport::StockRecomputation stock = testsupport::RecomputeStock();
  EXPECT_EQ(stock.kept, stock.recomputed);

  // Once the check is gone the same sale is stored.
  gConnection->Execute(QStringLiteral("DROP TRIGGER refuse_large_line ON Whs_QTYDocD"));
  testsupport::SaveAsSaleWindow(
      testsupport::CashSale({{QStringLiteral("100"), 500, 1000, 500000, 0, 0}}, 1, accounts));
  EXPECT_EQ(Invoices(), 2);
  CloseConnection();
  EXPECT_EQ(freeWarnings_->Count(), 0);
}

}  // namespace

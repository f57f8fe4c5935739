// The scale weight service and the networked scale baskets, driven from the sale
// window: a local HTTP server answers the weight button; baskets are read from scale
// catalogues made by the test and may go into one saved invoice only.

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "sale/SaleScale.h"
#include "sale/SaleWindowFixture.h"
#include "support/Catalogues.h"

using namespace MainModule;

namespace {

// A scale weight service on 127.0.0.1: answers every GET with status and body, or
// never answers when silent.
class WeightService {
 public:
  WeightService() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          QByteArray& request = pending_[socket];
          request += socket->readAll();
          if (!request.contains("\r\n\r\n")) return;
          requests << QString::fromLatin1(request.left(request.indexOf("\r\n")));
          const int type = request.toLower().indexOf("content-type:");
          if (type >= 0) contentTypes << QString::fromLatin1(request.mid(type + 13, request.indexOf("\r\n", type) - type - 13)).trimmed();
          if (silent) return;
          socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          socket->disconnectFromHost();
        });
      }
    });
  }
  QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

  QByteArray body = "0.750";
  int status = 200;
  bool silent = false;
  QStringList requests;
  QStringList contentTypes;

 private:
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> pending_;
};

// The message that refuses a basket for one of its items.
QString BasketRefusal(const char* label, const char* item, bool counted) {
  return QStringLiteral("سبد ترازو ") + QLatin1String(label) + QStringLiteral(" پذيرفته نيست : ") + QLatin1String(item) +
         (counted ? QStringLiteral("\r\nتعداد هر کالاي شمارشي بايد بيشتر از صفر و حداکثر 999 باشد")
                  : QStringLiteral("\r\nمقدار هر قلم بايد بيشتر از صفر و حداکثر 50 کيلوگرم باشد"));
}

const char* const kScaleTables[][2] = {
    {"MizanNet", "CREATE TABLE MizanNet.MizanNetDetail (TotalBarcode VARCHAR(30), PluNo INTEGER, Weight NUMERIC(18,3), "
                 "Qty NUMERIC(18,3))"},
    {"OnlineSales", "CREATE TABLE OnlineSales.Sales (Date VARCHAR(10), Receipt INTEGER, ScaleNo INTEGER, "
                    "ItemCode INTEGER, Amount NUMERIC(18,3))"},
};

class ScaleTest : public saletest::SaleWindowTest {
 protected:
  void SetUp() override {
    SaleWindowTest::SetUp();
    ASSERT_TRUE(OpenConnection());
    Exec("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, TaxValue, GType, Type, ISActive) VALUES "
         "('700', NULL, 'Cheese', 1000, 9, 1, 1, 1), ('701', NULL, ' Meat ', 2000, 0, 1, 1, 1), "
         "('702', NULL, 'Bread', 500, 9, 1, 2, 1), ('703', '55', 'Olives', 3000, 0, 1, 2, 0)");
    CloseConnection();
  }
  void TearDown() override {
    if (testsupport::UsePostgres() && OpenConnection()) {
      for (const auto& table : kScaleTables) testsupport::DropCatalogue(QLatin1String(table[0]));
      CloseConnection();
    }
    SaleWindowTest::TearDown();
  }

  // The two scale catalogues with their basket tables and rows.
  void MakeScaleCatalogues(const QStringList& rows) {
    ASSERT_TRUE(OpenConnection());
    for (const auto& table : kScaleTables) {
      const QString name = QLatin1String(table[0]);
      QStringList statements{QLatin1String(table[1])};
      for (const QString& row : rows)
        if (row.contains(name + u'.')) statements << row;
      testsupport::MakeCatalogue(*folder, name, statements);
    }
    CloseConnection();
  }

  void Weigh(frmSale* w) { QTest::mouseClick(w->btnGetScaleWeight, Qt::LeftButton); }
};

TEST_F(ScaleTest, WeightServiceFillsTheLineAbove) {
  WeightService service;
  Set("Scale", "WeightService", service.Address() + u'/');
  frmSale* w = Open();
  // An empty invoice: the weight is read, nothing changes.
  Weigh(w);
  EXPECT_TRUE(Lines(w).isEmpty());

  Scan(w, QStringLiteral("700"));
  Weigh(w);  // quantity 1 is replaced by the weight, shown with the scale's three decimals
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("700 .750 1,000 9 817.5")});
  service.body = "0.250\r\n";
  Weigh(w);  // any other quantity takes the weight added
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("700 1.000 1,000 9 1090")});
  EXPECT_EQ(w->txtSum->text(), QStringLiteral("1,090"));
  EXPECT_EQ(service.requests, QStringList(3, QStringLiteral("GET /ScaleTools/GetWeight HTTP/1.1")));
  EXPECT_EQ(service.contentTypes, QStringList(3, QStringLiteral("application/x-www-form-urlencoded")));
  EXPECT_EQ(boxes->Count(), 0);
  EXPECT_EQ(folder->ErrorLog(), QString());

  // Failures change nothing and are reported under the routine that met them.
  Set("Scale", "WeightTimeout", QStringLiteral("1"));
  const struct {
    const char* what;
    QByteArray body;
    int status;
    bool silent;
    bool address;
    bool requestFails;  // else only the reply is no number
  } failures[] = {
      {"a reply that is no number", "heavy", 200, false, true, false},
      {"an empty reply", "", 200, false, true, false},
      {"a server error", "1.5", 500, false, true, true},
      {"a server that never answers", "1.5", 200, true, true, true},
      {"no address set", "1.5", 200, false, false, true},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.what);
    service.body = f.body;
    service.status = f.status;
    service.silent = f.silent;
    Set("Scale", "WeightService", f.address ? service.Address() : QString());
    boxes->Clear();
    const QString logBefore = folder->ErrorLog();
    Weigh(w);
    EXPECT_EQ(Lines(w), QStringList{QStringLiteral("700 1.000 1,000 9 1090")});
    const QString log = folder->ErrorLog().mid(logBefore.size());
    EXPECT_EQ(log.count(QStringLiteral("RoutineName : GetScaleWeight")), f.requestFails ? 1 : 0) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("RoutineName : btnGetScaleWeight_Click")), 1) << log.toStdString();
    EXPECT_EQ(boxes->Count(), f.requestFails ? 2 : 1);
  }

  // A refused connection is reported the same way.
  Set("Scale", "WeightService", QStringLiteral("http://127.0.0.1:1"));
  boxes->Clear();
  Weigh(w);
  EXPECT_EQ(boxes->Count(), 2);
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("700 1.000 1,000 9 1090")});
}

TEST_F(ScaleTest, AWeightThatIsNoSensibleWeightIsRefusedAndChangesNoLine) {
  WeightService service;
  Set("Scale", "WeightService", service.Address());
  frmSale* w = Open();
  Scan(w, QStringLiteral("700"));
  const QStringList before = Lines(w);
  const struct {
    const char* body;
    const char* bound;  // Scale/MaxWeight; "" = the default of 50 kg
  } refused[] = {
      {"-5", ""}, {"0", ""}, {"1e308", ""}, {"50.001", ""}, {"12", "10"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.body);
    service.body = r.body;
    Set("Scale", "MaxWeight", QString::fromLatin1(r.bound));
    boxes->Clear();
    Weigh(w);
    EXPECT_EQ(Lines(w), before);
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_TRUE(boxes->Prompts().front().startsWith(QStringLiteral("وزن دريافت شده از ترازو پذيرفته نيست : ") +
                                                     QString::fromLatin1(r.body)))
        << boxes->Prompts().front().toStdString();
  }
  // The bound itself is a weight the line takes.
  service.body = "50";
  Set("Scale", "MaxWeight", QString());
  boxes->Clear();
  Weigh(w);
  EXPECT_EQ(boxes->Count(), 0);
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("700 50.000 1,000 9 54500")});
}

TEST_F(ScaleTest, BasketsBecomeLinesOnceAndAreSoldOnce) {
  // 5 March 2024 is 1402/12/15; the program started the day before.
  mduDate::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(0, 10)); });
  gToday = QStringLiteral("1402/12/14");
  MakeScaleCatalogues({
      // Mizan label 91234568: key from its characters 2 and 3 to 7 and the day.
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000100000234560503240', 701, 1250, 0)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000100000234560503240', 702, 0, 3)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000100000234560503240', 999, 0, 1)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000100000234560403240', 702, 0, 7)",
      // Takin label ...0042002: receipt 42 of scale 2 of today.
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 42, 2, 55, 2)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 42, 2, 0, 5)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 42, 2, 77, 1)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/14', 42, 2, 55, 9)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 43, 2, 55, 9)",
  });
  Set("Scale", "IsActiveMizan", QStringLiteral("1"));
  Set("Scale", "IsActiveTakin", QStringLiteral("1"));
  const QString mizan = QStringLiteral("91234568");
  const QString takin = QStringLiteral("000000000000042002");

  Set("QtySetting", "Decimal", QStringLiteral("2"));
  frmSale* w = Open();
  Scan(w, QStringLiteral("100"));
  Scan(w, mizan);
  // Grams of a weighed good become kilograms; a counted good's Qty is taken when Weight is 0.
  EXPECT_EQ(Lines(w), (QStringList{QStringLiteral("100 1 1,000 0 1,000"), QStringLiteral("701 1.250 2,000 0 2,500"),
                                   QStringLiteral("702 3 500 9 1,635")}));
  EXPECT_EQ(w->txtBarcode->text(), QString());
  // Found by its equivalent code even when inactive; item code 0 and unknown codes are skipped.
  Scan(w, takin);
  ASSERT_EQ(Lines(w).size(), 4);
  EXPECT_EQ(Lines(w).last(), QStringLiteral("703 2 3,000 0 6,000"));
  EXPECT_EQ(w->Lines().Line(2).name, QStringLiteral("Meat"));
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'\n').toStdString();

  // The same basket twice in one invoice is refused.
  Scan(w, mizan);
  Scan(w, takin);
  EXPECT_EQ(Lines(w).size(), 4);
  EXPECT_EQ(boxes->Prompts(), QStringList(2, QStringLiteral("اين سبد ترازو قبلاً در همين فاکتور وارد شده است")));
  EXPECT_EQ(w->txtBarcode->text(), QString());

  Save(w);
  EXPECT_EQ(Rows(QStringLiteral("SELECT BasketKey FROM ScaleBasket b JOIN Whs_QTYDocH h ON h.Code = b.DocHCode "
                                "WHERE h.DocNo = '1' ORDER BY BasketKey")),
            QStringLiteral("Mizan:00000100000234560503240/Takin:02/12/15:42:2"));
  // The receipt of the Takin basket is printed with the invoice's.
  EXPECT_TRUE(folder->WaitForLaunches(2).join(u'\n').contains(QStringLiteral("mnuRptScaleFish,2,42")))
      << folder->LaunchLog().join(u'\n').toStdString();

  // Saved once, a basket is refused in every later invoice.
  boxes->Clear();
  Scan(w, mizan);
  Scan(w, takin);
  EXPECT_TRUE(Lines(w).isEmpty());
  EXPECT_EQ(boxes->Prompts(),
            QStringList(2, QStringLiteral("اين سبد ترازو قبلاً در فاکتور شماره 1 فروخته شده است")));

  // A basket of another day is another basket: found under today's key only.
  mduDate::SetClock([] { return QDateTime(QDate(2024, 3, 4), QTime(23, 0)); });
  Scan(w, mizan);
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("702 7 500 9 3,815")});
}

TEST_F(ScaleTest, ABasketSoldMeanwhileByAnotherStationFailsTheSave) {
  mduDate::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
  MakeScaleCatalogues({"INSERT INTO MizanNet.MizanNetDetail VALUES ('00000100000234560503240', 702, 0, 3)"});
  Set("Scale", "IsActiveMizan", QStringLiteral("1"));
  frmSale* first = Open();
  frmSale* second = Open();
  Scan(first, QStringLiteral("91234568"));
  Scan(second, QStringLiteral("91234568"));
  ASSERT_EQ(second->Lines().Count(), 1);
  Save(second);
  Save(first);
  EXPECT_EQ(boxes->Prompts(),
            QStringList{QStringLiteral("سبد ترازو اين فاکتور در فاکتور ديگري فروخته شده است؛ فاکتور ثبت نشد")});
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Whs_QTYDocH WHERE TransType = 2")), QStringLiteral("1"));
  EXPECT_EQ(first->Lines().Count(), 1) << "the refused invoice stays on screen";
}

// A basket line takes what a weight from the weight service may be: one item that is
// no sensible quantity refuses the whole basket, named by its label, and adds nothing.
TEST_F(ScaleTest, ABasketWithAQuantityNoLineMayTakeIsRefusedWhole) {
  mduDate::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
  MakeScaleCatalogues({
      // Each basket holds a sound item first; labels 9n234568 are keys 00000n0000023456...
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000100000234560503240', 702, 0, 3)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000100000234560503240', 701, -750, 0)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000200000234560503240', 702, 0, 3)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000200000234560503240', 701, 'NaN', 0)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000300000234560503240', 702, 0, 3)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000300000234560503240', 701, 50001, 0)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 42, 2, 55, 2)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 42, 2, 55, -2)",
      // A quantity of 0 is left out, as ever; the basket stays.
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 43, 2, 55, 0)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 43, 2, 55, 4)",
  });
  Set("Scale", "IsActiveMizan", QStringLiteral("1"));
  Set("Scale", "IsActiveTakin", QStringLiteral("1"));
  frmSale* w = Open();
  const struct {
    const char* label;
    const char* item;  // the refused item as the message shows it
    bool counted;      // a good whose Type is not 1
  } refused[] = {
      {"91234568", "Meat -0.75", false},
      {"92234568", "Meat nan", false},
      {"93234568", "Meat 50.001", false},
      {"000000000000042002", "Olives -2", true},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.label);
    boxes->Clear();
    Scan(w, QLatin1String(r.label));
    EXPECT_TRUE(Lines(w).isEmpty()) << Lines(w).join(u'\n').toStdString();
    EXPECT_EQ(w->txtBarcode->text(), QString());
    EXPECT_EQ(boxes->Prompts(), QStringList{BasketRefusal(r.label, r.item, r.counted)});
  }
  boxes->Clear();
  Scan(w, QStringLiteral("000000000000043002"));
  EXPECT_EQ(Lines(w), QStringList{QStringLiteral("703 4 3,000 0 12,000")});
  EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'\n').toStdString();
}

// A counted good's item (Type not 1) is bounded as a count: more than 0 and at most the
// count the item entry takes without its more-than-usual question; a weighed good's, in
// Mizan and Takin alike, by Scale/MaxWeight in kilograms.
TEST_F(ScaleTest, CountedGoodsAreBoundedAsCountsWeighedOnesAsKilograms) {
  mduDate::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
  ASSERT_TRUE(OpenConnection());
  Exec("INSERT INTO Goods (EAN_Code, Spec_Code, Name, Cost, TaxValue, GType, Type, ISActive) VALUES "
       "('704', '56', 'Dates', 800, 0, 1, 1, 1), ('705', '57', 'Cups', 100, 0, 1, NULL, 1)");
  CloseConnection();
  MakeScaleCatalogues({
      // Labels 9n234568 are the keys 00000n0000023456 of the day; Takin labels receipt r of scale 2.
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000100000234560503240', 702, 0, 60)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000200000234560503240', 702, 0, 999)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000300000234560503240', 702, 0, 1000)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000400000234560503240', 700, 60000, 0)",
      "INSERT INTO MizanNet.MizanNetDetail VALUES ('00000500000234560503240', 700, 50000, 0)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 41, 2, 55, 60)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 42, 2, 57, 12)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 43, 2, 55, 1000)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 44, 2, 56, 60)",
      "INSERT INTO OnlineSales.Sales VALUES ('02/12/15', 45, 2, 56, 2.25)",
  });
  Set("Scale", "IsActiveMizan", QStringLiteral("1"));
  Set("Scale", "IsActiveTakin", QStringLiteral("1"));
  const struct {
    const char* what;
    const char* label;
    const char* line;     // the line added; null: refused
    const char* item;     // the refused item as the message shows it
    bool counted;
  } cases[] = {
      {"Mizan, 60 loaves", "91234568", "702 60 500 9 32,700", nullptr, true},
      {"Mizan, 999 loaves", "92234568", "702 999 500 9 544,455", nullptr, true},
      {"Mizan, 1000 loaves", "93234568", nullptr, "Bread 1000", true},
      {"Mizan, 60 kg of cheese", "94234568", nullptr, "Cheese 60", false},
      {"Mizan, 50 kg of cheese", "95234568", "700 50.000 1,000 9 54,500", nullptr, false},
      {"Takin, 60 of a counted good", "000000000000041002", "703 60 3,000 0 180,000", nullptr, true},
      {"Takin, 12 of a good of no Type", "000000000000042002", "705 12 100 0 1,200", nullptr, true},
      {"Takin, 1000 of a counted good", "000000000000043002", nullptr, "Olives 1000", true},
      {"Takin, 60 kg of a weighed good", "000000000000044002", nullptr, "Dates 60", false},
      {"Takin, 2.25 kg of a weighed good", "000000000000045002", "704 2.250 800 0 1,800", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmSale* w = Open();
    boxes->Clear();
    Scan(w, QLatin1String(c.label));
    EXPECT_EQ(w->txtBarcode->text(), QString());
    if (c.line) {
      EXPECT_EQ(Lines(w), QStringList{QLatin1String(c.line)});
      EXPECT_EQ(boxes->Count(), 0) << boxes->Prompts().join(u'\n').toStdString();
    } else {
      EXPECT_TRUE(Lines(w).isEmpty()) << Lines(w).join(u'\n').toStdString();
      EXPECT_EQ(boxes->Prompts(), QStringList{BasketRefusal(c.label, c.item, c.counted)});
    }
    CloseWindows();
  }
}

// An infinite or NaN amount the table holds is no quantity: read as 0 the item would be
// left out and the rest of the basket sold.
TEST_F(ScaleTest, ATakinAmountBeyondAnyNumberRefusesTheBasket) {
  // SQLite holds an overflowing literal as infinite; PostgreSQL's NUMERIC holds NaN.
  const QStringList amounts = testsupport::UsePostgres() ? QStringList{QStringLiteral("'NaN'")}
                                                         : QStringList{QStringLiteral("1e999"), QStringLiteral("-1e999")};
  QStringList rows;
  for (qsizetype i = 0; i < amounts.size(); ++i)
    rows << QStringLiteral("INSERT INTO OnlineSales.Sales VALUES ('02/12/15', %1, 2, 55, 1)").arg(i + 1)
         << QStringLiteral("INSERT INTO OnlineSales.Sales VALUES ('02/12/15', %1, 2, 55, %2)").arg(i + 1).arg(amounts.at(i));
  MakeScaleCatalogues(rows);
  ASSERT_TRUE(OpenConnection());
  sale::AttachScaleCatalogue(*gConnection, sale::kTakinCatalogue);
  for (qsizetype i = 0; i < amounts.size(); ++i) {
    SCOPED_TRACE(amounts.at(i).toStdString());
    const QVector<sale::BasketItem> items =
        sale::ReadTakinBasket(*gConnection, QStringLiteral("02/12/15"), {static_cast<int>(i) + 1, 2});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.first().qty, 1);
    EXPECT_EQ(sale::BadBasketItem(items, 50), 1);
  }
  CloseConnection();
}

TEST_F(ScaleTest, AMissingCatalogueOrABadLabelIsReportedAndLookedUpAsABarcode) {
  Set("Scale", "IsActiveMizan", QStringLiteral("1"));
  Set("Scale", "IsActiveTakin", QStringLiteral("1"));
  frmSale* w = Open();
  const struct {
    const char* label;
    const char* routine;
  } cases[] = {{"91234568", "FillFactorDetailMizan"},
               {"000000000000042002", "FillFactorDetailTakin"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    boxes->Clear();
    const QString logBefore = folder->ErrorLog();
    Scan(w, QLatin1String(c.label));
    EXPECT_EQ(folder->ErrorLog().mid(logBefore.size()).count(QStringLiteral("RoutineName : ") + QLatin1String(c.routine)), 1);
    EXPECT_TRUE(boxes->Prompts().contains(QStringLiteral("کالاي مورد نظر يافت نشد"))) << boxes->Prompts().join(u'\n').toStdString();
  }
  // A Takin label whose receipt characters are no number.
  MakeScaleCatalogues({});
  const QString logBefore = folder->ErrorLog();
  Scan(w, QStringLiteral("00000000000004A002"));
  EXPECT_EQ(folder->ErrorLog().mid(logBefore.size()).count(QStringLiteral("RoutineName : FillFactorDetailTakin")), 1);
  EXPECT_TRUE(w->Lines().Count() == 0);
}

}  // namespace

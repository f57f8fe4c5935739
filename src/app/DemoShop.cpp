/*
 * Fills a new, empty catalogue with a small working shop, all of it or nothing. SeedDemoShop opens
 * the shared connection, takes the user and date the records will carry, and then, inside one
 * db::RunSave, locks, checks for emptiness and writes. The goods table feeds the writing twice:
 * first the goods themselves with zero stock, then the lines of a purchase that brings in their
 * quantities. The goods and the supplier therefore have to exist before that purchase is saved.
 * The shared user number is borrowed for the run and put back on success and on failure.
 */
#include "app/DemoShop.h"

#include <QStringList>
#include <utility>
#include <QVariantList>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "parties/PartyRecords.h"
#include "platform/ErrObject.h"
#include "purchase/PurchaseData.h"
#include "database/WriteLocks.h"

namespace app {

namespace {

// InsertGood stores everything here except fee and qty, which WriteDemoShop reads later for the
// purchase lines.
struct DemoGood {
  // The last digit follows from the other twelve: for 626000010001 the odd places add up to 12 and
  // the even places to 4, times 3 is 12, so 24 in all, and 6 brings it to 30.
  const char* barcode;
  const char* name;
  double cost;   // sale price
  double cost2;  // wholesale price
  double fee;    // purchase price of the opening stock
  double qty;    // opening stock
  double tax;    // percent
};

// Prices in rials; the barcodes are EAN-13 with their check digits.
constexpr DemoGood kGoods[] = {
    {"6260000100016", "چاي سياه 450 گرمي", 1850000, 1750000, 1500000, 24, 0},
    {"6260000100023", "برنج ايراني 5 کيلويي", 9500000, 9100000, 8200000, 10, 0},
    {"6260000100030", "روغن مايع 1.5 ليتري", 1150000, 1080000, 950000, 30, 0},
    {"6260000100047", "شکر سفيد 1 کيلويي", 420000, 400000, 350000, 40, 0},
    {"6260000100054", "ماکاروني 700 گرمي", 290000, 270000, 230000, 36, 0},
    {"6260000100061", "رب گوجه فرنگي 800 گرمي", 560000, 530000, 460000, 24, 0},
    {"6260000100078", "شير پاستوريزه 1 ليتري", 330000, 315000, 280000, 20, 0},
    {"6260000100085", "ماست کم چرب 900 گرمي", 480000, 455000, 400000, 15, 0},
    {"6260000100092", "پنير سفيد 400 گرمي", 720000, 680000, 600000, 12, 0},
    {"6260000100108", "نان تست", 250000, 235000, 200000, 20, 0},
    {"6260000100115", "آب معدني 1.5 ليتري", 120000, 110000, 90000, 48, 0},
    {"6260000100122", "نوشابه گازدار 1.5 ليتري", 380000, 360000, 310000, 24, 9},
};

// Payment kinds beside the reserved cash kind; DovrinAcc keeps them.
constexpr int kCash = 1;
constexpr std::pair<int, const char*> kPaymentKinds[] = {{2, "کارتخوان"}, {3, "چک"}};

constexpr int kFirstAdministrator = 1;
constexpr int kPurchaseAccount = 29;  // the reserved "خريد کالا"

// The Persian literals are UTF-8 and must pass through here; fromLatin1, used for the barcodes and
// SQL, would turn each byte into a character of its own.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A single row found by one of these counts is enough to refuse the seeding. Types rows with
// another TypeNo do not count, nor do tables such as Company or tblPaymentType, so WriteDemoShop
// has to cope with rows already in those.
bool IsNew(db::Connection& connection) {
  for (const char* sql : {"SELECT COUNT(*) FROM Goods", "SELECT COUNT(*) FROM Types WHERE TypeNo IN (10, 11)",
                          "SELECT COUNT(*) FROM tblCenterBranches", "SELECT COUNT(*) FROM Whs_QTYDocH",
                          "SELECT COUNT(*) FROM Whs_QTYDocHInternal"})
    if (connection.Scalar(QString::fromLatin1(sql)).toLongLong() > 0) return false;
  return true;
}

// A good as the goods window writes a new one: its columns, a zero stock row and
// the first line of its price history.
void InsertGood(db::Connection& connection, const DemoGood& good) {
  const QString barcode = QString::fromLatin1(good.barcode);
  QStringList columns{QStringLiteral("EAN_Code"), QStringLiteral("Spec_Code"), QStringLiteral("Name"),
                      QStringLiteral("C_In_Paket"), QStringLiteral("G_Min"), QStringLiteral("G_Max"),
                      QStringLiteral("Note"), QStringLiteral("Spec_Group"), QStringLiteral("Cost"),
                      QStringLiteral("Cost2"), QStringLiteral("ComplexCode")};
  // Columns and values are matched by position alone, so a column added to one list needs its
  // value at the same place in the other: 11 here, 15 levels, then 12 more, 38 in all. The
  // statement writes one placeholder and repeats the rest 37 times.
  QVariantList values{barcode, QString(), Text(good.name), 0, 0, 0, QString(), 0, good.cost, good.cost2, QString()};
  for (int level = 1; level <= 15; ++level) {
    columns << QStringLiteral("LevelID") + QString::number(level);
    values << 0;
  }
  columns << QStringLiteral("Unit") << QStringLiteral("Type") << QStringLiteral("Pic") << QStringLiteral("AQIS")
          << QStringLiteral("ArticlePrice") << QStringLiteral("TaxValue") << QStringLiteral("ISFavorite")
          << QStringLiteral("FavoriteTab") << QStringLiteral("GType") << QStringLiteral("EnName")
          << QStringLiteral("StockNo1") << QStringLiteral("SyncInsert");
  values << 0 << 2 << QString() << 0 << good.cost << good.tax << 0 << 0 << 1 << QString() << QString() << 1;
  connection.Execute(QStringLiteral("INSERT INTO Goods (%1) VALUES (?%2)")
                         .arg(columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size() - 1)),
                     values);
  connection.Execute(QStringLiteral("INSERT INTO Stock (Barcode, Import, Export, Stock) VALUES (?, 0, 0, 0)"), {barcode});
  // Takes no user, which is why SeedDemoShop sets gUserID before the goods are written.
  mduPublicMethod::SetPriceHistory(barcode, good.cost);
}

// Turns every status but Saved into an exception, since a status merely returned could be
// overlooked and the shop committed without its party. The result goes back to the caller because
// the purchase needs the supplier's Counter.
parties::SaveResult InsertParty(db::Connection& connection, qint16 typeNo, const char* name, const char* family,
                                const parties::Columns& other) {
  parties::NewParty party;
  party.TypeNo = typeNo;
  party.CodePattern = mduPublicMethod::GetCustomerCodePattern();
  party.Name = Text(name);
  party.Family = Text(family);
  party.Other = other;
  const parties::SaveResult saved = parties::InsertParty(connection, party);
  if (saved.Status != parties::SaveStatus::Saved)
    throw platform::RuntimeError(platform::errnum::kInvalidArgument,
                                 QStringLiteral("The demo party %1 cannot be saved").arg(party.Name),
                                 QStringLiteral("SeedDemoShop"));
  return saved;
}

void WriteDemoShop(const db::ConnectionPtr& connection) {
  for (const DemoGood& good : kGoods) InsertGood(*connection, good);

  const parties::SaveResult supplier =
      InsertParty(*connection, parties::kSupplier, "پخش", "البرز",
                  {{QStringLiteral("Value2"), QStringLiteral("021-44556677")},
                   {QStringLiteral("Value7"), Text("تهران، خيابان آزادي، پلاک 12")},
                   {QStringLiteral("RegisterUserId"), kFirstAdministrator},
                   {QStringLiteral("RegisteredDate"), MainModule::gToday}});
  InsertParty(*connection, parties::kCustomer, "سارا", "کريمي",
              {{QStringLiteral("Value2"), QStringLiteral("021-22334455")},
               {QStringLiteral("Value5"), QStringLiteral("09121234567")},
               {QStringLiteral("Value7"), Text("تهران، خيابان وليعصر، کوچه ياس، پلاک 3")},
               {QStringLiteral("RegisterUserId"), kFirstAdministrator},
               {QStringLiteral("RegisteredDate"), MainModule::gToday}});

  // The shop's identity, which the sign-in window heads with and the settings dialog shows.
  const QString shop = Text("فروشگاه نمونه");
  // Three cases: no row gets the full identity, a row whose name is NULL or only spaces gets just
  // the name, and a named shop stays as it is. COALESCE is needed because NULL = '' is not true in
  // SQL.
  if (connection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Company")).toInt() == 0)
    connection->Execute(QStringLiteral("INSERT INTO Company (Company_Name, Company_Tel, Company_Address) VALUES (?, ?, ?)"),
                        {shop, QStringLiteral("021-88776655"), Text("تهران، خيابان انقلاب، پلاک 40")});
  else
    connection->Execute(
        QStringLiteral("UPDATE Company SET Company_Name = ? WHERE COALESCE(TRIM(Company_Name), '') = ''"), {shop});

  // Needs no guard against duplicates, as IsNew has found tblCenterBranches empty.
  connection->Execute(QStringLiteral("INSERT INTO tblCenterBranches (Name, TypeNo) VALUES (?, 2)"),
                      {Text("شعبه يک")});
  // The code is bound twice, once to insert and once to look for it, so a catalogue that already
  // has code 2 keeps its own name for it and still gets code 3 if that is lacking.
  for (const auto& [code, name] : kPaymentKinds)
    connection->Execute(QStringLiteral("INSERT INTO tblPaymentType (Code, Name) SELECT ?, ? "
                                       "WHERE NOT EXISTS (SELECT 1 FROM tblPaymentType WHERE Code = ?)"),
                        {code, Text(name), code});

  // A kind of invoice discount and of side cost, which the sale asks for with either.
  connection->Execute(QStringLiteral("INSERT INTO DiscountType (Name, IsImpactGift) SELECT ?, 1 "
                                     "WHERE NOT EXISTS (SELECT 1 FROM DiscountType)"),
                      {Text("تخفيف فروشگاه")});
  connection->Execute(
      QStringLiteral("INSERT INTO Overhead (Name) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM Overhead)"),
      {Text("هزينه ارسال")});

  // The opening stock: a purchase from the supplier into the first active warehouse,
  // saved as the purchase window's "ثبت موقت" leaves it, so its edit window opens.
  purchase::PurchaseDocument opening;
  opening.mode = 1;
  opening.docNoText = QStringLiteral("1");
  opening.date = MainModule::gToday;
  opening.companyId = supplier.Counter;
  opening.accountId = kPurchaseAccount;
  opening.userId = kFirstAdministrator;
  opening.payType = kCash;
  opening.note = Text("موجودي اول دوره فروشگاه نمونه");
  opening.warehouseCode =
      connection->Scalar(QStringLiteral("SELECT Code FROM tblWarehouse WHERE ISActive = 1 ORDER BY Code LIMIT 1"));
  opening.temporary = true;
  for (const DemoGood& good : kGoods) {
    // The same figure goes into the line and into docSum, so the document's total agrees with its
    // lines.
    const double price = purchase::CalculateRowPrice(good.fee, good.qty, 0, 0);
    opening.lines.append({QString::fromLatin1(good.barcode), good.qty, good.fee, 0, 0, price});
    opening.docSum += price;
  }
  purchase::SavePurchase(connection, opening);
}

}  // namespace

DemoSeed SeedDemoShop() {
  if (!MainModule::OpenConnection())
    throw platform::RuntimeError(platform::errnum::kConnectionUnusable,
                                 QStringLiteral("The catalogue of Provider.txt cannot be opened"),
                                 QStringLiteral("SeedDemoShop"));
  const db::ConnectionPtr connection = MainModule::gConnection;
  // Read only after the connection has opened: the failure above leaves before anything is
  // changed, so it has nothing to restore.
  const qint16 userId = MainModule::gUserID;
  MainModule::gUserID = kFirstAdministrator;  // the price history's user
  // Comes before the writing, which puts gToday on both parties and on the purchase.
  mduDate::SetTodayDate();
  try {
    const bool fresh = db::RunSave(*connection, [&] {
      // Locked before the check, not after it, so that two seedings at once cannot both find the
      // catalogue empty and both write the shop.
      db::TakeLock(*connection, QStringLiteral("Goods"));
      const bool empty = IsNew(*connection);
      if (empty) WriteDemoShop(connection);
      return empty;
    });
    MainModule::gUserID = userId;
    MainModule::CloseConnection();
    return fresh ? DemoSeed::Seeded : DemoSeed::NotNew;
  } catch (...) {
    // The same clean-up as on success, then the original exception goes on to the caller
    // unchanged.
    MainModule::gUserID = userId;
    MainModule::CloseConnection();
    throw;
  }
}

}  // namespace app

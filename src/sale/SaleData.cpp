#include "sale/SaleData.h"

#include <cmath>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_settings.h"
#include "database/Ado.h"
#include "database/Dialect.h"

namespace sale {

using namespace MainModule;

namespace {

// Runs body on the opened shared connection and closes it on every way out.
template <typename Body>
auto WithConnection(Body body) -> std::optional<decltype(body())> {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return std::nullopt;
  auto result = body();
  return result;
}

db::RecordsetPtr RunProcedure(const QString& name, const QVariantList& values) {
  gCommand->CommandType = db::adCmdStoredProc;
  gCommand->CommandText = name;
  gCommand->Parameters.Clear();
  for (const QVariant& value : values) {
    const bool text = value.typeId() == QMetaType::QString;
    gCommand->AddParameter(QString(), text ? db::adVarWChar : db::adInteger, value);
  }
  db::RecordsetPtr rows;
  try {
    rows = gCommand->Execute();
  } catch (...) {
    gCommand->Parameters.Clear();
    gCommand->CommandType = db::adCmdText;
    throw;
  }
  gCommand->Parameters.Clear();
  gCommand->CommandType = db::adCmdText;
  return rows;
}

double FirstValue(const db::RecordsetPtr& rows) {
  if (!rows || rows->State() != db::adStateOpen || rows->Eof() || rows->FieldCount() == 0) return 0;
  return rows->Fields(0).Double();
}

}  // namespace

namespace {

const QString kCampaignPrice = QStringLiteral(
    "SELECT COALESCE(d.NewCost, 0) FROM DiscountD d JOIN DiscountH h ON h.Code = d.Code "
    "WHERE d.Ean_Code = ? AND ? BETWEEN h.FDate AND h.SDate ORDER BY d.Code DESC LIMIT 1");

}  // namespace

double CampaignPrice(const QString& barcode, const QString& date) {
  const QVariant price = gConnection->Scalar(kCampaignPrice, {barcode, date});
  return price.isValid() ? price.toDouble() : 0;
}

// One statement per scanned good: on a server every round trip counts at the counter.
std::optional<GoodPrice> ReadGoodPrice(const QString& barcode, bool wholesale, const QString& date) {
  return WithConnection([&] {
    GoodPrice good;
    auto rows = wholesale ? gConnection->Execute(QStringLiteral("SELECT Name, Cost, Cost2, TaxValue, GType, 0 AS Campaign "
                                                                "FROM Goods WHERE EAN_Code = ?"),
                                                 {barcode})
                          : gConnection->Execute(QStringLiteral("SELECT Name, Cost, Cost2, TaxValue, GType, (") +
                                                     kCampaignPrice +
                                                     QStringLiteral(") AS Campaign FROM Goods WHERE EAN_Code = ?"),
                                                 {barcode, date, barcode});
    if (rows->Eof()) return good;
    good.found = true;
    const double campaign = rows->Double(QStringLiteral("Campaign"));
    good.name = rows->Text(QStringLiteral("Name")).trimmed();
    good.price = campaign != 0 ? campaign : rows->Double(wholesale ? QStringLiteral("Cost2") : QStringLiteral("Cost"));
    good.tax = static_cast<qint16>(std::nearbyint(rows->Double(QStringLiteral("TaxValue"))));
    const db::Field gtype = rows->Fields(QStringLiteral("GType"));
    good.gtype = gtype.IsNull() ? 1 : static_cast<qint16>(gtype.Long());
    return good;
  });
}

double GetWarehouseStock(int warehouseCode, const QString& barcode) {
  if (barcode.isEmpty() || warehouseCode < 0) return 0;
  return WithConnection([&] {
           return FirstValue(RunProcedure(QStringLiteral("SP_ComputeWarehouseQtyByEanCode"), {warehouseCode, barcode}));
         })
      .value_or(0);
}

qint32 GetLastBuyPrice(const QString& barcode) {
  if (barcode.isEmpty()) return 0;
  return WithConnection([&] {
           const double price = FirstValue(RunProcedure(QStringLiteral("sp_tblWhs_QTYDocD_GetLastBuyPrice"), {barcode}));
           return static_cast<qint32>(std::nearbyint(price));
         })
      .value_or(0);
}

std::optional<ActiveGood> FindActiveGood(const QString& barcode) {
  return WithConnection([&] {
    // The barcode is unique among the goods: one look-up answers both.
    ActiveGood good;
    const QVariant askQty =
        gConnection->Scalar(QStringLiteral("SELECT COALESCE(AQIS, 0) FROM Goods WHERE ISActive = 1 AND EAN_Code = ?"),
                            {barcode});
    if (askQty.isValid()) {
      good.found = true;
      good.askQty = askQty.toInt() != 0;
    }
    return good;
  });
}

QString ConvertSpecCodeToEanCode(const QString& specCode) {
  const QVariant code = gConnection->Scalar(
      QStringLiteral("SELECT EAN_Code FROM Goods WHERE ISActive = 1 AND Spec_Code = ? LIMIT 1"), {specCode});
  const QString text = code.isValid() && !code.isNull() ? code.toString() : QString();
  return text > QStringLiteral("0") ? text : QString();
}

bool BarcodeExists(const QString& barcode) {
  return WithConnection([&] {
           return gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?"),
                                      {barcode.trimmed()})
                      .toLongLong() != 0;
         })
      .value_or(false);
}

QString GetNewDocNo(qint16 kind) {
  if (gShiftChanged) return QStringLiteral("1");
  return WithConnection([&] {
           // The largest number as the invoice-number indexes hold it (a number that is
           // not all digits is not one), read from the end of the index.
           const QString series = QStringLiteral(" FROM Whs_QTYDocH WHERE TransType = ? AND DocType IS NULL");
           const QString largest =
               QStringLiteral("SELECT COALESCE((SELECT MAX(%1)%2%3), 0)")
                   .arg(db::Dialect::DigitsAsNumber(gConnection->GetBackend(), QStringLiteral("DocNo")), series);
           qint64 last = 0;
           if (mduPublicMethod::IsResetFactorNo()) {
             const QVariant latest = gConnection->Scalar(QStringLiteral("SELECT MAX(DocDate)") + series, {kind});
             const QString latestDate = latest.isNull() ? QString() : RemoveSlashes(latest.toString());
             if (latestDate.compare(RemoveSlashes(gToday), Qt::CaseInsensitive) < 0) return QStringLiteral("1");
             last = gConnection->Scalar(largest.arg(QStringLiteral(" AND DocDate = ?")), {kind, gToday}).toLongLong();
           } else {
             last = gConnection->Scalar(largest.arg(QString()), {kind}).toLongLong();
           }
           return QString::number(last + 1);
         })
      .value_or(QString());
}

std::optional<PreviousInvoice> ReadPreviousInvoice(qint16 stationID) {
  return WithConnection([&] {
    PreviousInvoice previous;
    auto rows = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(DocNo, '0') AS DocNo, COALESCE(ReceivedPrice, 0) AS ReceivedPrice "
                       "FROM Whs_QTYDocH WHERE StationID = ? AND (TransType = 2 OR TransType = 3) "
                       "ORDER BY Code DESC LIMIT 1"),
        {stationID});
    if (!rows->Eof()) {
      previous.docNo = rows->Double(QStringLiteral("DocNo"));
      previous.received = rows->Double(QStringLiteral("ReceivedPrice"));
    }
    return previous;
  });
}

}  // namespace sale

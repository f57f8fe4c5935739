/*
 * Copies shop settings from the database into shared globals. Each loader hands WithConnection a
 * lambda that runs one query and assigns from its first row, so a loader must run before its
 * globals are used and again after the data changes. The settings held as a number in Types.Code
 * share LoadCodeNumber, which differs per call only in the kind, the target and the fallback.
 */
#include "core/mduPublicMethod_company.h"

#include "core/MainModule.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/mduPublicMethod_lookups.h"

namespace mduPublicMethod {

using namespace MainModule;
using detail::Query;
using detail::WithConnection;

namespace {

// Reserved Types kinds that hold settings.
constexpr int kFishType = 25;
constexpr int kFishCount = 1001;
constexpr int kSalesType = 1002;
constexpr int kSaleTypeSit = 1003;
constexpr int kWeightCode = 1004;
constexpr int kFishNote = 1005;
constexpr int kBuyFactor = 1009;

// The Code of a reserved row read as a number: its numeric prefix, so an empty
// or NULL Code gives 0; `missing` when the kind has no row.
void LoadCodeNumber(const QString& routine, int typeNo, qint16& target, qint16 missing) {
  WithConnection(routine, [&] {
    db::RecordsetPtr& rs = Query(QStringLiteral("SELECT Code FROM Types WHERE TypeNo = ? LIMIT 1"), {typeNo});
    // Eof is tested first, as an empty result has no current row whose Code could be read.
    target = rs->Eof() ? missing : Numeric::WholeOfPrefix(rs->Fields(0).Text());
  });
}

}  // namespace

void GetCompany() {
  WithConnection(QStringLiteral("GetCompany"), [] {
    db::RecordsetPtr& rs =
        Query(QStringLiteral("SELECT Company_Name, Company_Tel, Company_Address FROM Company LIMIT 1"), {});
    if (rs->Eof()) {
      // Without this, a reload after the row was deleted would keep the old company in the
      // globals.
      gCompanyName.clear();
      gCompanyTel.clear();
      gCompanyAddress.clear();
      return;
    }
    gCompanyName = rs->Text(QStringLiteral("Company_Name")).trimmed();
    gCompanyTel = rs->Text(QStringLiteral("Company_Tel")).trimmed();
    gCompanyAddress = rs->Text(QStringLiteral("Company_Address")).trimmed();
  });
}

void LoadDisplayText() {
  WithConnection(QString(), [] {
    db::RecordsetPtr& rs = Query(QStringLiteral("SELECT Display FROM Display LIMIT 1"), {});
    // The fallback covers only a missing row: a row with a blank Display gives an empty text, not
    // "Welcome".
    gDisplayText = rs->Eof() ? QStringLiteral("Welcome") : rs->Fields(0).Text().trimmed();
  });
}

void GetFishNote() {
  WithConnection(QStringLiteral("GetFishNote"), [] {
    db::RecordsetPtr& rs = Query(QStringLiteral("SELECT Name FROM Types WHERE TypeNo = ? LIMIT 1"), {kFishNote});
    gFishNote = rs->Eof() ? QString() : rs->Fields(0).Text().trimmed();
  });
}

// The last argument counts only when the row is missing, so an empty Code loads 0 while no row
// loads 1.
void GetFishType() { LoadCodeNumber(QStringLiteral("GetFishType"), kFishType, gFishType, 1); }
void GetFishCount() { LoadCodeNumber(QStringLiteral("GetFishCount"), kFishCount, gFishCount, 1); }
void GetSalesType() { LoadCodeNumber(QStringLiteral("GetSalesType"), kSalesType, gSalesType, 1); }
void GetSaleTypeSit() { LoadCodeNumber(QStringLiteral("GetSaleTypeSit"), kSaleTypeSit, gSaleTypeSit, 1); }

void GetWeight() {
  WithConnection(QStringLiteral("GetWeight"), [] {
    db::RecordsetPtr& rs = Query(QStringLiteral("SELECT Code FROM Types WHERE TypeNo = ? LIMIT 1"), {kWeightCode});
    gWeightCode = rs->Eof() ? QString() : rs->Fields(0).Text().trimmed();
  });
}

void SetBuyFactor() {
  WithConnection(QStringLiteral("SetBuyFactor"), [] {
    // NULL becomes the text '0' inside the query, so StrictNumber below gets a number to read.
    db::RecordsetPtr& rs = Query(
        QStringLiteral("SELECT COALESCE(Value1, '0') AS Value1, COALESCE(Value2, '0') AS Value2 FROM Types "
                       "WHERE TypeNo = ? LIMIT 1"),
        {kBuyFactor});
    if (rs->Eof()) {
      gBuyFactor = 0;
      gAmountRebate = 0;
      return;
    }
    gBuyFactor = Numeric::WholeNumber32(Numeric::StrictNumber(rs->Text(QStringLiteral("Value1"))));
    // Converted after gBuyFactor is set: with Value1 "5" and a Value2 that is no number,
    // gBuyFactor becomes 5 and gAmountRebate keeps its earlier value.
    gAmountRebate = Numeric::WholeNumber32(Numeric::StrictNumber(rs->Text(QStringLiteral("Value2"))));
  });
}

}  // namespace mduPublicMethod

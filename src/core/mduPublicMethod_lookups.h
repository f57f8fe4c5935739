#pragma once

// Small data routines many windows share: one value about a good, a document, a
// station, a code level or a party, the receipt quote, the privileged-user check,
// and the sale-price history of goods.
//
// Each routine opens the shared connection itself (a failed open shows the
// connection box), reads the first row and closes the connection again; a routine
// that finds no row returns a fixed default. Unless noted, errors are reported
// (module "mduPublicMethod", the routine's name) and the value so far is returned.

#include <QString>
#include <QVariantList>
#include <functional>

#include "database/Recordset.h"
#include "platform/ErrObject.h"

namespace mduPublicMethod {

// The longest code a good's barcode (Goods.EAN_Code) takes.
inline constexpr int kGoodCodeMaxLength = 30;

// Goods.Cost of the good with that EAN_Code (NULL as 0); 0 when there is none.
double GetSellPrice(const QString& barcode);

// Stock.Stock of the first Stock row of that Barcode (NULL as 0); 0 when there is none.
double GetStock(const QString& barcode);

// True when Goods holds a row with exactly that EAN_Code.
bool BarcodeExists(const QString& barcode);

// The trimmed name of the good with that EAN_Code that also has a Stock row; ""
// when there is none. Fills gCost, gArticlePrice and gLevel1Name..gLevel5Name
// (the names of its values of grouping levels 1 to 5); all of them are cleared
// first, so a miss leaves nothing of the previous good behind.
QString GetName(const QString& barcode);

// The trimmed Station_Name of that station; "" when there is none.
// Errors other than the connection go to the caller.
QString GetStationName(qint16 stationID);

// The trimmed Code_Parameters.Name of that code-level kind; "" when there is none.
// Errors other than the connection go to the caller.
QString GetCodeParameterName(qint16 typeNo);

// The document's Whs_QTYDocH.DocSum as trimmed text; "" when there is none.
// Errors other than the connection go to the caller.
QString GetDocSum(double code);

// True when the document's Whs_QTYDocH.IsUpdatable (NULL as 0) is not 0.
bool GetIsUpdatableFactor(qint32 code);

// The party's remaining balance from the procedure SP_RemainAccount, also left in
// gRemainAccount (0 when no row comes back). Without a connection the unchanged
// gRemainAccount is returned.
double GetRemainAccount(qint32 counter);

// One random Sentences row: trimmed Description, two blanks, trimmed Author; "" when none.
QString GetSentences();

// Appends a Price_History row for the good unless the price is 0, the barcode is
// empty, or the good's latest row (largest ID) already holds that price. Runs on
// the caller's open gConnection, inside the caller's transaction when one is open,
// and opens or closes nothing; its own errors are reported and never reach the caller.
void SetPriceHistory(const QString& barcode, double price);

// True when a token of gPermissionLevel (";"-separated) is 1, 4 or 8: the goods,
// management and super-user groups. A token that is no number is reported; False.
bool UserPermisionCheck();

// True when a is not greater than b.
bool CheckTxtValidity(qint16 a, qint16 b);

// Shows the supervisor password window modally; the caller reads gRePassOK.
// Errors go to the caller.
void ShowRePass();

namespace detail {

// The calling order every routine of the module keeps, for the module's own files.
// Opens the shared connection and runs body on it; false, after the connection
// box, when it cannot be opened. The connection is closed on every way out. An
// error raised by body is reported under `routine`, or passed on when it is empty.
bool WithConnection(const QString& routine, const std::function<void()>& body);
// Runs one statement through gSQL and gCommand with "?" parameters; gRecordset holds the rows.
db::RecordsetPtr& Query(const QString& sql, const QVariantList& params);
// The module error report: module "mduPublicMethod", the routine's name.
void Report(const platform::RuntimeError& error, const QString& routine);

}  // namespace detail

}  // namespace mduPublicMethod

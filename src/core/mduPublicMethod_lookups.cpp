/*
 * Answers small questions from the database, keeps the sale-price history and holds two checks and
 * the password window. A lookup sets its default, then passes WithConnection a lambda that calls
 * Query and overwrites the default if a row came back. Query works on the shared gSQL, gCommand
 * and gRecordset, so lookups must not be nested and a row must be read before the next statement
 * runs. SetPriceHistory stands apart: it works on the connection its caller already holds open.
 */
#include "core/mduPublicMethod_lookups.h"

#include <QDialog>
#include <QEventLoop>
#include <QTime>
#include <QVariantList>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"

namespace mduPublicMethod {

using namespace MainModule;

namespace detail {

// The bare throw rethrows the exception being handled, so it relies on RunOnConnection calling
// this handler from within its catch block. An empty routine name selects that path; otherwise the
// error ends here in a report.
bool WithConnection(const QString& routine, const std::function<void()>& body) {
  bool reported = false;
  const bool ran = RunOnConnection(body, [&](const platform::RuntimeError& e) {
    if (routine.isEmpty()) throw;
    Report(e, routine);
    reported = true;
  });
  // A reported error still counts as true, because the connection did open; callers that need to
  // know whether the body finished must track that themselves.
  return ran || reported;
}

// The reference returned is gRecordset itself, not a copy, so the next Query replaces the rows
// behind it.
db::RecordsetPtr& Query(const QString& sql, const QVariantList& params) {
  gSQL = sql;
  gCommand->CommandType = db::adCmdText;
  gCommand->CommandText = gSQL;
  // Also drops parameters left behind when an earlier Execute raised before the clearing below was
  // reached.
  gCommand->Parameters.Clear();
  for (const QVariant& value : params) {
    // Anything that is not a QString is bound as an integer, so a fractional value must not be
    // passed through here. Values fill the "?" marks in list order.
    const bool text = value.typeId() == QMetaType::QString;
    gCommand->AddParameter(QString(), text ? db::adVarWChar : db::adInteger, value);
  }
  gRecordset = gCommand->Execute();
  gCommand->Parameters.Clear();
  return gRecordset;
}

void Report(const platform::RuntimeError& error, const QString& routine) {
  MessageBox::ReportModuleError(error.Err(), QStringLiteral("mduPublicMethod"), routine);
}

}  // namespace detail

using detail::Query;
using detail::Report;
using detail::WithConnection;

// The default of 0 stands after a miss, a failed open or a reported error alike, so 0 does not
// prove that the good is missing.
double GetSellPrice(const QString& barcode) {
  double result = 0;
  WithConnection(QStringLiteral("GetSellPrice"), [&] {
    db::RecordsetPtr& rs = Query(QStringLiteral("SELECT Cost FROM Goods WHERE EAN_Code = ? LIMIT 1"), {barcode});
    if (!rs->Eof()) result = rs->Fields(0).Double();
  });
  return result;
}

double GetStock(const QString& barcode) {
  double result = 0;
  WithConnection(QStringLiteral("GetStock"), [&] {
    db::RecordsetPtr& rs = Query(QStringLiteral("SELECT Stock FROM Stock WHERE Barcode = ? LIMIT 1"), {barcode});
    if (!rs->Eof()) result = rs->Fields(0).Double();
  });
  return result;
}

bool BarcodeExists(const QString& barcode) {
  bool result = false;
  WithConnection(QStringLiteral("BarcodeExists"), [&] {
    db::RecordsetPtr& rs = Query(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?"), {barcode});
    // COUNT(*) yields a row even when nothing matches, so the answer lies in the number and not in
    // Eof.
    if (!rs->Eof()) result = rs->Fields(0).Long() != 0;
  });
  return result;
}

QString GetName(const QString& barcode) {
  QString result;
  // Cleared before the lookup: a label printed after a miss must not carry the
  // previous good's prices and levels.
  gCost = 0;
  gArticlePrice = 0;
  gLevel1Name.clear();
  gLevel2Name.clear();
  gLevel3Name.clear();
  gLevel4Name.clear();
  gLevel5Name.clear();
  WithConnection(QStringLiteral("GetName"), [&] {
    // The inner join to Stock makes a good without a Stock row a miss. The left joins keep a good
    // whose level IDs match no Types row, and COALESCE turns those names into "".
    db::RecordsetPtr& rs = Query(QStringLiteral(
        "SELECT COALESCE(g.Name, '') AS Name, COALESCE(g.Cost, 0) AS Cost, "
        "COALESCE(g.ArticlePrice, 0) AS ArticlePrice, "
        "COALESCE(t1.Name, '') AS Level1, COALESCE(t2.Name, '') AS Level2, COALESCE(t3.Name, '') AS Level3, "
        "COALESCE(t4.Name, '') AS Level4, COALESCE(t5.Name, '') AS Level5 "
        "FROM Goods g JOIN Stock s ON g.EAN_Code = s.Barcode "
        "LEFT JOIN Types t1 ON t1.Counter = g.LevelID1 LEFT JOIN Types t2 ON t2.Counter = g.LevelID2 "
        "LEFT JOIN Types t3 ON t3.Counter = g.LevelID3 LEFT JOIN Types t4 ON t4.Counter = g.LevelID4 "
        "LEFT JOIN Types t5 ON t5.Counter = g.LevelID5 "
        "WHERE g.EAN_Code = ? LIMIT 1"),
        {barcode});
    if (rs->Eof()) return;
    result = rs->Text(QStringLiteral("Name")).trimmed();
    gCost = rs->Double(QStringLiteral("Cost"));
    gLevel1Name = rs->Text(QStringLiteral("Level1")).trimmed();
    gLevel2Name = rs->Text(QStringLiteral("Level2")).trimmed();
    gLevel3Name = rs->Text(QStringLiteral("Level3")).trimmed();
    gLevel4Name = rs->Text(QStringLiteral("Level4")).trimmed();
    gLevel5Name = rs->Text(QStringLiteral("Level5")).trimmed();
    gArticlePrice = rs->Double(QStringLiteral("ArticlePrice"));
  });
  return result;
}

QString GetStationName(qint16 stationID) {
  QString result;
  // The empty routine name lets errors pass through to the caller instead of being reported here.
  WithConnection(QString(), [&] {
    db::RecordsetPtr& rs = Query(QStringLiteral("SELECT Station_Name FROM Stations WHERE ID = ? LIMIT 1"),
                                 {static_cast<int>(stationID)});
    if (!rs->Eof()) result = rs->Fields(0).Text().trimmed();
  });
  return result;
}

QString GetCodeParameterName(qint16 typeNo) {
  QString result;
  WithConnection(QString(), [&] {
    db::RecordsetPtr& rs = Query(QStringLiteral("SELECT Name FROM Code_Parameters WHERE TypeNo = ? LIMIT 1"),
                                 {static_cast<int>(typeNo)});
    if (!rs->Eof()) result = rs->Fields(0).Text().trimmed();
  });
  return result;
}

QString GetDocSum(double code) {
  QString result;
  WithConnection(QString(), [&] {
    // Document keys are whole numbers: another value names no document.
    if (!std::isfinite(code) || code != std::floor(code) || std::fabs(code) > 9.0e18) return;
    // The limit of 9.0e18 lies below the largest qint64, about 9.22e18, so the cast is defined. A
    // code of 12.5 has already returned "".
    db::RecordsetPtr& rs = Query(QStringLiteral("SELECT DocSum FROM Whs_QTYDocH WHERE Code = ? LIMIT 1"),
                                 {static_cast<qint64>(code)});
    if (!rs->Eof()) result = rs->Fields(0).Text().trimmed();
  });
  return result;
}

bool GetIsUpdatableFactor(qint32 code) {
  bool result = false;
  WithConnection(QStringLiteral("GetIsUpdatableFactor"), [&] {
    db::RecordsetPtr& rs = Query(
        QStringLiteral("SELECT COALESCE(IsUpdatable, 0) AS IsUpdatable FROM Whs_QTYDocH WHERE Code = ? LIMIT 1"), {code});
    // Any non-zero value counts as true, so 1 and -1 give the same answer.
    if (!rs->Eof()) result = rs->Fields(0).Double() != 0;
  });
  return result;
}

double GetRemainAccount(qint32 counter) {
  WithConnection(QStringLiteral("GetRemainAccount"), [&] {
    gCommand->CommandType = db::adCmdStoredProc;
    gCommand->CommandText = QStringLiteral("SP_RemainAccount");
    gCommand->Parameters.Clear();
    gCommand->AddParameter(QStringLiteral("@Counter"), db::adInteger, counter);
    gRecordset = gCommand->Execute();
    gCommand->Parameters.Clear();
    // Put back to plain text, so later code that sets only CommandText does not have its SQL taken
    // for a procedure name.
    gCommand->CommandType = db::adCmdText;
    // The state is tested first because a procedure that returns no rows can leave a closed
    // recordset, on which Eof cannot be asked.
    gRemainAccount = (gRecordset->State() == db::adStateOpen && !gRecordset->Eof()) ? gRecordset->Fields(0).Double() : 0;
  });
  return gRemainAccount;
}

QString GetSentences() {
  QString result;
  WithConnection(QStringLiteral("GetSentences"), [&] {
    db::RecordsetPtr& rs =
        Query(QStringLiteral("SELECT Description, Author FROM Sentences ORDER BY random() LIMIT 1"), {});
    if (rs->Eof()) return;
    result = rs->Text(QStringLiteral("Description")).trimmed() + QStringLiteral("  ") +
             rs->Text(QStringLiteral("Author")).trimmed();
  });
  return result;
}

void SetPriceHistory(const QString& barcode, double price) {
  // Trimmed to match the trim(EAN_CODE) in the query below; the trimmed form is also what gets
  // inserted.
  const QString ean = barcode.trimmed();
  if (price == 0 || ean.isEmpty()) return;
  // Bypasses WithConnection, which would close the connection while the caller is still using it.
  const db::ConnectionPtr cn = gConnection;
  try {
    // Raised inside the try so that a missing connection ends in the same report as a failed
    // statement.
    if (!cn) throw platform::RuntimeError(platform::errnum::kConnectionUnusable,
                                          QStringLiteral("The connection cannot be used to perform this operation. "
                                                         "It is either closed or invalid in this context."),
                                          QStringLiteral("mduPublicMethod"));
    // Inside the caller's transaction a savepoint: a failing statement here is rolled
    // back to it and reported, and does not spoil the caller's save.
    db::RunWrite(*cn, [&] {
      gSQL = QStringLiteral("SELECT Price FROM Price_History WHERE trim(EAN_CODE) = ? ORDER BY ID DESC LIMIT 1");
      db::RecordsetPtr latest = cn->Execute(gSQL, {ean});
      // A good without history gets its first row without any comparison.
      bool append = latest->Eof();
      if (!append) {
        // A number as stored (its text keeps only 15 digits); a text as the price it starts with.
        const db::Field& stored = latest->Fields(0);
        double last = 0;
        if (stored.Value().typeId() == QMetaType::QString) {
          // Grouping commas would end the numeric prefix early: "1,250" must be read as 1250, not
          // as 1.
          QString text = stored.Text();
          text.remove(u',');
          last = Numeric::NumericPrefix(text);
        } else {
          last = stored.Double();
        }
        // Compared as the money column keeps prices: to four decimals.
        append = std::round(last * 10000) != std::round(price * 10000);
      }
      // A stored 12.50001 and a new 12.5 both round to 125000, so nothing is added; a new 12.5001
      // gives 125001 and is added.
      if (append) {
        // The date and time are joined by a semicolon, as in gToday followed by ";09:05:07".
        const QString stamp = gToday + u';' + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        gSQL = QStringLiteral("INSERT INTO Price_History (EAN_CODE, UserID, DateTime, Price) VALUES (?, ?, ?, ?)");
        cn->Execute(gSQL, {ean, static_cast<int>(gUserID), stamp, price});
      }
      return true;
    });
  } catch (const platform::RuntimeError& e) {
    Report(e, QStringLiteral("SetPriceHistory"));
  }
}

bool UserPermisionCheck() {
  try {
    if (gPermissionLevel.isEmpty()) return false;
    // Tokens are read from left to right and the first match ends the search: "4;x" is true before
    // "x" is looked at, while "x;4" fails on "x" and gives false.
    for (const QString& token : gPermissionLevel.split(u';')) {
      const qint16 group = Numeric::WholeOfText(token);
      if (group == 1 || group == 4 || group == 8) return true;
    }
  } catch (const platform::RuntimeError& e) {
    Report(e, QStringLiteral("UserPermisionCheck"));
  }
  return false;
}

bool CheckTxtValidity(qint16 a, qint16 b) { return a <= b; }

void ShowRePass() {
  QWidget* window = WindowRegistry::Instance(QStringLiteral("frmRePass"));
  // Without a window nothing is shown and gRePassOK is not touched here.
  if (!window) return;
  if (auto* dialog = qobject_cast<QDialog*>(window)) {
    dialog->exec();
    return;
  }
  // A plain window shown modally: wait until it is hidden or gone.
  QPointer<QWidget> guard(window);
  // Set before show(), because Qt does not apply a changed modality to a window that is already
  // visible.
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  // The guard turns null if the window is destroyed, so it is tested before isVisible().
  // WaitForMoreEvents sleeps until something happens instead of spinning.
  QEventLoop loop;
  while (guard && guard->isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace mduPublicMethod

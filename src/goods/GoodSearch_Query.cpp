#include "goods/GoodSearch_Query.h"

#include <QStringList>
#include <algorithm>

#include "core/TextRoutines.h"
#include "database/Connection.h"
#include "database/Dialect.h"

namespace goods {

namespace {

// The four grid columns; nulls read as empty text and a null price as 0.
const QString kColumns = QStringLiteral(
    "SELECT Goods.EAN_Code, Goods.Spec_Code, Goods.Name, COALESCE(Goods.Cost, 0) AS Cost FROM Goods");

QString FromWhere(bool byStock) {
  if (byStock)
    return kColumns + QStringLiteral(" INNER JOIN Stock ON Goods.EAN_Code = Stock.Barcode"
                                     " WHERE Goods.ISActive = 1 AND Stock.Stock > 0");
  return kColumns + QStringLiteral(" WHERE Goods.ISActive = 1");
}

// The barcode breaks ties, so equal names list the same way on every backend.
const QString kByName = QStringLiteral(" ORDER BY COALESCE(Goods.Name, ''), ") +
                        db::Dialect::NullsLowest(QStringLiteral("Goods.EAN_Code"));

}  // namespace

QString EscapeLike(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'!' || c == u'%' || c == u'_') out += u'!';
    out += c;
  }
  return out;
}

namespace {

// Shop data and keyboards write yeh as U+064A, U+06CC or U+0649 and kaf as U+0643 or
// U+06A9: both sides are folded to U+06CC and U+06A9 before they are compared.
QString FoldLetters(const QString& expression) {
  return QStringLiteral("replace(replace(replace(%1, '\u064A', '\u06CC'), '\u0649', '\u06CC'), '\u0643', '\u06A9')")
      .arg(expression);
}

// The folded typed text; the schema's barcode index is built over the same folding.
const QString kFoldedParameter = FoldLetters(QStringLiteral("lower(CAST(? AS VARCHAR))"));
const QString kFoldedBarcode = FoldLetters(QStringLiteral("lower(COALESCE(Goods.EAN_Code, ''))"));

QString LikeFoldedPattern(const QString& folded) {
  return folded + QStringLiteral(" LIKE ") + kFoldedParameter + QStringLiteral(" ESCAPE '!'");
}

void And(GoodCondition& condition, const QString& sql, const QVariantList& params) {
  if (!condition.sql.isEmpty()) condition.sql += QStringLiteral(" AND ");
  condition.sql += sql;
  condition.params += params;
}

// The trigram index finds a piece of text only when it has three characters or more.
constexpr qsizetype kTrigram = 3;

// A piece that kManyNameHolders names hold is better left to the LIKE: the goods are
// then read in name order (the name index) until the list is full, while fetching
// every holder, or intersecting with it, costs in proportion to the catalogue.
constexpr int kManyHolders = kManyNameHolders;

// SQLite: the goods whose indexed name holds every rare piece, as one full-text query
// of quoted phrases. The index folds letter case more widely than lower() does and
// yeh and kaf not at all, so the pieces are folded here and the LIKE decides.
void AddNameCandidates(db::Connection& connection, GoodCondition& condition, const QStringList& pieces) {
  QStringList phrases;
  for (QString piece : pieces) {
    piece.replace(QChar(0x064A), QChar(0x06CC)).replace(QChar(0x0649), QChar(0x06CC)).replace(QChar(0x0643), QChar(0x06A9));
    if (piece.toUcs4().size() < kTrigram) continue;
    const QString phrase = QStringLiteral("\"") + piece.replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\"");
    const qint64 holders =
        connection
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT rowid FROM GoodsNameIndex WHERE GoodsNameIndex MATCH ? "
                                   "LIMIT ?)"),
                    {phrase, kManyHolders})
            .toLongLong();
    if (holders < kManyHolders && !phrases.contains(phrase)) phrases << phrase;
  }
  if (phrases.isEmpty()) return;
  And(condition, QStringLiteral("Goods.ID IN (SELECT rowid FROM GoodsNameIndex WHERE GoodsNameIndex MATCH ?)"),
      {phrases.join(QStringLiteral(" AND "))});
}

}  // namespace

QString Like(const QString& column) {
  return LikeFoldedPattern(FoldLetters(QStringLiteral("lower(COALESCE(%1, ''))").arg(column)));
}

// Goods.NameSearch holds the name folded as FoldLetters folds it (kept by triggers).
QString LikeGoodName() { return LikeFoldedPattern(QStringLiteral("COALESCE(Goods.NameSearch, '')")); }

QStringList NameWords(const QString& text) {
  QStringList words;
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    if (words.contains(word)) continue;
    if (words.size() == kNameSearchWords) break;
    words << word;
  }
  return words;
}

GoodCondition NameHasWords(db::Connection& connection, const QString& text, bool indexed) {
  GoodCondition condition;
  const QStringList words = NameWords(text);
  if (indexed && connection.GetBackend() == db::Backend::SQLite) AddNameCandidates(connection, condition, words);
  for (const QString& word : words)
    And(condition, LikeGoodName(), {QStringLiteral("%") + EscapeLike(word) + QStringLiteral("%")});
  return condition;
}

GoodCondition NameBeginsWith(db::Connection& connection, const QString& text, bool indexed) {
  GoodCondition condition;
  if (indexed && connection.GetBackend() == db::Backend::SQLite) AddNameCandidates(connection, condition, {text});
  And(condition, LikeGoodName(), {EscapeLike(text) + QStringLiteral("%")});
  return condition;
}

GoodCondition BarcodeBeginsWith(db::Connection& connection, const QString& text, bool indexed) {
  GoodCondition condition;
  if (indexed && connection.GetBackend() == db::Backend::SQLite && !text.isEmpty()) {
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits) {
      // No other character folds to a digit: the beginning is a range of the barcode's
      // own index, read in the list's order.
      QString next = text;
      next.back() = QChar(next.back().unicode() + 1);
      And(condition, QStringLiteral("Goods.EAN_Code >= ? AND Goods.EAN_Code < ?"), {text, next});
    } else {
      // SQLite's LIKE uses no index over an expression: the beginning is the range from
      // the folded text up to the text whose last character is the next one (a last
      // character U+10FFFF leaves it open upwards: a text is below any blob).
      const QString last = QStringLiteral("unicode(substr(%1, -1))").arg(kFoldedParameter);
      const QString upper = QStringLiteral("CASE WHEN %1 < 1114111 THEN substr(%2, 1, length(%2) - 1) || char(%1 + 1) "
                                           "ELSE X'FF' END")
                                .arg(last, kFoldedParameter);
      And(condition, kFoldedBarcode + QStringLiteral(" >= ") + kFoldedParameter + QStringLiteral(" AND ") +
                         kFoldedBarcode + QStringLiteral(" < ") + upper,
          {text, text, text, text, text});
    }
  }
  // PostgreSQL serves the LIKE itself from the text_pattern_ops index over the folded
  // barcode; on SQLite it decides among the rows of the range.
  And(condition, LikeFoldedPattern(kFoldedBarcode), {EscapeLike(text) + QStringLiteral("%")});
  return condition;
}

db::RecordsetPtr RunSearch(db::Connection& connection, const QString& sql, const QVariantList& params) {
  if (connection.GetBackend() != db::Backend::PostgreSQL || params.isEmpty()) return connection.Execute(sql, params);
  connection.Execute(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
  try {
    db::RecordsetPtr rs = connection.Execute(sql, params);
    connection.Execute(QStringLiteral("RESET plan_cache_mode"));
    return rs;
  } catch (...) {
    try {
      connection.Execute(QStringLiteral("RESET plan_cache_mode"));
    } catch (...) {
      // Left set, it costs this session planning time, never other rows.
    }
    throw;
  }
}

GoodSearchKind SearchKindOf(const QString& entryText) {
  if (entryText.compare(QStringLiteral("بارکد"), Qt::CaseInsensitive) == 0) return GoodSearchKind::Barcode;
  if (entryText.compare(QStringLiteral("كد معادل"), Qt::CaseInsensitive) == 0) return GoodSearchKind::SpecCode;
  if (entryText.compare(QStringLiteral("نام"), Qt::CaseInsensitive) == 0) return GoodSearchKind::Name;
  return GoodSearchKind::Other;
}

QString CleanSearchText(const QString& typed) {
  QString text = MainModule::TrimBlanks(MainModule::CleanOutsideText(typed));
  text.remove(u'\'');
  return text.left(MainModule::kLongestSearchText);
}

GoodSearchQuery DefaultListQuery(bool byStock, const QString& limitClause) {
  return {FromWhere(byStock) + kByName + limitClause, {}};
}

GoodSearchQuery SearchQuery(db::Connection& connection, GoodSearchKind kind, GoodSearchMatch match, const QString& text,
                            bool byStock, const QString& limitClause) {
  GoodSearchQuery query;
  query.sql = FromWhere(byStock);
  const bool anywhere = match == GoodSearchMatch::Anywhere;
  const QString pattern = QString(anywhere ? QStringLiteral("%") : QString()) + EscapeLike(text) + QStringLiteral("%");
  GoodCondition condition;
  QString order = kByName;
  switch (kind) {
    case GoodSearchKind::Barcode:
      if (anywhere) {
        condition = {Like(QStringLiteral("Goods.EAN_Code")), {pattern}};
        order = QStringLiteral(" ORDER BY length(COALESCE(Goods.EAN_Code, '')), Goods.EAN_Code");
      } else {
        condition = BarcodeBeginsWith(connection, text);
      }
      break;
    case GoodSearchKind::SpecCode:
      condition = {Like(QStringLiteral("Goods.Spec_Code")), {pattern}};
      if (anywhere)
        order = QStringLiteral(" ORDER BY length(COALESCE(Goods.Spec_Code, '')), Goods.Spec_Code, Goods.EAN_Code");
      break;
    case GoodSearchKind::Name:
      condition = anywhere ? NameHasWords(connection, text) : NameBeginsWith(connection, text);
      break;
    case GoodSearchKind::Other:
      break;
  }
  if (!condition.sql.isEmpty()) query.sql += QStringLiteral(" AND ") + condition.sql;
  query.params = condition.params;
  query.sql += order + limitClause;
  return query;
}

}  // namespace goods

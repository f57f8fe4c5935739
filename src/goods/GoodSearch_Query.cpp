#include "goods/GoodSearch_Query.h"

#include <QStringList>

#include "core/TextRoutines.h"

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
const QString kByName = QStringLiteral(" ORDER BY COALESCE(Goods.Name, ''), Goods.EAN_Code");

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

}  // namespace

namespace {

QString LikeFoldedPattern(const QString& folded) {
  return folded + QStringLiteral(" LIKE ") + FoldLetters(QStringLiteral("lower(CAST(? AS VARCHAR))")) +
         QStringLiteral(" ESCAPE '!'");
}

}  // namespace

QString Like(const QString& column) {
  return LikeFoldedPattern(FoldLetters(QStringLiteral("lower(COALESCE(%1, ''))").arg(column)));
}

// Goods.NameSearch holds the name folded as FoldLetters folds it (kept by triggers).
QString LikeGoodName() { return LikeFoldedPattern(QStringLiteral("COALESCE(Goods.NameSearch, '')")); }

GoodSearchKind SearchKindOf(const QString& entryText) {
  if (entryText.compare(QStringLiteral("بارکد"), Qt::CaseInsensitive) == 0) return GoodSearchKind::Barcode;
  if (entryText.compare(QStringLiteral("كد معادل"), Qt::CaseInsensitive) == 0) return GoodSearchKind::SpecCode;
  if (entryText.compare(QStringLiteral("نام"), Qt::CaseInsensitive) == 0) return GoodSearchKind::Name;
  return GoodSearchKind::Other;
}

QString CleanSearchText(const QString& typed) {
  QString text = MainModule::TrimBlanks(typed);
  text.remove(u'\'');
  return text;
}

GoodSearchQuery DefaultListQuery(bool byStock, const QString& limitClause) {
  return {FromWhere(byStock) + kByName + limitClause, {}};
}

GoodSearchQuery SearchQuery(GoodSearchKind kind, GoodSearchMatch match, const QString& text, bool byStock,
                            const QString& limitClause) {
  GoodSearchQuery query;
  query.sql = FromWhere(byStock);
  const QString escaped = EscapeLike(text);
  const bool anywhere = match == GoodSearchMatch::Anywhere;
  const QString pattern = anywhere ? QStringLiteral("%") + escaped + QStringLiteral("%") : escaped + QStringLiteral("%");
  QString order = kByName;
  switch (kind) {
    case GoodSearchKind::Barcode:
      query.sql += QStringLiteral(" AND ") + Like(QStringLiteral("Goods.EAN_Code"));
      query.params << pattern;
      if (anywhere) order = QStringLiteral(" ORDER BY length(COALESCE(Goods.EAN_Code, '')), Goods.EAN_Code");
      break;
    case GoodSearchKind::SpecCode:
      query.sql += QStringLiteral(" AND ") + Like(QStringLiteral("Goods.Spec_Code"));
      query.params << pattern;
      if (anywhere)
        order = QStringLiteral(" ORDER BY length(COALESCE(Goods.Spec_Code, '')), Goods.Spec_Code, Goods.EAN_Code");
      break;
    case GoodSearchKind::Name:
      if (anywhere) {
        // Every word must occur; an empty word (two blanks in a row) matches every name.
        for (const QString& word : text.split(u' ')) {
          query.sql += QStringLiteral(" AND ") + LikeGoodName();
          query.params << QStringLiteral("%") + EscapeLike(word) + QStringLiteral("%");
        }
      } else {
        query.sql += QStringLiteral(" AND ") + LikeGoodName();
        query.params << pattern;
      }
      break;
    case GoodSearchKind::Other:
      break;
  }
  query.sql += order + limitClause;
  return query;
}

}  // namespace goods

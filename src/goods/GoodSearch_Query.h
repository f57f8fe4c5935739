#pragma once

// The statements of the goods search dialog, built apart from the window so the
// kinds and matching options can be read in one place. Typed text only ever travels
// as parameters.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "database/Recordset.h"

namespace db {
class Connection;
}

namespace goods {

enum class GoodSearchKind { Barcode, SpecCode, Name, Other };
enum class GoodSearchMatch { Anywhere, FromStart };

struct GoodSearchQuery {
  QString sql;
  QVariantList params;
};

// The text as a LIKE pattern matches it literally: "%", "_" and "!" are escaped with "!".
QString EscapeLike(const QString& text);

// "column LIKE ?" ignoring letter case and the Persian and Arabic forms of yeh and kaf
// on both backends; the parameter is a pattern escaped with EscapeLike.
QString Like(const QString& column);
// The same comparison of the good's name, on its stored folded form.
QString LikeGoodName();

inline constexpr int kManyNameHolders = 5000;

// A condition on Goods, joined to a statement with AND, and its parameters.
struct GoodCondition {
  QString sql;
  QVariantList params;
};

// The goods searches by name and barcode, one form for every window that has them.
// They compare as Like does and are served by the indexes of the connection's backend
// (a trigram index over the folded name, an index over the folded barcode); with
// indexed false the same condition reads every good, which is how the indexes are held
// to the same rows. Building a name condition on SQLite may ask the connection how
// many names hold the words.
//
// The words a name search looks for: text split at blanks, empty pieces and repeats
// left out, at most kNameSearchWords (the first ones). A good's name holds at most 50
// characters (the goods window's name box), so at most 25 words; more would only add
// a condition each to the statement (SQLite refuses a statement a thousand deep).
inline constexpr int kNameSearchWords = 25;
QStringList NameWords(const QString& text);

// Every word of NameWords(text) occurs in the name; a text without a word matches
// every name. On SQLite a word that kManyNameHolders names or more hold is not
// looked up in the word index: the names are read in order until the list is full.
GoodCondition NameHasWords(db::Connection& connection, const QString& text, bool indexed = true);
// The name begins with the whole text, blanks included.
GoodCondition NameBeginsWith(db::Connection& connection, const QString& text, bool indexed = true);
// The barcode begins with the text.
GoodCondition BarcodeBeginsWith(db::Connection& connection, const QString& text, bool indexed = true);

// Runs a goods search. PostgreSQL plans it for the values typed each time: a plan
// kept for any value cannot tell a word most names hold (read the goods in name
// order) from a rare one (ask the trigram index), and the wrong one reads the index
// of the whole catalogue.
db::RecordsetPtr RunSearch(db::Connection& connection, const QString& sql, const QVariantList& params);

// The kind of a kind-list entry: "بارکد", "كد معادل" or "نام", letter case ignored.
GoodSearchKind SearchKindOf(const QString& entryText);

// The typed text as it is searched: as the outside-text rule leaves it
// (MainModule::CleanOutsideText), blanks trimmed at both ends, every single quote
// removed, at most MainModule::kLongestSearchText characters.
QString CleanSearchText(const QString& typed);

// The first active goods by name (with positive stock when byStock), capped by limitClause.
GoodSearchQuery DefaultListQuery(bool byStock, const QString& limitClause);

// The goods matching text (already cleaned, not empty) by kind and option.
GoodSearchQuery SearchQuery(db::Connection& connection, GoodSearchKind kind, GoodSearchMatch match, const QString& text,
                            bool byStock, const QString& limitClause);

}  // namespace goods

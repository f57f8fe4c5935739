#pragma once

#include <QString>
#include <cmath>

namespace db {

// Money columns are NUMERIC(19,4) on PostgreSQL and NUMERIC on SQLite (a double past
// 2^53): both hold a whole or 4-decimal amount exactly only below 10^15.
constexpr double kAmountLimit = 1e15;

// An amount both backends store as it is: finite and of less than 16 integer digits.
inline bool IsStorableAmount(double value) { return std::isfinite(value) && std::fabs(value) < kAmountLimit; }

// Quantity columns (document lines, Stock) are doubles on both backends, and Stock adds
// the movements up. A double keeps 15 significant digits: a quantity of less than 10
// integer digits with a scale's three decimals uses 12 of them, so a good's stock stays
// exact to the gram until it reaches a thousand times the largest quantity.
constexpr double kQuantityLimit = 1e9;

// A quantity both backends store, and Stock sums, as it is: finite and of less than
// 10 integer digits.
inline bool IsStorableQuantity(double value) { return std::isfinite(value) && std::fabs(value) < kQuantityLimit; }

// A text for a column where the empty text has a meaning of its own: a null QString is
// bound as NULL, this one as the empty text.
inline QString StoredText(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Text columns are unbounded on both backends, but PostgreSQL refuses a btree index
// entry of more than 2704 bytes (a third of a page, its header included) where the
// value does not compress, and a good's name and barcode share one entry (the lists
// in name order). A UTF-16 unit takes at most 3 bytes in UTF-8, so two texts of this
// many units and the entry's header stay below it.
constexpr qsizetype kIndexedTextLimit = 400;

// A text an indexed column stores on both backends.
inline bool IsStorableIndexedText(const QString& text) { return text.size() <= kIndexedTextLimit; }

}  // namespace db

#pragma once

#include <QString>
#include <cmath>

namespace db {

// Money columns are NUMERIC(19,4) on PostgreSQL and NUMERIC on SQLite (a double past
// 2^53): both hold a whole or 4-decimal amount exactly only below 10^15.
constexpr double kAmountLimit = 1e15;

// An amount both backends store as it is: finite and of less than 16 integer digits.
inline bool IsStorableAmount(double value) { return std::isfinite(value) && std::fabs(value) < kAmountLimit; }

// A text for a column where the empty text has a meaning of its own: a null QString is
// bound as NULL, this one as the empty text.
inline QString StoredText(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

}  // namespace db

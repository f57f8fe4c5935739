#pragma once

// Amounts in Persian words, as receipts and printed invoices carry their totals.

#include <QString>

namespace mduConvert {

// The amount in words: groups of three digits with their scale words (" هزار",
// " ميليون", " ميليارد", " تريليون"), joined by " و "; 1000 is "يك هزار". 0 is "صفر";
// from 10^15 on, and for NaN, "بسيار بزرگ". A fraction is rounded to the
// nearest whole amount, a half away from zero; a negative amount is "منفي " and the
// words of its size.
QString NumberToWords(double amount);

// 0 to 999 in words ("" for 0): "نهصد و نود و نه". Outside that range raises invalid
// procedure call or argument (5).
QString ThreeDigitsToWords(qint16 n);

}  // namespace mduConvert

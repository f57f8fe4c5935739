#pragma once

// Small text routines of the input boxes: padding, the cleaners applied before a
// text is read as a number or used in a statement, the light checks of typed times
// and dates, the amount-box formatting, a blocking wait and a file test.

#include <QString>

class QLineEdit;

namespace MainModule {

// "0" characters put in front until the text is width characters long; a text
// already that long or longer comes back unchanged.
QString PadZeros(const QString& text, qint16 width);

// The text without its leading and trailing blanks (U+0020 only; tabs and line feeds stay).
QString TrimBlanks(const QString& text);

// Text from outside (a device, a paste, a file) as the program takes it: without C0
// control characters (U+0000-U+001F, line ends and tabs included), DEL (U+007F), the
// replacement character U+FFFD (what bytes that were no valid text became), the
// noncharacters U+FFFE and U+FFFF (which the two backends would not store alike) and
// surrogates that are not half of a pair. Device readers apply it to each piece they
// split at their own separators; the key filter to every box it serves; the exchange
// files to each text of a row; the transfer file refuses a line it would change.
QString CleanOutsideText(const QString& text);
// True when CleanOutsideText leaves the text as it is.
bool IsCleanOutsideText(const QString& text);

// The most characters (UTF-16 units) of a search text that a search looks for; the
// rest of a longer text is left out, so the list holds every good or party the whole
// text finds, and perhaps more. Longer than any name or code the windows take (a
// good's name 50, a barcode 30), and far below what SQLite takes as a LIKE pattern
// (50,000 bytes; these are at most 1,200).
inline constexpr qsizetype kLongestSearchText = 400;

// The text without any ",", "/", "." or "'" respectively.
QString RemoveCommas(const QString& text);
QString RemoveSlashes(const QString& text);  // 1402/01/05 -> 14020105
QString RemoveDots(const QString& text);
QString RemoveQuotes(const QString& text);

// Sleeps seconds x 1000 ms on the calling thread; no events are handled meanwhile.
// A negative count does not wait.
void WaitSeconds(qint32 seconds);

// Hours are the numeric prefix of the first two characters, minutes of the last two;
// valid when hours <= 24 and minutes <= 60. Nothing else is checked.
bool IsValidTime(const QString& timeText);

// A masked date box "____/__/__": valid when no "_" is left, the year (characters 1-4)
// lies in the calendar's year table (1280 to 1579), the month (characters 6-7) is at
// most 12 and the day (the last two characters) at most 31. Each part is read by its
// numeric prefix, so month 0 and day 0 pass; month lengths are not checked here.
bool IsValidDateText(const QString& dateText);

// Reformats an amount box with thousands separators:
//  - trimmed text empty: returns "0", the box is left as it is;
//  - the text's numeric prefix is 0: returns the text, the box is left as it is;
//  - else the box takes the number with "," between thousands, with the decimals of
//    the setting QtySetting/Decimal when the text holds a "." and none otherwise,
//    rounded half away from zero, no leading zero before the point (.50), a plain
//    minus for negatives; the caret goes after the last character; returns the text.
QString FormatNumberBox(QLineEdit* box);

// The number formatted as FormatNumberBox writes it, with the given decimals.
QString GroupThousands(double value, int decimals);
// The same with the decimals the number has (of fifteen significant digits), as the
// goods windows show a stock: 12.5 stays 12.5 whatever the quantity setting.
QString GroupThousandsKeepingDecimals(double value);

// True when a file or a folder matches the path; "*" and "?" in its last part match
// any entry of the folder (letter case ignored there). An empty path matches nothing.
bool FileExists(const QString& path);

}  // namespace MainModule

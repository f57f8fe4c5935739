#pragma once

// The day's takings of this station, shown for a moment by the cash-desk windows
// (Ctrl+T): today's sales less today's sales returns of the station.

#include <QString>

class QLabel;
class QWidget;

namespace DailyTakings {

// Where the takings are read: the sale headers or the internal sale headers.
enum class Headers { Sale, Internal };

struct Takings {
  double total = 0;     // DocSum of the sales less that of the returns
  double received = 0;  // ReceivedPrice of the sales less that of the returns
};

// Today's takings of gStationID (TransType 2 less TransType 3), on the shared connection,
// which the caller holds open. Throws platform::RuntimeError on a database error.
Takings OfToday(Headers headers);

// A difference as the labels show it: "##,###", or "##,###.###" when its plain text
// holds a "."; 0 shows no digits.
QString Shown(double value);

// Opens the shared connection (the connection box when it fails: nothing is shown),
// reads the takings and shows "caption + amount" in the two labels for three seconds;
// the window stays responsive meanwhile (its timer tmDailyTakings hides them). Database
// errors are thrown after the connection is closed.
void Show(QWidget* window, Headers headers, QLabel* totalLabel, const QString& totalCaption, QLabel* receivedLabel,
          const QString& receivedCaption);

// How long the labels stay shown, in milliseconds.
inline constexpr int kShownMs = 3000;

}  // namespace DailyTakings

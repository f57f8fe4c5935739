/*
 * Sums today's sales and returns of the station and shows the differences in two labels that are
 * hidden again by a timer. Show opens the connection, lets OfToday read the sums, and fills the
 * labels only after the connection is closed. OfToday uses the shared connection as it finds it.
 */
#include "core/DailyTakings.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/ConnectionScope.h"
#include "core/SharedState.h"
#include "database/Connection.h"
#include "platform/Grid.h"

namespace DailyTakings {

Takings OfToday(Headers headers) {
  const QString table = headers == Headers::Sale ? QStringLiteral("Whs_QTYDocH") : QStringLiteral("Whs_QTYDocHInternal");
  Takings sums[2];
  // Round 0 reads the sales (TransType 2), round 1 the returns (TransType 3). A header without a
  // StationID counts for station 0.
  for (int i = 0; i < 2; ++i) {
    const db::RecordsetPtr rows = MainModule::gConnection->Execute(
        QStringLiteral("SELECT COALESCE(SUM(COALESCE(DocSum, 0)), 0) AS S, COALESCE(SUM(COALESCE(ReceivedPrice, 0)), 0) AS R "
                       "FROM %1 WHERE DocDate = ? AND COALESCE(StationID, 0) = ? AND TransType = ?")
            .arg(table),
        {MainModule::gToday, MainModule::gStationID, i == 0 ? 2 : 3});
    if (!rows->Eof()) {
      sums[i].total = rows->Double(QStringLiteral("S"));
      sums[i].received = rows->Double(QStringLiteral("R"));
    }
  }
  // Sales of 500 with 300 received and returns of 120 with 100 received give 380 and 200.
  return {sums[0].total - sums[1].total, sums[0].received - sums[1].received};
}

QString Shown(double value) {
  const QString plain = platform::Grid::ValueText(value);
  return platform::Grid::FormatText(plain, plain.contains(u'.') ? QStringLiteral("##,###.###") : QStringLiteral("##,###"));
}

void Show(QWidget* window, Headers headers, QLabel* totalLabel, const QString& totalCaption, QLabel* receivedLabel,
          const QString& receivedCaption) {
  Takings takings;
  // No error handler is passed, so a database error leaves Show here, before the labels are
  // touched.
  if (!MainModule::RunOnConnection([&] { takings = OfToday(headers); })) return;
  totalLabel->setText(totalCaption + Shown(takings.total));
  receivedLabel->setText(receivedCaption + Shown(takings.received));
  totalLabel->show();
  receivedLabel->show();
  window->repaint();
  // One timer per window: pressed again, the labels stay their full time.
  auto* timer = window->findChild<QTimer*>(QStringLiteral("tmDailyTakings"), Qt::FindDirectChildrenOnly);
  if (!timer) {
    timer = new QTimer(window);
    timer->setObjectName(QStringLiteral("tmDailyTakings"));
    timer->setSingleShot(true);
  }
  // Drops the handler of an earlier press; otherwise each press would add one more to the same
  // timer.
  timer->disconnect();
  // Guarded pointers, as a label can be deleted before the timer fires.
  const QPointer<QLabel> total = totalLabel;
  const QPointer<QLabel> received = receivedLabel;
  QObject::connect(timer, &QTimer::timeout, window, [total, received] {
    if (total) total->hide();
    if (received) received->hide();
  });
  timer->start(kShownMs);
}

}  // namespace DailyTakings

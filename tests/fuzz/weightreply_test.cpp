// Fuzzed replies of the scale weight service, as raw HTTP from a local server: the
// request gives a reply or a failure, and a weight is taken only when it is a finite
// number above zero and not above the bound.

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <cmath>

#include "core/Numeric.h"
#include "fuzz/Fuzz.h"
#include "platform/HttpGet.h"
#include "sale/SaleScale.h"

TEST(Fuzz, WeightServiceReply) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  QByteArray answer;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [&answer, socket] {
        if (!socket->readAll().contains("\r\n\r\n")) return;
        socket->write(answer);
        socket->disconnectFromHost();
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  const QUrl url(QStringLiteral("http://127.0.0.1:%1/ScaleTools/GetWeight").arg(server.serverPort()));
  fuzz::Run("weightreply", 400, [&](const QByteArray& input) {
    answer = input;
    const platform::HttpReply reply = platform::HttpGet(url, 500, {{"Content-Type", "application/x-www-form-urlencoded"}});
    if (!reply.ok) {
      EXPECT_FALSE(reply.error.isEmpty());
      return;
    }
    const QString text = QString::fromUtf8(reply.body).trimmed();
    if (!Numeric::IsStrictNumber(text)) return;
    const double weight = Numeric::StrictNumber(text);
    if (sale::WeightAccepted(weight, 50)) {
      EXPECT_TRUE(std::isfinite(weight) && weight > 0 && weight <= 50) << weight;
    }
  });
}

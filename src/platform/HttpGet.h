#pragma once

// A blocking HTTP GET on the user-interface thread: the request runs in a local event
// loop until the reply is complete, fails or the time-out passes.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace platform {

struct HttpReply {
  bool ok = false;     // a complete reply with a 2xx status
  int status = 0;      // HTTP status, 0 when no reply came
  QByteArray body;
  QString error;       // why ok is false
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

HttpReply HttpGet(const QUrl& url, int timeoutMs, const HttpHeaders& headers = {});

}  // namespace platform

/*
 * Checks the address, sends the request and waits in a nested event loop that ends on whichever
 * comes first, the reply's finished signal or a single-shot timer. The outcome comes back in an
 * HttpReply: ok is set on the last branch alone, and the other paths fill error.
 */
#include "platform/HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace platform {

HttpReply HttpGet(const QUrl& url, int timeoutMs, const HttpHeaders& headers) {
  HttpReply result;
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
    result.error = QStringLiteral("Invalid address: ") + url.toString();
    return result;
  }
  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // Declared after the manager, so the reply is destroyed before it.
  std::unique_ptr<QNetworkReply> reply(manager.get(request));

  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(timeoutMs);
  // Clicks and keys wait until the loop ends, while timers, repaints and network events still run.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

  // A reply that finished just as the timer fired still counts as an answer.
  if (timedOut && !reply->isFinished()) {
    reply->abort();
    result.error = QStringLiteral("The request timed out after %1 ms: %2").arg(timeoutMs).arg(url.toString());
    return result;
  }
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result.body = reply->readAll();
  if (reply->error() != QNetworkReply::NoError) {
    result.error = reply->errorString();
  } else if (result.status < 200 || result.status > 299) {
    result.error = QStringLiteral("The server answered with status %1: %2").arg(result.status).arg(url.toString());
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace platform

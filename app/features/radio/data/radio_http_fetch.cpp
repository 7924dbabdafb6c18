/*
 * Runs one GET as a coroutine with limits on total time, connecting and body size. Timers and the
 * size check don't produce a result themselves: they set a flag in the shared FetchOutcome and
 * abort the reply. The abort leads to the finished handler, which builds the result through
 * answerOf() and wakes the coroutine. A flag must therefore be set before its abort.
 */
#include "app/features/radio/data/radio_http_fetch.h"

#include <QCoroFuture>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

#include <memory>
#include <optional>

namespace torvelina::radio {

namespace {

struct FetchOutcome {
    FetchOutcome() { done.start(); }
    std::optional<Result<RadioHttpAnswer>> result;
    bool timedOut = false;
    bool notConnected = false;
    bool cutShort = false;
    QByteArray body;
    std::chrono::milliseconds connectLimit{0};
    QPromise<void> done;
};

// The flags are tested before the reply's own error, because an abort leaves a general "cancelled"
// error that would hide the reason. A body cut at its limit is a success, so it comes first.
Result<RadioHttpAnswer> answerOf(QNetworkReply& reply, const FetchOutcome& outcome, std::chrono::milliseconds limit) {
    if (outcome.cutShort)
        return RadioHttpAnswer{reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), outcome.body};
    if (outcome.notConnected)
        return Error(QStringLiteral("No connection within %1 s").arg(double(outcome.connectLimit.count()) / 1000.0).toStdString());
    if (outcome.timedOut)
        return Error(QStringLiteral("No whole answer within %1 s").arg(double(limit.count()) / 1000.0).toStdString());
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no response headers came, so the reply's network error is all there is to
    // report.
    if (!status.isValid()) return Error(reply.errorString().toStdString());
    // An error status is an answer; a failure after the headers is not.
    if (reply.error() != QNetworkReply::NoError && reply.error() < QNetworkReply::ContentAccessDenied)
        return Error(reply.errorString().toStdString());
    // Without a body limit the collected part is empty and readAll() supplies everything; with
    // one, it adds only what is still unread.
    return RadioHttpAnswer{status.toInt(), outcome.body + reply.readAll()};
}

}  // namespace

QCoro::Task<Result<RadioHttpAnswer>> radioHttpFetch(QNetworkAccessManager* manager, RadioHttpGet get) {
    if (!manager) co_return Error("The radio's HTTP client is closed");
    QNetworkRequest request(get.url);
    // Redirects are followed, but not from HTTPS down to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    for (const auto& [name, value] : get.headers) request.setRawHeader(name, value);
    const auto outcome = std::make_shared<FetchOutcome>();
    QNetworkReply* reply = manager->get(request);
    // The timers are children of the reply and go away with it, so they can't fire on a deleted
    // reply.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [outcome, reply] {
        outcome->timedOut = true;
        reply->abort();
    });
    if (get.connectLimit) {
        outcome->connectLimit = *get.connectLimit;
        auto* connecting = new QTimer(reply);
        connecting->setSingleShot(true);
        QObject::connect(connecting, &QTimer::timeout, reply, [outcome, reply] {
            outcome->notConnected = true;
            reply->abort();
        });
        // Once the request is sent the connection stands, and only the overall limit still counts.
        QObject::connect(reply, &QNetworkReply::requestSent, connecting, &QTimer::stop);
        connecting->start(*get.connectLimit);
    }
    if (get.bodyLimit) {
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [outcome, reply, most = *get.bodyLimit] {
            if (outcome->cutShort) return;
            outcome->body += reply->read(most - outcome->body.size());
            // A body of exactly the limit isn't cut. With a limit of 10, ten bytes are collected
            // and the reply goes on; an eleventh byte triggers the abort, and the body stays at
            // ten.
            if (outcome->body.size() < most || reply->bytesAvailable() == 0) return;
            outcome->cutShort = true;
            reply->abort();
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [outcome, reply, limit, span = get.limit] {
        limit->stop();
        outcome->result = answerOf(*reply, *outcome, span);
        // Deleted later, not here, because the reply is still emitting this signal and may be
        // inside abort().
        reply->deleteLater();
        outcome->done.finish();
    });
    // Started after the finished handler is connected, so a timeout can't pass unheard. It covers
    // the whole exchange, connecting and redirects included.
    limit->start(get.limit);
    const QFuture<void> finished = outcome->done.future();
    co_await finished;
    if (!outcome->result) co_return Error("The radio's HTTP client is closed");
    co_return std::move(*outcome->result);
}

}  // namespace torvelina::radio

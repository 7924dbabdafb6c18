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
    QPromise<void> done;
};

Result<RadioHttpAnswer> answerOf(QNetworkReply& reply, bool timedOut, std::chrono::milliseconds limit) {
    if (timedOut)
        return Error(QStringLiteral("No whole answer within %1 s").arg(double(limit.count()) / 1000.0).toStdString());
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return Error(reply.errorString().toStdString());
    // An error status is an answer; a failure after the headers is not.
    if (reply.error() != QNetworkReply::NoError && reply.error() < QNetworkReply::ContentAccessDenied)
        return Error(reply.errorString().toStdString());
    return RadioHttpAnswer{status.toInt(), reply.readAll()};
}

}  // namespace

QCoro::Task<Result<RadioHttpAnswer>> radioHttpFetch(QNetworkAccessManager* manager, RadioHttpGet get) {
    if (!manager) co_return Error("The radio's HTTP client is closed");
    QNetworkRequest request(get.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    for (const auto& [name, value] : get.headers) request.setRawHeader(name, value);
    const auto outcome = std::make_shared<FetchOutcome>();
    QNetworkReply* reply = manager->get(request);
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [outcome, reply] {
        outcome->timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [outcome, reply, limit, span = get.limit] {
        limit->stop();
        outcome->result = answerOf(*reply, outcome->timedOut, span);
        reply->deleteLater();
        outcome->done.finish();
    });
    limit->start(get.limit);
    const QFuture<void> finished = outcome->done.future();
    co_await finished;
    if (!outcome->result) co_return Error("The radio's HTTP client is closed");
    co_return std::move(*outcome->result);
}

}  // namespace torvelina::radio

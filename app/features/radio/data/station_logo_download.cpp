/*
 * Turns one GET and its Qt signals into a coroutine result. The reply's handlers and the waiting
 * coroutine share one LogoDownloadRun: the handlers gather the body and watch the time and size
 * limits, and the finished handler alone fills the result and finishes the promise being awaited.
 * A cancelled download also ends through that handler, because abort() leads to finished too.
 */
#include "app/features/radio/data/station_logo_download.h"

#include <QCoroFuture>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

#include <memory>

namespace torvelina::radio {

namespace {

constexpr const char* kLogoAccept =
    "image/avif,image/webp,image/png,image/jpeg,image/gif,image/*,text/html;q=0.8,*/*;q=0.5";

struct LogoDownloadRun {
    LogoDownloadRun() { done.start(); }
    QByteArray body;
    bool failed = false;  // too large or out of time
    std::optional<StationLogoDownload> result;
    QPromise<void> done;
};

}  // namespace

QCoro::Task<std::optional<StationLogoDownload>> downloadStationLogoPart(QNetworkAccessManager* manager,
                                                                       StationLogoFetch fetch) {
    if (!manager) co_return std::nullopt;
    QNetworkRequest request(fetch.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setRawHeader("User-Agent", fetch.userAgent);
    request.setRawHeader("Accept", kLogoAccept);
    const auto run = std::make_shared<LogoDownloadRun>();
    QNetworkReply* reply = manager->get(request);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    // The flag is set before abort(), which can emit finished before it returns; that handler must
    // already see the run as failed. The early return keeps a second limit from aborting again.
    const auto fail = [run, reply] {
        if (run->failed) return;
        run->failed = true;
        reply->abort();
    };
    QObject::connect(timer, &QTimer::timeout, reply, fail);
    // An answer that announces no length passes here and is held to the limit by the count in
    // readyRead.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, fail, limit = fetch.byteLimit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit) fail();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [run, reply, fail, limit = fetch.byteLimit] {
        if (run->failed) return;
        run->body += reply->readAll();
        if (run->body.size() > limit) fail();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [run, reply, timer, limit = fetch.byteLimit] {
        timer->stop();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!run->failed && reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299) {
            // Picks up bytes not yet read, so the size is tested once more; a body of exactly the
            // limit is kept.
            run->body += reply->readAll();
            if (run->body.size() <= limit)
                run->result = StationLogoDownload{run->body,
                                                  QString::fromLatin1(reply->rawHeader("Content-Type"))};
        }
        // Deletion is deferred because the reply is still emitting this signal; the timer is its
        // child and goes with it.
        reply->deleteLater();
        run->done.finish();
    });
    timer->start(fetch.timeLimit);
    const QFuture<void> finished = run->done.future();
    co_await finished;
    co_return std::move(run->result);
}

}  // namespace torvelina::radio

/*
 * Measures a radio stream over HTTP in two ways: how soon the first body bytes arrive, and how
 * steadily data flows during a listening window. Both probes send a GET through one shared client,
 * then let the reply's signals and the timers parented to it race to settle a single wait, whose
 * future wakes the coroutine to return a sample or an error. Cancelling the token or disposing the
 * probe closes the client, which aborts its open replies and so ends the waits through their
 * finished signal. A closed client sends nothing more.
 */
#include "app/features/radio/data/http_radio_station_probe.h"

#include "app/features/radio/data/radio_quality_tally.h"
#include "app/features/radio/domain/radio_relay.h"
#include "app/features/radio/domain/radio_url_text.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace torvelina::radio {

namespace {

// One value for the whole process, built on first use; a change shows only in requests made after
// it.
QByteArray& productSite() {
    static QByteArray site;
    return site;
}

bool isSuccessStatus(int status) { return status >= 200 && status <= 299; }

// Empty until a status line has arrived, which is how a connection lost before any answer is told
// from one lost later.
std::optional<int> statusOfReply(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return std::nullopt;
    return status.toInt();
}

Error httpStatusError(int status, const QString& streamUrl) {
    // The address is filled in last: a percent escape in it, such as %20, could otherwise be taken
    // for a place marker by the next arg().
    return radioProbeError(RadioProbeFailure::httpStatus, QStringLiteral("HTTP %1 — %2").arg(status).arg(radioUrlForText(streamUrl)));
}

// Integer division, so 7000 ms reads "7" and 3500 ms would read "3".
QString wholeSeconds(std::chrono::milliseconds limit) { return QString::number(limit.count() / 1000); }

Error cancelledError() { return radioProbeError(RadioProbeFailure::cancelled, QStringLiteral("обход остановлен")); }

Error endedEmptyError() { return radioProbeError(RadioProbeFailure::other, QStringLiteral("Поток закончился без данных")); }

// The owner is the reply, so the timers die with it. Qt's default coarse timers may be off by 5 %,
// 150 ms on a 3000 ms limit, hence the precise type.
QTimer* probeTimer(QObject* owner, bool singleShot) {
    auto* timer = new QTimer(owner);
    timer->setSingleShot(singleShot);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

// One probe's wait: settled once, by whichever of the reply and the timers comes first.
struct ProbeWait {
    ProbeWait() { done.start(); }
    QPromise<void> done;
    bool settled = false;
    std::optional<Error> error;
    // Only the first call counts; an empty failure means success. The flag and the error are
    // stored before the promise finishes, because the woken coroutine reads the error.
    void settle(std::optional<Error> failure = std::nullopt) {
        if (settled) return;
        settled = true;
        error = std::move(failure);
        done.finish();
    }
};

}  // namespace

// The probe's client, shared with the token's callback, which may outlive the probe.
struct HttpRadioStationProbeClient {
    std::unique_ptr<QNetworkAccessManager> manager = std::make_unique<QNetworkAccessManager>();
    // Finished replies delete themselves, which turns their entries here null; open() sweeps those
    // out.
    QList<QPointer<QNetworkReply>> open;
    bool closed = false;

    // The flag goes up before any abort, so a nested call returns at once. The list is moved out
    // first because abort() emits finished, and the handlers run while the loop is still walking
    // it.
    void close() {
        if (closed) return;
        closed = true;
        const auto replies = std::exchange(open, {});
        for (const QPointer<QNetworkReply>& reply : replies)
            if (reply) reply->abort();
        // Replies are children of the manager and may still be inside their own signals, so it is
        // deleted from the event loop. The pointer is null afterwards, which is why open() tests
        // the closed flag before using it.
        manager.release()->deleteLater();
    }
};

// Only the first-byte limit depends on the link; the other limits keep their defaults.
RadioProbeLimits RadioProbeLimits::forLink(bool mobileLink) {
    RadioProbeLimits limits;
    limits.firstByte = HttpRadioStationProbe::firstByteLimitFor(mobileLink);
    return limits;
}

std::chrono::milliseconds HttpRadioStationProbe::firstByteLimitFor(bool mobileLink) {
    return mobileLink ? std::chrono::milliseconds(7000) : std::chrono::milliseconds(3000);
}

void HttpRadioStationProbe::setProductSite(QByteArray site) { productSite() = std::move(site); }

HttpRadioStationProbe::HttpRadioStationProbe(std::shared_ptr<RadioScanCancellationToken> token, bool mobileLink)
    : HttpRadioStationProbe(std::move(token), RadioProbeLimits::forLink(mobileLink)) {}

HttpRadioStationProbe::HttpRadioStationProbe(std::shared_ptr<RadioScanCancellationToken> token, RadioProbeLimits limits)
    : token_(std::move(token)), limits_(limits), client_(std::make_shared<HttpRadioStationProbeClient>()) {
    // A probe made without a token gets a private one, so the methods below need no null check.
    if (!token_) token_ = std::make_shared<RadioScanCancellationToken>();
    // The callback captures the client weakly and never the probe, so a token that lives longer
    // neither keeps the client alive nor reaches a destroyed probe.
    token_->onCancel([client = std::weak_ptr<HttpRadioStationProbeClient>(client_)] {
        if (auto open = client.lock()) open->close();
    });
}

HttpRadioStationProbe::~HttpRadioStationProbe() { dispose(); }

void HttpRadioStationProbe::dispose() { client_->close(); }

QNetworkRequest HttpRadioStationProbe::request(const QString& streamUrl, bool firstByte) {
    QNetworkRequest request{QUrl(RadioRelay::current().wrap(streamUrl))};
    // Redirects may go from http to https but not back from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A cached answer would measure the local store instead of the station.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QByteArray agent = kUserAgent;
    if (!productSite().isEmpty()) agent += " (+" + productSite() + ")";
    request.setRawHeader("user-agent", agent);
    request.setRawHeader("accept", "audio/*,*/*;q=0.8");
    // Asks the server not to mix song titles into the sound, which would add to the counted bytes.
    request.setRawHeader("Icy-MetaData", "0");
    // Asks for one byte. A server that honours it answers 206, which counts as success; one that
    // ignores it may send an endless body, so firstByte() aborts after the first chunk.
    if (firstByte) request.setRawHeader("range", "bytes=0-0");
    request.setRawHeader("Connection", "close");
    return request;
}

// Both callers report a null reply as a cancelled probe, including when dispose() closed the
// client.
QNetworkReply* HttpRadioStationProbe::open(const QString& streamUrl, bool firstByte) {
    if (client_->closed || token_->isCancelled()) return nullptr;
    QNetworkReply* reply = client_->manager->get(request(streamUrl, firstByte));
    client_->open.removeIf([](const QPointer<QNetworkReply>& gone) { return gone.isNull(); });
    client_->open.append(reply);
    return reply;
}

Error radioProbeFailureOfReply(QNetworkReply& reply, const QString& streamUrl) {
    // The status is looked at before the network error, because Qt also reports a 404 as an error
    // and the number says more. Refused connections have no status and go on to the switch.
    if (const auto status = statusOfReply(reply); status && !isSuccessStatus(*status))
        return httpStatusError(*status, streamUrl);
    // The error text may quote the request address, so the station's login is cut out: with user
    // info "u:p", "u:p@host" becomes "host".
    QString text = reply.errorString();
    const QString userInfo = QUrl(streamUrl).userInfo();
    if (!userInfo.isEmpty()) text.replace(userInfo + QLatin1Char('@'), QString());
    text = RadioRelay::hiddenKey(text);
    switch (reply.error()) {
        case QNetworkReply::NoError:
            return endedEmptyError();
        case QNetworkReply::ConnectionRefusedError:
            return radioProbeError(RadioProbeFailure::hardRefusal, text);
        case QNetworkReply::RemoteHostClosedError:
            // Closed before any answer: the peer reset the connection.
            if (!statusOfReply(reply)) return radioProbeError(RadioProbeFailure::hardRefusal, text);
            return radioProbeError(RadioProbeFailure::other, text);
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::NetworkSessionFailedError:
            // Under these two codes only the text tells an unreachable network apart. The word is
            // English, so a message in another language ends as a general failure.
            if (text.contains(QLatin1String("unreachable"), Qt::CaseInsensitive))
                return radioProbeError(RadioProbeFailure::hardRefusal, text);
            return radioProbeError(RadioProbeFailure::other, text);
        case QNetworkReply::TimeoutError:
            return radioProbeError(RadioProbeFailure::timedOut, text);
        default:
            return radioProbeError(RadioProbeFailure::other, text);
    }
}

// The clock starts before the request, so the result includes name lookup, connecting, redirects
// and the relay's share.
QCoro::Task<Result<RadioFirstByteProbeSample>> HttpRadioStationProbe::firstByte(RadioStation station) {
    QElapsedTimer watch;
    watch.start();
    const QString url = station.streamUrl;
    QNetworkReply* reply = open(url, true);
    if (!reply) co_return cancelledError();
    const auto wait = std::make_shared<ProbeWait>();
    auto bytes = std::make_shared<std::int64_t>(0);
    QTimer* limit = probeTimer(reply, true);
    QObject::connect(limit, &QTimer::timeout, reply, [wait, reply, seconds = wholeSeconds(limits_.firstByte)] {
        // Settled before the abort: abort() emits finished, whose handler would otherwise record
        // the abort itself as the failure.
        wait->settle(radioProbeError(RadioProbeFailure::timedOut, QStringLiteral("Нет первого байта за ") + seconds +
                                                                      QStringLiteral(" секунд")));
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [wait, reply, bytes, url] {
        if (wait->settled) return;
        // The body of an error answer is a message, not sound, so its bytes must not pass for a
        // first byte.
        if (const auto status = statusOfReply(*reply); status && !isSuccessStatus(*status)) {
            wait->settle(httpStatusError(*status, url));
            reply->abort();
            return;
        }
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty()) return;
        *bytes = chunk.size();
        wait->settle();
        reply->abort();  // one chunk is all the probe wants
    });
    // Runs however the reply ends, own aborts included, and then only cleans up. A reply cut off
    // by cancellation carries a plain network error, so the token is asked first.
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [wait, reply, limit, url, token = token_] {
                         limit->stop();
                         if (!wait->settled)
                             wait->settle(token->isCancelled() ? cancelledError() : radioProbeFailureOfReply(*reply, url));
                         reply->deleteLater();
                     });
    limit->start(limits_.firstByte);
    const QFuture<void> finished = wait->done.future();
    co_await finished;
    const std::int64_t elapsed = watch.elapsed();
    // Cancellation wins even when a byte had already arrived.
    if (token_->isCancelled()) co_return cancelledError();
    if (wait->error) co_return *wait->error;
    // An answer within the first millisecond measures 0 and is reported as 1; anything beyond a
    // minute is reported as 60000.
    co_return RadioFirstByteProbeSample{std::clamp<std::int64_t>(elapsed, 1, 60000), *bytes};
}

namespace {

// The listening of one quality probe: the reply's signals and four timers feed it, and its finish
// runs once on every path.
struct QualityListening {
    QualityListening(const RadioProbeLimits& limits) : tally(limits.gapLimit.count(), limits.window.count()) {}
    RadioQualityTally tally;
    QElapsedTimer listening;
    // Set by the first final status, so the two signals that lead here handle it once.
    bool headers = false;
    bool started = false;
    // True when the server ended the body itself before the window ran out.
    bool streamEnded = false;
    std::int64_t listenedMs = 0;
    ProbeWait wait;
    QList<QTimer*> timers;

    // The results are stored before the wait settles, since the coroutine reads them once woken.
    // The abort comes last: it emits finished, and that handler then finds the wait settled and
    // only schedules deletion.
    void finish(QNetworkReply* reply, std::optional<Error> error, bool ended = false) {
        if (wait.settled) return;
        for (QTimer* timer : timers) timer->stop();
        streamEnded = ended;
        if (started) listenedMs = listening.elapsed();
        wait.settle(std::move(error));
        reply->abort();
    }
};

}  // namespace

// Listens in three stages, each with its own timer: until the status, until the first chunk, then
// through the window.
QCoro::Task<Result<RadioQualityProbeSample>> HttpRadioStationProbe::quality(RadioStation station) {
    QElapsedTimer probeClock;
    probeClock.start();
    const QString url = station.streamUrl;
    QNetworkReply* reply = open(url, false);
    if (!reply) co_return cancelledError();
    const auto state = std::make_shared<QualityListening>(limits_);
    QTimer* headerLimit = probeTimer(reply, true);
    QTimer* firstChunk = probeTimer(reply, true);
    QTimer* window = probeTimer(reply, true);
    QTimer* ticker = probeTimer(reply, false);
    state->timers = {headerLimit, firstChunk, window, ticker};
    const QString seconds = wholeSeconds(limits_.firstByte);
    QObject::connect(headerLimit, &QTimer::timeout, reply, [state, reply, seconds] {
        state->finish(reply, radioProbeError(RadioProbeFailure::timedOut,
                                             QStringLiteral("Нет ответа за ") + seconds + QStringLiteral(" секунд")));
    });
    QObject::connect(firstChunk, &QTimer::timeout, reply, [state, reply] {
        state->finish(reply, radioProbeError(RadioProbeFailure::timedOut, QStringLiteral("Нет первого байта звука")));
    });
    QObject::connect(window, &QTimer::timeout, reply, [state, reply] { state->finish(reply, std::nullopt); });
    // Ticks pass the time on even when no chunk comes, so a silence reaches the tally while it
    // lasts.
    QObject::connect(ticker, &QTimer::timeout, reply, [state] { state->tally.tick(state->listening.elapsed()); });

    // The clock is captured by value; the copy keeps the same starting point.
    const auto onHeaders = [state, reply, url, seconds, firstChunk, headerLimit, probeClock,
                            limit = limits_.firstByte] {
        if (state->headers || state->wait.settled) return;
        const auto status = statusOfReply(*reply);
        // A redirect being followed is not the final answer, so the header limit keeps running. A
        // 304 without Location goes on and fails as a status error.
        if (!status || (*status >= 300 && *status <= 399 && reply->hasRawHeader("Location"))) return;
        state->headers = true;
        headerLimit->stop();
        if (!isSuccessStatus(*status)) {
            state->finish(reply, httpStatusError(*status, url));
            return;
        }
        // Headers and first chunk share one limit: with 3000 ms and headers after 1200 ms, the
        // first chunk gets 1800 ms.
        const std::int64_t remaining = limit.count() - probeClock.elapsed();
        if (remaining <= 0) {
            state->finish(reply, radioProbeError(RadioProbeFailure::timedOut, QStringLiteral("Нет первого байта за ") +
                                                                                  seconds + QStringLiteral(" секунд")));
            return;
        }
        firstChunk->start(std::chrono::milliseconds(remaining));
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, onHeaders);
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [state, reply, onHeaders, firstChunk, window, ticker, token = token_, limits = limits_] {
                         // Body data can be the first sign of the answer, so the status is judged
                         // before any byte is counted.
                         onHeaders();
                         if (state->wait.settled) return;
                         const QByteArray chunk = reply->readAll();
                         if (chunk.isEmpty()) return;
                         if (token->isCancelled()) {
                             state->finish(reply, cancelledError());
                             return;
                         }
                         // Listening time starts at the first chunk, which keeps slow connecting
                         // out of the measured flow.
                         if (!state->started) {
                             state->started = true;
                             firstChunk->stop();
                             state->listening.start();
                             window->start(limits.window);
                             ticker->start(limits.gapTick);
                         }
                         state->tally.chunk(state->listening.elapsed(), chunk.size());
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [state, reply, url, token = token_] {
        if (!state->wait.settled) {
            if (token->isCancelled())
                state->finish(reply, cancelledError());
            else if (reply->error() == QNetworkReply::NoError && state->headers)
                state->finish(reply, std::nullopt, true);
            else
                state->finish(reply, radioProbeFailureOfReply(*reply, url));
        }
        reply->deleteLater();
    });
    headerLimit->start(limits_.firstByte);
    const QFuture<void> finished = state->wait.done.future();
    co_await finished;
    // Whatever error was stored, a cancelled scan reports cancellation, so it does not look like a
    // station's failure.
    if (state->wait.error) co_return token_->isCancelled() ? cancelledError() : *state->wait.error;
    if (token_->isCancelled()) co_return cancelledError();
    // A stream that closed before any data is a failed probe, not a cancelled one: the scan must
    // count it like any other failure.
    if (!state->started) co_return endedEmptyError();
    co_return state->tally.finish(state->listenedMs, state->streamEnded);
}

}  // namespace torvelina::radio

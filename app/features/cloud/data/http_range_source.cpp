#include "app/features/cloud/data/http_range_source.h"

#include "app/core/logging/log.h"
#include "app/core/network/cloud_http_client.h"
#include "app/core/utils/test_time_scale.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>
#include <utility>

namespace torvelina::cloud {

namespace {

// Qt buffers no more of an answer than this ahead of what the read has taken: a server that
// ignores the range cannot push its whole file into memory.
constexpr qint64 kRangeReadBuffer = 64 * 1024;

std::chrono::milliseconds rangeWaitAtTestTime(std::chrono::milliseconds wait) {
    return std::chrono::milliseconds(std::max<qint64>(1, qint64(double(wait.count()) / testTimeScale())));
}

std::optional<std::int64_t> rangeDecimalOf(const QByteArray& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0 ? std::optional<std::int64_t>(value) : std::nullopt;
}

// "bytes a-b/total": where the answered range starts, and the file's total (none for "*").
struct AnsweredRange {
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> total;
};

AnsweredRange answeredRangeOf(const QByteArray& header) {
    AnsweredRange range;
    const qsizetype slash = header.lastIndexOf('/');
    if (slash < 0) return range;
    range.total = rangeDecimalOf(header.mid(slash + 1));
    QByteArray spec = header.left(slash).trimmed();
    if (!spec.toLower().startsWith("bytes ")) return range;
    spec = spec.mid(6).trimmed();
    const qsizetype dash = spec.indexOf('-');
    if (dash > 0) range.start = rangeDecimalOf(spec.left(dash));
    return range;
}

enum class RangeOutcome { pending, complete, discarded, wrongStart, headTimedOut, bodyTimedOut };

struct RangeReading {
    std::int64_t offset = 0;
    std::int64_t wanted = 0;
    QByteArray body;
    int status = 0;
    bool headSeen = false;
    RangeOutcome outcome = RangeOutcome::pending;
};

struct RangeReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply) reply->deleteLater();
    }
};

}  // namespace

HttpRangeSource::HttpRangeSource(QUrl url, std::optional<std::int64_t> knownLength)
    : HttpRangeSource(CloudHttpClient::shared(), std::move(url), knownLength) {}

HttpRangeSource::HttpRangeSource(CloudHttpClient& client, QUrl url, std::optional<std::int64_t> knownLength)
    : client_(client), url_(std::move(url)) {
    if (knownLength && *knownLength >= 1) givenLength_ = knownLength;
}

std::chrono::milliseconds HttpRangeSource::bodyWaitFor(std::int64_t length) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(kTimeout) +
           std::chrono::seconds(std::max<std::int64_t>(0, length) / 100'000);
}

// A shared link often carries its access token in the query or the user part: the log keeps neither.
QString HttpRangeSource::loggedUrl() const {
    return url_.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

std::optional<QByteArray> HttpRangeSource::fromWindow(std::int64_t offset, std::int64_t length) const {
    const std::int64_t windowEnd = windowOffset_ + window_.size();
    if (window_.isEmpty() || offset < windowOffset_ || offset >= windowEnd) return std::nullopt;
    const std::optional<std::int64_t> total = knownLength();
    // Past the window's end only when the window reaches the end of the file.
    if (offset + length > windowEnd && !(total && windowEnd >= *total)) return std::nullopt;
    return window_.mid(offset - windowOffset_, length);
}

QCoro::Task<QByteArray> HttpRangeSource::read(std::int64_t offset, std::int64_t length) {
    if (offset < 0 || length <= 0) co_return QByteArray();
    if (const std::optional<std::int64_t> total = knownLength(); total && offset >= *total) co_return QByteArray();
    if (std::optional<QByteArray> kept = fromWindow(offset, length)) co_return *kept;
    // A small read asks for the window's worth: the next headers a tag reader walks are in it.
    const std::int64_t asked = std::max(length, kReadAheadBytes);
    QCoro::Task<QByteArray> fetching = fetch(offset, asked);
    QByteArray bytes = co_await std::move(fetching);
    if (!bytes.isEmpty()) {
        windowOffset_ = offset;
        window_ = bytes;
    }
    bytes.truncate(length);
    co_return bytes;
}

QCoro::Task<QByteArray> HttpRangeSource::fetch(std::int64_t offset, std::int64_t length) {
    if (requestCount_ >= kMaxRequests) {
        Log::warning(QStringLiteral("HttpRangeSource: слишком много запросов (") + loggedUrl() + QLatin1Char(')'));
        co_return QByteArray();
    }
    // Raised before the request leaves, so overlapping reads keep to the limit too.
    ++requestCount_;
    HttpRequest request;
    request.url = url_;
    request.headers = {{"range", "bytes=" + QByteArray::number(qint64(offset)) + '-' +
                                     QByteArray::number(qint64(offset + length - 1))}};
    std::unique_ptr<QNetworkReply, RangeReplyDeleter> reply(client_.start(request));
    if (!reply) {
        Log::warning(QStringLiteral("HttpRangeSource: only https addresses are read"), loggedUrl());
        co_return QByteArray();
    }
    reply->setReadBufferSize(kRangeReadBuffer);
    QNetworkReply* const raw = reply.get();
    // The handlers may end this frame from inside themselves (an abort finishes the reply at once,
    // which resumes the await below), so they and their state live with the reply, not the frame.
    auto r = std::make_shared<RangeReading>();
    r->offset = offset;
    r->wanted = length;
    auto* headWait = new QTimer(raw);
    auto* bodyWait = new QTimer(raw);
    headWait->setSingleShot(true);
    bodyWait->setSingleShot(true);
    const std::chrono::milliseconds bodyLimit = rangeWaitAtTestTime(bodyWaitFor(length));

    auto onHead = [this, r, raw, headWait, bodyWait, bodyLimit] {
        if (r->headSeen) return;
        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || (status.toInt() >= 300 && status.toInt() < 400)) return;  // a redirect on its way
        r->headSeen = true;
        r->status = status.toInt();
        headWait->stop();
        bodyWait->start(bodyLimit);
        std::optional<std::int64_t> total;
        if (r->status == 206) {
            const AnsweredRange range = answeredRangeOf(raw->rawHeader("content-range"));
            // Bytes from elsewhere in the file would be parsed as if they were the asked ones.
            if (range.start != r->offset) {
                r->outcome = RangeOutcome::wrongStart;
                raw->abort();
                return;
            }
            total = range.total;
        } else if (r->status == 200) {
            total = rangeDecimalOf(raw->rawHeader("content-length"));
            if (r->offset != 0) r->outcome = RangeOutcome::discarded;  // the file's head, not the asked bytes
        } else {
            r->outcome = RangeOutcome::discarded;
        }
        if (!learnedLength_ && total) learnedLength_ = total;
        if (r->outcome == RangeOutcome::discarded) raw->abort();
    };
    auto onBytes = [r, raw, onHead] {
        onHead();
        if (!r->headSeen || r->outcome != RangeOutcome::pending) return;
        const qint64 room = r->wanted - r->body.size();
        if (room > 0) r->body.append(raw->read(room));
        if (r->body.size() >= r->wanted) {
            // Enough: the rest of a whole file that ignores the range is never fetched.
            r->outcome = RangeOutcome::complete;
            raw->abort();
        }
    };
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, onHead);
    QObject::connect(raw, &QNetworkReply::readyRead, raw, onBytes);
    QObject::connect(headWait, &QTimer::timeout, raw, [r, raw] {
        if (r->headSeen) return;
        r->outcome = RangeOutcome::headTimedOut;
        raw->abort();
    });
    QObject::connect(bodyWait, &QTimer::timeout, raw, [r, raw] {
        if (r->outcome != RangeOutcome::pending) return;
        r->outcome = RangeOutcome::bodyTimedOut;
        raw->abort();
    });
    headWait->start(rangeWaitAtTestTime(kTimeout));
    auto finishing = qCoro(raw).waitForFinished();
    co_await std::move(finishing);
    headWait->stop();
    bodyWait->stop();
    if (r->outcome == RangeOutcome::pending) onBytes();

    const QString where = loggedUrl() + QStringLiteral(" bytes ") + QString::number(offset) + QStringLiteral("+") +
                          QString::number(length);
    switch (r->outcome) {
    case RangeOutcome::complete:
    case RangeOutcome::bodyTimedOut:  // a slow body gives what arrived in time
        co_return std::move(r->body);
    case RangeOutcome::pending:
        // The answer ended by itself: short only at the end of the file. A transfer that broke is
        // no shorter answer but a failed read.
        if (r->headSeen && raw->error() == QNetworkReply::NoError) co_return std::move(r->body);
        Log::warning(QStringLiteral("HttpRangeSource: range read failed"), where + QStringLiteral(": ") + raw->errorString());
        co_return QByteArray();
    case RangeOutcome::discarded:
        if (r->status != 200 && r->status != 416)
            Log::warning(QStringLiteral("HttpRangeSource: range read refused"), where + QStringLiteral(" status ") +
                                                                                   QString::number(r->status));
        co_return QByteArray();
    case RangeOutcome::wrongStart:
        Log::warning(QStringLiteral("HttpRangeSource: the answered range does not start at the asked offset"),
                     where + QStringLiteral(": ") + QString::fromLatin1(raw->rawHeader("content-range")));
        co_return QByteArray();
    case RangeOutcome::headTimedOut:
        Log::warning(QStringLiteral("HttpRangeSource: no answer within 15 s"), where);
        co_return QByteArray();
    }
    co_return QByteArray();
}

}  // namespace torvelina::cloud

#include "app/features/cloud/data/http_range_source.h"

#include "app/core/logging/log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <qcoro/qcorosignal.h>

#include <utility>

namespace torvelina::cloud {

namespace {

struct LaterDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply) reply->deleteLater();
    }
};

// What arrives of a reply, up to `wanted` bytes: a server that ignores the range sends the whole
// file, of which only the head is kept before the transfer is dropped.
QCoro::Task<QByteArray> receive(QNetworkReply* reply, std::int64_t wanted) {
    auto body = std::make_shared<QByteArray>();
    auto take = [reply, body, wanted] {
        const qint64 room = wanted - body->size();
        if (room > 0) body->append(reply->read(room));
        if (body->size() >= wanted && reply->isRunning()) reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    if (reply->isRunning()) co_await qCoro(reply, &QNetworkReply::finished);
    take();
    co_return std::move(*body);
}

}  // namespace

// A shared link often carries its access token in the query or the user part: the log keeps neither.
QString HttpRangeSource::loggedUrl() const {
    return url_.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

HttpRangeSource::HttpRangeSource(std::shared_ptr<QNetworkAccessManager> network, QUrl url,
                                 std::optional<std::int64_t> knownLength)
    : network_(std::move(network)), url_(std::move(url)), knownLength_(knownLength) {}

QCoro::Task<QByteArray> HttpRangeSource::read(std::int64_t offset, std::int64_t length) {
    if (length <= 0 || offset < 0 || (knownLength_ && offset >= *knownLength_)) co_return QByteArray();
    if (requests_ >= kMaxRequests) {
        Log::warning(QStringLiteral("HttpRangeSource: more than 32 requests for one file"), loggedUrl());
        co_return QByteArray();
    }
    ++requests_;
    QNetworkRequest request(url_);
    request.setRawHeader("range", "bytes=" + QByteArray::number(qint64(offset)) + '-' +
                                      QByteArray::number(qint64(offset + length - 1)));
    request.setTransferTimeout(int(std::chrono::milliseconds(kRequestTimeout).count()));
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(network_->get(request));
    // Bytes arrive only when the status allows them; a 200 from a later offset would be the file's head.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [raw = reply.get(), offset] {
        const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 206 && !(status == 200 && offset == 0)) raw->abort();
    });
    QByteArray body = co_await receive(reply.get(), length);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool accepted = status == 206 || (status == 200 && offset == 0);
    // Our own abort, once enough has arrived, is no failure; a time-out or a broken transfer is.
    const bool broken = reply->error() != QNetworkReply::NoError && body.size() < length;
    if (!accepted || broken) {
        Log::warning(QStringLiteral("HttpRangeSource: range read failed"),
                     loggedUrl() + QStringLiteral(" status ") + QString::number(status) +
                         QStringLiteral(": ") + reply->errorString());
        co_return QByteArray();
    }
    co_return body;
}

}  // namespace torvelina::cloud

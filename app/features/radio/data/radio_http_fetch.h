#pragma once
// One GET of the radio's own HTTP client, with a limit on the whole answer (headers and body):
// the answer whatever its status, or an error for a network failure, a time-out or a closed client.
// UI thread only.

#include "platform/base/result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace torvelina::radio {

struct RadioHttpAnswer {
    int status = 0;
    QByteArray body;
};

struct RadioHttpGet {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds limit{5000};
    // Past this many body bytes the rest is dropped unread and the answer holds the first ones:
    // an endless body cannot hold the fetch until its time runs out.
    std::optional<qint64> bodyLimit = std::nullopt;
    // When set, the request must be sent (the connection made) within it.
    std::optional<std::chrono::milliseconds> connectLimit = std::nullopt;
};

// `manager` may be null (a closed client): the fetch fails at once.
QCoro::Task<Result<RadioHttpAnswer>> radioHttpFetch(QNetworkAccessManager* manager, RadioHttpGet get);

}  // namespace torvelina::radio

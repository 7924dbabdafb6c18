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
};

// `manager` may be null (a closed client): the fetch fails at once.
QCoro::Task<Result<RadioHttpAnswer>> radioHttpFetch(QNetworkAccessManager* manager, RadioHttpGet get);

}  // namespace torvelina::radio

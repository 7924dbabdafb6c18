#pragma once
// One GET of the logo search: 8 seconds for headers and body together, and a byte limit that an
// announced length is checked against before reading and the body while it arrives (the
// download is cancelled the moment it passes the limit). Anything but a whole 2xx answer within
// both limits is none. UI thread only.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace torvelina::radio {

struct StationLogoDownload {
    QByteArray bytes;
    QString contentType;  // empty when the answer has none
};

struct StationLogoFetch {
    static constexpr std::chrono::milliseconds kTimeLimit{8000};

    QUrl url;
    qint64 byteLimit = 0;
    QByteArray userAgent;
    std::chrono::milliseconds timeLimit = kTimeLimit;
};

// `manager` null (a closed client): none at once.
QCoro::Task<std::optional<StationLogoDownload>> downloadStationLogoPart(QNetworkAccessManager* manager,
                                                                       StationLogoFetch fetch);

}  // namespace torvelina::radio

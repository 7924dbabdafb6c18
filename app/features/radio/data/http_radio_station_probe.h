#pragma once
// The station probe over HTTP: one client per scan, closed by the scan's cancellation or by
// dispose, so every open request ends at once. Requests go through the user's relay when one is
// set, follow at most 3 redirects and keep no connection. Every limit is a timer that aborts the
// request. UI thread only.
//
// The client opens at most 6 connections per host (Qt's own limit for HTTP/1.1), below the
// scan's per-host limits except the personal pass's 8, which is thereby 6 in effect.

#include "app/features/radio/data/radio_station_probe.h"

#include <QByteArray>

#include <memory>

class QNetworkReply;
class QNetworkRequest;

namespace torvelina::radio {

struct HttpRadioStationProbeClient;

class HttpRadioStationProbe final : public RadioStationProbe {
public:
    static constexpr const char* kUserAgent = "TorvelinaAudio/1.0 RadioScan";

    HttpRadioStationProbe(std::shared_ptr<RadioScanCancellationToken> token, bool mobileLink = false);
    HttpRadioStationProbe(std::shared_ptr<RadioScanCancellationToken> token, RadioProbeLimits limits);
    ~HttpRadioStationProbe() override;

    static std::chrono::milliseconds firstByteLimitFor(bool mobileLink);
    // The product's public site, shown in the user agent as " (+site)"; none when empty.
    static void setProductSite(QByteArray site);

    QCoro::Task<Result<RadioFirstByteProbeSample>> firstByte(RadioStation station) override;
    QCoro::Task<Result<RadioQualityProbeSample>> quality(RadioStation station) override;
    void dispose() override;

    // The request for the stream: through the relay, with the probe's headers.
    static QNetworkRequest request(const QString& streamUrl, bool firstByte);

private:
    // Sends the GET; null once the client is closed.
    QNetworkReply* open(const QString& streamUrl, bool firstByte);

    std::shared_ptr<RadioScanCancellationToken> token_;
    RadioProbeLimits limits_;
    std::shared_ptr<HttpRadioStationProbeClient> client_;
};

// The failure of a finished reply that brought no usable body: an error status, a hard refusal,
// another network error, or a body that ended empty.
Error radioProbeFailureOfReply(QNetworkReply& reply, const QString& streamUrl);

}  // namespace torvelina::radio

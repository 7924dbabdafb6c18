#pragma once
// The one HTTP client of every cloud request (listings, range reads, artwork, the update check):
// one network access manager per process, made on first use and never closed. GET only, https
// only, no headers of its own. Its trust is the system's roots plus the carried GlobalSign root R6
// (and, in a test start, the hosts table's extra authority). Each request waits at most its limit
// for the WHOLE answer (the manager's own time-out only notices silence) and stops reading as soon
// as the answer grows past its size limit.

#include "platform/base/result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace torvelina {

struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

struct HttpRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // For the whole answer, headers and body; shortened by the test time scale.
    std::chrono::milliseconds limit = std::chrono::seconds(15);
    // A longer body is not read to its end.
    qint64 maxBytes = 32 * 1024 * 1024;
};

enum class HttpFailure { refused, network, timedOut, tooLarge };

class CloudHttpClient {
public:
    // The failure kind an Error from `get` carries in its code.
    static HttpFailure failureOf(const Error& error);

    // The process's one client, made on first use with the current hosts table's extra authority.
    static CloudHttpClient& shared();
    // A client trusting the system's roots, the carried one and `extraCaPem`; when that trust
    // cannot be built it trusts the platform's defaults alone.
    static std::unique_ptr<CloudHttpClient> create(const QByteArray& extraCaPem = {});

    ~CloudHttpClient();
    CloudHttpClient(const CloudHttpClient&) = delete;
    CloudHttpClient& operator=(const CloudHttpClient&) = delete;

    // The answer whatever its status; an Error (with its HttpFailure in the code) when the address
    // is not https, the request fails, the limit passes or the body grows past `maxBytes`.
    QCoro::Task<Result<HttpAnswer>> get(HttpRequest request);
    // The same GET for a caller that reads the body as it arrives and drops it once it has enough
    // (range reads). Its `limit` and `maxBytes` are the caller's to keep. The caller owns the reply
    // (deleteLater); null, with nothing sent, when the address is not https.
    QNetworkReply* start(const HttpRequest& request);

    bool trustsCarriedRoot() const;

private:
    explicit CloudHttpClient(QByteArray extraCaPem);
    const QSslConfiguration& tls() const;

    std::unique_ptr<QNetworkAccessManager> manager_;
    QByteArray extraCaPem_;
    mutable std::optional<QSslConfiguration> tls_;
    mutable bool carriedRootTrusted_ = false;
};

// The carried root, as PEM.
QByteArray carriedRootCertificatePem();

}  // namespace torvelina

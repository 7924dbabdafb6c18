/*
 * Sends GET requests over one network access manager and turns each outcome into an answer or an
 * Error that carries its kind. `get` builds on `start`, which does the sending, and adds two ways
 * to cut a reply short: a timer for the whole answer and a check of the received bytes. Both raise
 * a flag before they abort, and the flags are read before the reply's own error, because an
 * aborted reply would otherwise pass for a plain network failure. The TLS configuration is built
 * once and reused by later requests.
 */
#include "app/core/network/cloud_http_client.h"

#include "app/core/network/cloud_hosts.h"
#include "app/core/utils/test_time_scale.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace torvelina {

namespace {

// Errors of other origins keep code 0; the kinds are told apart from them by this offset.
constexpr int kHttpCodeBase = 0x48540000;  // "HT"

// QUrl lower-cases the scheme, so an address written with "HTTPS" passes as well.
bool isHttpsAddress(const QUrl& url) { return url.scheme() == QLatin1String("https") && !url.host().isEmpty(); }

Error httpFailure(HttpFailure kind, const QString& text) { return Error(text.toStdString(), kHttpCodeBase + int(kind)); }

}  // namespace

// Undoes the offset `httpFailure` adds: `tooLarge` travels as the base plus 3 and comes back as 3.
// Code 0 from another origin gives a negative number and counts as `network`. The upper bound
// relies on `tooLarge` being the last enumerator.
HttpFailure CloudHttpClient::failureOf(const Error& error) {
    const int kind = error.code - kHttpCodeBase;
    if (kind < 0 || kind > int(HttpFailure::tooLarge)) return HttpFailure::network;
    return HttpFailure(kind);
}

QByteArray carriedRootCertificatePem() {
    QFile file(QStringLiteral(":/certificates/globalsign_root_r6.pem"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CloudHttpClient& CloudHttpClient::shared() {
    // The released pointer is never deleted, so no destructor of the client runs at process exit,
    // when the Qt application object may already be gone.
    static CloudHttpClient* const client = create(CloudHosts::current().extraCaPem).release();
    return *client;
}

std::unique_ptr<CloudHttpClient> CloudHttpClient::create(const QByteArray& extraCaPem) {
    // The constructor is private, so `std::make_unique` could not call it.
    return std::unique_ptr<CloudHttpClient>(new CloudHttpClient(extraCaPem));
}

CloudHttpClient::CloudHttpClient(QByteArray extraCaPem)
    : manager_(std::make_unique<QNetworkAccessManager>()), extraCaPem_(std::move(extraCaPem)) {}

// Fills the mutable members on first use without a lock, so calls must not come from several
// threads at once.
const QSslConfiguration& CloudHttpClient::tls() const {
    // Built on the first request: the TLS back-end and its libraries load only then, not at start.
    if (tls_) return *tls_;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> carried = QSslCertificate::fromData(carriedRootCertificatePem(), QSsl::Pem);
    const QList<QSslCertificate> extra = QSslCertificate::fromData(extraCaPem_, QSsl::Pem);
    // Trust is all or nothing: the carried PEM must hold exactly one certificate, and extra PEM,
    // when given, at least one. Unreadable extra PEM therefore leaves the carried root out too.
    carriedRootTrusted_ =
        carried.size() == 1 && !carried.front().isNull() && (extraCaPem_.isEmpty() || !extra.isEmpty());
    if (carriedRootTrusted_) {
        tls.addCaCertificates(carried);
        tls.addCaCertificates(extra);
    }
    tls_ = std::move(tls);
    return *tls_;
}

// The flag means something only after `tls()` has run, so this call may be the one that builds the
// configuration.
bool CloudHttpClient::trustsCarriedRoot() const {
    (void)tls();
    return carriedRootTrusted_;
}

CloudHttpClient::~CloudHttpClient() = default;

QNetworkReply* CloudHttpClient::start(const HttpRequest& request) {
    if (!isHttpsAddress(request.url)) return nullptr;
    QNetworkRequest asked(request.url);
    asked.setSslConfiguration(tls());
    // This policy follows a redirect from https to https but not one to http, so the check above
    // holds for redirected requests too.
    asked.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& [name, value] : request.headers) asked.setRawHeader(name, value);
    return manager_->get(asked);
}

QCoro::Task<Result<HttpAnswer>> CloudHttpClient::get(HttpRequest request) {
    // Checked here as well as in `start`, whose null result would reach the code below without a
    // reason to report.
    if (!isHttpsAddress(request.url))
        co_return httpFailure(HttpFailure::refused,
                          QStringLiteral("Only https addresses are asked: ") + request.url.toDisplayString());
    QPointer<QNetworkReply> reply = start(request);
    bool timedOut = false;
    bool tooLarge = false;
    const double scale = testTimeScale();
    QTimer limit;
    limit.setSingleShot(true);
    // The flag is set before `abort`, which emits `finished` and can resume the waiting coroutine.
    // The flags live in the coroutine's frame, so the captured references stay valid while it is
    // suspended.
    QObject::connect(&limit, &QTimer::timeout, reply, [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    });
    // With a scale of 10 the default 15 s becomes 1500 ms. The lower bound of 1 keeps a heavily
    // scaled limit from rounding down to 0.
    limit.start(std::chrono::milliseconds(std::max<qint64>(1, qint64(double(request.limit.count()) / scale))));
    const qint64 maxBytes = request.maxBytes;
    // The network thread takes no more than one byte past the limit while the progress that ends
    // the reply waits for this thread: a busy moment here would otherwise let it read on.
    reply->setReadBufferSize(maxBytes + 1);
    // A body of exactly `maxBytes` passes and one more byte ends the reply; testing `tooLarge`
    // keeps a later progress signal from aborting it again.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&tooLarge, reply, maxBytes](qint64 received, qint64) {
        if (received <= maxBytes || tooLarge) return;
        tooLarge = true;
        reply->abort();
    });
    co_await qCoro(reply.data()).waitForFinished();
    limit.stop();
    // Frees the reply on each way out below. It uses `deleteLater` because this code may be
    // running inside one of the reply's own signals.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> done(reply.data(),
                                                                  [](QNetworkReply* r) { r->deleteLater(); });
    if (tooLarge)
        co_return httpFailure(HttpFailure::tooLarge,
                          QStringLiteral("The answer is larger than %1 bytes").arg(maxBytes));
    if (timedOut)
        co_return httpFailure(HttpFailure::timedOut, QStringLiteral("No whole answer within %1 s")
                                                      .arg(double(request.limit.count()) / 1000.0));
    // No status means that no HTTP response arrived, as when the connection fails. With a status,
    // the error's range decides: a 404 is reported as ContentNotFoundError, above the bound, and
    // is returned as an answer, while a connection closed in the middle of the body falls below it
    // and is a failure.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) co_return httpFailure(HttpFailure::network, reply->errorString());
    // An HTTP error status is an answer, told by its number; a failure after the headers is not.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied)
        co_return httpFailure(HttpFailure::network, reply->errorString());
    HttpAnswer answer;
    answer.status = status.toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    co_return answer;
}

}  // namespace torvelina

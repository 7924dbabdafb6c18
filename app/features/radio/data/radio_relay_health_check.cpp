/*
 * Checks a typed relay address with one bounded GET and answers in words for the page. The address
 * is tested before any client is made, so a malformed one costs no network traffic.
 */
#include "app/features/radio/data/radio_relay_health_check.h"

#include "app/features/radio/data/radio_http_fetch.h"
#include "app/features/radio/domain/radio_relay.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <memory>

namespace torvelina::radio {

// Both parameters are taken by value: they live in the coroutine's frame, so they survive the
// co_await even if the caller's own are gone.
QCoro::Task<QString> checkRadioRelayHealth(QString typedBase, RadioRelayHealthLimits limits) {
    const QString failed = QStringLiteral("Не достучались: ");
    const QUrl url(RadioRelay::normalizeBase(typedBase) + QStringLiteral("/health"), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A relative or host-less text can still be a valid QUrl, hence the separate host and scheme
    // tests.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return failed + QStringLiteral("адрес не похож на http:// или https://");
    // A client of its own, closed with the check, so no connection stays open behind it.
    auto client = std::make_unique<QNetworkAccessManager>();
    RadioHttpGet get{url, {}, limits.whole};
    get.bodyLimit = limits.body;
    get.connectLimit = limits.connect;
    const Result<RadioHttpAnswer> answer = co_await radioHttpFetch(client.get(), get);
    if (!answer) co_return failed + RadioRelay::hiddenKey(QString::fromStdString(answer.errorMessage()));
    // Only 200 counts as healthy; another status, such as 204 or 503, is shown as its number. The
    // body is not looked at.
    if (answer.value().status == 200) co_return QStringLiteral("Сервер на связи \u2713");
    co_return QStringLiteral("Сервер ответил ") + QString::number(answer.value().status);
}

}  // namespace torvelina::radio

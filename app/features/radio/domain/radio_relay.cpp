#include "app/features/radio/domain/radio_relay.h"

#include <QRegularExpression>
#include <QUrl>

namespace torvelina::radio {

namespace {

RadioRelay& relayInForce() {
    static RadioRelay relay;
    return relay;
}

// As a URI component: letters, digits and - _ . ! ~ * ' ( ) stay, everything else is
// percent-encoded as UTF-8.
QString relayKeyComponent(const QString& key) {
    return QString::fromLatin1(QUrl::toPercentEncoding(key, QByteArrayLiteral("!*'()")));
}

// As a query component: letters, digits and - . _ ~ stay, a space becomes "+", everything else
// is percent-encoded as UTF-8. Every "%" of the text is itself encoded, so each "%20" left is a space.
QString relayQueryComponent(const QString& url) {
    return QString::fromLatin1(QUrl::toPercentEncoding(url).replace("%20", "+"));
}

}  // namespace

bool RadioRelay::isUsable() const { return enabled && !baseUrl.trimmed().isEmpty() && !key.trimmed().isEmpty(); }

QString RadioRelay::normalizeBase(const QString& text) {
    QString base = text.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}

QString RadioRelay::wrap(const QString& streamUrl) const {
    if (!isUsable()) return streamUrl;
    // Tolerant, as stream addresses are found in the wild: a space in one still reaches the relay.
    const QUrl url(streamUrl);
    if (!url.isValid()) return streamUrl;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return streamUrl;
    if (url.path().toLower().endsWith(QLatin1String(".m3u8"))) return streamUrl;
    return normalizeBase(baseUrl) + QStringLiteral("/r/") + relayKeyComponent(key.trimmed()) +
           QStringLiteral("?u=") + relayQueryComponent(streamUrl);
}

const RadioRelay& RadioRelay::current() { return relayInForce(); }

void RadioRelay::setCurrent(RadioRelay relay) { relayInForce() = std::move(relay); }

QString RadioRelay::hiddenKey(const QString& text) {
    static const QRegularExpression relayed(QStringLiteral("/r/\\S*"));
    QString shown = text;
    return shown.replace(relayed, QStringLiteral("/r/\u2026"));
}

}  // namespace torvelina::radio

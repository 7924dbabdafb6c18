/*
 * Removes the user information from an address, through QUrl where it can be parsed and by plain
 * text search otherwise, and passes the result through RadioRelay::hiddenKey() on every path.
 */
#include "app/features/radio/domain/radio_url_text.h"

#include "app/features/radio/domain/radio_relay.h"

#include <QUrl>

namespace torvelina::radio {

QString radioUrlForText(const QString& url) {
    QUrl parsed(url);
    if (parsed.isValid() && !parsed.userInfo().isEmpty()) {
        parsed.setUserInfo(QString());
        return RadioRelay::hiddenKey(parsed.toString());
    }
    // An address Qt cannot read may still carry a password before an "@".
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    const qsizetype at = url.indexOf(QLatin1Char('@'));
    const qsizetype slash = scheme < 0 ? -1 : url.indexOf(QLatin1Char('/'), scheme + 3);
    if (scheme >= 0 && at > scheme && (slash < 0 || at < slash))
        return RadioRelay::hiddenKey(url.left(scheme + 3) + url.mid(at + 1));
    return RadioRelay::hiddenKey(url);
}

}  // namespace torvelina::radio

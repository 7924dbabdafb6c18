/*
 * Cuts a long queue down to a window around the current item, and recognises HLS addresses by
 * their path and query text without any request.
 */
#include "app/features/playback/domain/utils/queue_window.h"

#include <QUrlQuery>

#include <algorithm>

namespace torvelina::playback {

QString QueueWindow::toString() const { return QStringLiteral("QueueWindow(%1..%2)").arg(start).arg(end); }

QueueWindow queueWindowFor(int index, int length, int limit) {
    if (length < 1) return {0, 0};
    if (length <= limit) return {0, length};
    constexpr int kBefore = 12;
    constexpr int kFromIndex = 33;  // the index itself and 32 after it
    const int current = std::clamp(index, 0, length - 1);
    // Index 50 of 200 gives 38..83, which is 45 items; index 0 gives 0..33. The window is not
    // refilled at either edge, so it is shorter there.
    const int start = std::clamp(current - kBefore, 0, length - 1);
    const int end = std::clamp(current + kFromIndex, start + 1, length);
    return {start, end};
}

bool isHlsAudioStreamUri(const QUrl& uri) {
    const QString path = uri.path().toLower();
    if (path.endsWith(QStringLiteral(".m3u8")) || path.contains(QStringLiteral("/hls/"))) return true;
    const QUrlQuery query(uri);
    // Values are compared decoded, so a playlist address that is percent-encoded inside a
    // parameter is found too.
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        const QString lowerValue = value.toLower();
        if (lowerValue.contains(QStringLiteral(".m3u8"))) return true;
        const QString lowerName = name.toLower();
        if ((lowerName == QStringLiteral("format") || lowerName == QStringLiteral("type")) &&
            lowerValue == QStringLiteral("hls"))
            return true;
    }
    return false;
}

}  // namespace torvelina::playback

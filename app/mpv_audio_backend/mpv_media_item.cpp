/*
 * Turns a media item into the comma-separated option text that goes with its URI when it is
 * loaded: clip bounds in seconds, permitted protocols and HTTP headers. The URI's scheme steers
 * it, choosing which whitelist entries survive and whether stream options are added beside the
 * demuxer's. Values that may hold commas go through quoted, so the final join cannot split them.
 */
#include "app/mpv_audio_backend/mpv_media_item.h"

#include <QUrl>

namespace torvelina::mpv {

namespace {

// libmpv's option-list quoting: %<byte length>%<text> carries commas and '=' unharmed.
QString quoted(const QString& text) { return QStringLiteral("%%1%%2").arg(text.toUtf8().size()).arg(text); }

// Text that fails strict parsing yields an empty scheme and so counts as a local file too.
QString schemeOf(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    const QString scheme = url.isValid() ? url.scheme().toLower() : QString();
    // A bare path or a drive letter is a local file.
    return scheme.size() > 1 ? scheme : QStringLiteral("file");
}

}  // namespace

QStringList protocolWhitelistFor(const QString& uri, const QStringList& whitelist) {
    const QString scheme = schemeOf(uri);
    QStringList allowed;
    if (scheme == QLatin1String("file"))
        allowed = {QStringLiteral("file")};
    else if (scheme == QLatin1String("data"))
        allowed = {QStringLiteral("data")};
    else
        allowed = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("tcp"),
                   QStringLiteral("tls"), QStringLiteral("crypto")};
    // The result follows the whitelist's order and can be empty: {"file", "https", "http",
    // "https"} for an http URI gives {"https", "http"}.
    QStringList result;
    for (const QString& protocol : whitelist)
        if (allowed.contains(protocol) && !result.contains(protocol)) result << protocol;
    return result;
}

// Fixed notation keeps long times free of an exponent: 1,500,000 microseconds give "1.500000".
QString secondsText(Micros time) { return QString::number(static_cast<double>(time.count()) / 1e6, 'f', 6); }

QString loadfileOptionsFor(const MpvMediaItem& item, const QStringList& whitelist) {
    QStringList options;
    if (item.start) options << QStringLiteral("start=") + secondsText(*item.start);
    if (item.end) options << QStringLiteral("end=") + secondsText(*item.end);
    const QString protocols = QStringLiteral("protocol_whitelist=[") +
                              protocolWhitelistFor(item.uri, whitelist).join(QLatin1Char(',')) +
                              QLatin1Char(']');
    options << QStringLiteral("demuxer-lavf-o=") + quoted(protocols);
    if (schemeOf(item.uri) != QLatin1String("file"))
        options << QStringLiteral("stream-lavf-o=") + quoted(protocols);
    if (!item.headers.isEmpty()) {
        QStringList fields;
        // QMap iterates in key order, so equal headers give equal text.
        for (auto it = item.headers.begin(); it != item.headers.end(); ++it)
            fields << it.key() + QStringLiteral(": ") + it.value();
        options << QStringLiteral("http-header-fields=") + quoted(fields.join(QLatin1Char(',')));
    }
    return options.join(QLatin1Char(','));
}

}  // namespace torvelina::mpv

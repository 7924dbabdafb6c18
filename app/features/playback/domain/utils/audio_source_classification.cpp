#include "app/features/playback/domain/utils/audio_source_classification.h"

#include <QRegularExpression>

#include <cmath>

namespace torvelina::playback {

namespace {

QString lastDotPart(const QString& text) { return text.section(QLatin1Char('.'), -1).toLower(); }

QString percentDecoded(const QString& text) {
    const QString decoded = QUrl::fromPercentEncoding(text.toUtf8());
    return decoded.contains(QChar::ReplacementCharacter) ? text : decoded;
}

// A filename parameter in its plain, starred (RFC 5987), percent-encoded or UTF-8-prefixed form.
std::optional<QString> filenameParameter(const QString& query) {
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString key = percentDecoded(pair.section(QLatin1Char('='), 0, 0)).toLower();
        if (key != QLatin1String("filename") && key != QLatin1String("filename*")) continue;
        QString value = percentDecoded(pair.section(QLatin1Char('='), 1));
        if (value.startsWith(QLatin1String("UTF-8''"), Qt::CaseInsensitive)) value = value.mid(7);
        value = percentDecoded(value);
        if (value.contains(QLatin1Char('.'))) return value;
    }
    return std::nullopt;
}

}  // namespace

const QStringList& nativeExtensions() {
    static const QStringList extensions = {
        "wav", "w64", "aiff", "aif", "aifc", "caf", "voc", "flac", "mp3", "aac", "m4a", "m4b",  "m4r",
        "3ga", "mka", "ape",  "wv",  "tta",  "mpc", "tak", "shn",  "dsf", "ogg", "oga", "opus", "wma",
        "asf", "ac3", "eac3", "dts", "thd",  "mlp", "oma", "aa3",  "at3", "amr", "awb"};
    return extensions;
}

QUrl resolveAudioSourceUri(const QString& text) {
    static const QStringList schemes = {"http", "https", "file", "data", "content", "ipod-library"};
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && schemes.contains(url.scheme().toLower())) return url;
    return QUrl::fromLocalFile(text);
}

bool isSupportedNativeDspSource(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    const QUrl uri = resolveAudioSourceUri(text);
    if (uri.scheme().toLower() != QLatin1String("file")) return false;
    return nativeExtensions().contains(lastDotPart(uri.toLocalFile()));
}

QString fileNameFromPath(const QString& pathOrUrl) {
    const qsizetype cut = pathOrUrl.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    const QString beforeQuery = cut < 0 ? pathOrUrl : pathOrUrl.left(cut);
    const QString name = percentDecoded(beforeQuery.section(QLatin1Char('/'), -1));
    if (name.contains(QLatin1Char('.'))) return name;
    const qsizetype queryStart = pathOrUrl.indexOf(QLatin1Char('?'));
    if (queryStart < 0) return name;
    QString query = pathOrUrl.mid(queryStart + 1);
    query = query.section(QLatin1Char('#'), 0, 0);
    return filenameParameter(query).value_or(name);
}

bool isSupportedNativeRemoteFileSource(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return false;
    const QString name = fileNameFromPath(text);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1) return false;
    return nativeExtensions().contains(name.mid(dot + 1).toLower());
}

bool isSupportedNativeLiveSource(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    const QString scheme = resolveAudioSourceUri(text).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool nativeTransportParametersCompatible(double speed, double stereoBalanceDb) {
    if (!std::isfinite(speed) || !std::isfinite(stereoBalanceDb)) return false;
    return std::abs(speed - 1.0) <= 1e-9 && stereoBalanceDb >= -6.0 && stereoBalanceDb <= 6.0;
}

}  // namespace torvelina::playback

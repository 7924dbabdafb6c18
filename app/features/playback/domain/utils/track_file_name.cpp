/*
 * Derives a file name from a path or URL, and from that name a codec label. fileNameFromPath comes
 * first in both label functions, so its treatment of queries and escapes decides which extension
 * they see. Nothing here opens the file; probed facts come in from the caller.
 */
#include "app/features/playback/domain/utils/track_file_name.h"

#include "app/core/utils/strict_utf8.h"

#include <QHash>
#include <QRegularExpression>

namespace torvelina::playback {

namespace {

// "name://" at the start: the text is a URL, whose query and fragment are not part of the name.
bool hasScheme(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // A colon at 0 would leave an empty scheme name. A colon elsewhere in a local name, as in "a:
    // b.mp3", lacks the two slashes and does not count.
    if (colon < 1 || !QStringView(text).sliced(colon).startsWith(u"://")) return false;
    if (!text.at(0).isLetter() || text.at(0).unicode() > 0x7F) return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = text.at(i);
        // isLetterOrNumber also accepts letters outside ASCII, which a scheme cannot hold, so
        // those are refused first.
        if (c.unicode() > 0x7F) return false;
        if (!c.isLetterOrNumber() && c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

// The value 0..15 of a hex digit in either case, or -1 for any other character.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Percent-escapes decoded as UTF-8; the text itself when an escape is malformed (a "%" without
// two hex digits) or the bytes are no UTF-8. Qt's own decoder never refuses, so the check is ours.
QString decodedOrRaw(const QString& text) {
    if (!text.contains(QLatin1Char('%'))) return text;
    QByteArray bytes;
    // One UTF-16 unit makes at most three UTF-8 bytes, so the buffer need not grow.
    bytes.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%')) {
            bytes += QStringView(text).sliced(i, 1).toUtf8();
            continue;
        }
        // Both digits must lie inside the text: "a%2" comes back raw, while "a%20" passes.
        if (i + 2 >= text.size()) return text;
        const int high = hexValue(text.at(i + 1));
        const int low = hexValue(text.at(i + 2));
        if (high < 0 || low < 0) return text;
        // Escapes are gathered as bytes because one character may span several: "%C3%A9" becomes
        // C3 A9, a single letter once decoded.
        bytes += char(high << 4 | low);
        i += 2;
    }
    return decodeStrictUtf8(bytes.constData(), std::size_t(bytes.size())).value_or(text);
}

const QRegularExpression& filenameParameter() {
    // Built once, on the first call. The lazy capture ends at the first separator, plain or as
    // "%3B": "filename*%3DUTF-8%27%27a%20b.flac&x=1" captures "a%20b.flac", which the caller still
    // has to decode.
    static const QRegularExpression pattern(
        QStringLiteral("filename(?:%2A|\\*)?(?:=|%3D)(?:utf-8''|utf-8%27%27)?([^&;]+?)(?:%3B|;|&|$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QHash<QString, QString>& extensionLabels() {
    // Keys are lower-case, so look-ups must be too. "mp4" and "m4b" have no entry and come out as
    // MP4 and M4B unless the facts say ALAC.
    static const QHash<QString, QString> labels{
        {QStringLiteral("flac"), QStringLiteral("FLAC")}, {QStringLiteral("mp3"), QStringLiteral("MP3")},
        {QStringLiteral("wav"), QStringLiteral("WAV")},   {QStringLiteral("m4a"), QStringLiteral("AAC")},
        {QStringLiteral("aac"), QStringLiteral("AAC")},   {QStringLiteral("ogg"), QStringLiteral("OGG")},
        {QStringLiteral("oga"), QStringLiteral("OGG")},   {QStringLiteral("opus"), QStringLiteral("OPUS")},
        {QStringLiteral("wma"), QStringLiteral("WMA")},   {QStringLiteral("aiff"), QStringLiteral("AIFF")},
        {QStringLiteral("aif"), QStringLiteral("AIFF")},  {QStringLiteral("ape"), QStringLiteral("APE")},
        {QStringLiteral("alac"), QStringLiteral("ALAC")}, {QStringLiteral("wv"), QStringLiteral("WavPack")},
        {QStringLiteral("tta"), QStringLiteral("TTA")},   {QStringLiteral("mpc"), QStringLiteral("Musepack")},
        {QStringLiteral("tak"), QStringLiteral("TAK")},   {QStringLiteral("mka"), QStringLiteral("MKA")},
    };
    return labels;
}

}  // namespace

QString fileNameFromPath(const QString& pathOrUrl) {
    // Without a "/" lastIndexOf gives -1, so mid(0) returns the whole text.
    if (!hasScheme(pathOrUrl)) return pathOrUrl.mid(pathOrUrl.lastIndexOf(QLatin1Char('/')) + 1);

    qsizetype cut = -1;
    for (qsizetype i = 0; i < pathOrUrl.size(); ++i) {
        if (pathOrUrl.at(i) == QLatin1Char('?') || pathOrUrl.at(i) == QLatin1Char('#')) {
            cut = i;
            break;
        }
    }
    const QStringView beforeQuery = cut < 0 ? QStringView(pathOrUrl) : QStringView(pathOrUrl).first(cut);
    // The segment is cut out before decoding, so an escaped "/", "?" or "#" stays part of the name
    // instead of splitting it.
    const QString name = decodedOrRaw(beforeQuery.sliced(beforeQuery.lastIndexOf(QLatin1Char('/')) + 1).toString());
    if (name.contains(QLatin1Char('.')) || cut < 0) return name;

    // The raw query is searched and only the capture decoded, so "%26" in a name does not end it.
    // A last segment "get" followed by "?filename=a.flac" gives "a.flac".
    const QRegularExpressionMatch match = filenameParameter().match(QStringView(pathOrUrl).sliced(cut + 1));
    if (!match.hasMatch()) return name;
    const QString named = decodedOrRaw(match.captured(1));
    // A parameter without a "." gives no extension either, so the path's own segment is kept.
    return named.contains(QLatin1Char('.')) ? named : name;
}

std::optional<QString> codecFromExtension(const QString& pathOrUrl) {
    const QString name = fileNameFromPath(pathOrUrl);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name that ends in "." has no extension; a name such as ".flac" counts as one.
    if (dot < 0 || dot == name.size() - 1) return std::nullopt;
    const QString extension = name.sliced(dot + 1).toLower();
    if (const auto hit = extensionLabels().constFind(extension); hit != extensionLabels().constEnd()) return *hit;
    return extension.toUpper();
}

std::optional<QString> codecLabelForTrack(const QString& pathOrUrl, const std::optional<TrackFormatInfo>& facts) {
    const std::optional<QString> probed = facts ? facts->codecLabel() : std::nullopt;
    const QString name = fileNameFromPath(pathOrUrl);
    // An MPEG-4 container holds ALAC as often as AAC: the facts tell which.
    if (probed == QLatin1String("ALAC") &&
        (name.endsWith(QLatin1String(".m4a"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String(".m4b"), Qt::CaseInsensitive)))
        return QStringLiteral("ALAC");
    // The extension wins over differing facts; they are used only when the name has no extension,
    // apart from the ALAC case above.
    if (auto fromName = codecFromExtension(pathOrUrl)) return fromName;
    return probed;
}

}  // namespace torvelina::playback

/*
 * Pulls image addresses out of HTML with regular expressions and tells SVG bodies from others.
 * Both extract functions scan for one kind of tag, read its attributes with htmlTagAttribute and
 * pass the values to keepLogoAddress, which resolves them against the page and drops unusable or
 * repeated ones. Nothing is carried from one call to the next except constant patterns.
 */
#include "app/features/radio/data/station_logo_page_text.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace torvelina::radio {

namespace {

constexpr qsizetype kSvgSniffBytes = 256;

// Undoes four entities, so that a query written as "a=1&amp;b=2" is parsed as "a=1&b=2"; other
// entities stay as they are.
QString decodeLogoEntities(QString text) {
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&#38;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    return text;
}

// One attribute value of a page, as an address: none when it is empty, does not parse, or does
// not lead to an http(s) host. A value that does not parse is only this value's loss.
std::optional<QUrl> logoAddressOf(const QString& value, const QUrl& page) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QUrl reference(decodeLogoEntities(trimmed), QUrl::TolerantMode);
    if (!reference.isValid()) return std::nullopt;
    // A relative value takes scheme and host from the page: "logo.png" on a page under /img/
    // becomes /img/logo.png on the same host. The scheme and host tests must therefore follow this
    // step; they also drop inline "data:" images.
    const QUrl resolved = page.resolved(reference);
    const QString scheme = resolved.scheme().toLower();
    if (!resolved.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        resolved.host().isEmpty())
        return std::nullopt;
    return resolved;
}

// `seen` holds the fully encoded text, so two spellings that encode alike count once, while
// `found` keeps the order of first appearance.
void keepLogoAddress(QList<QUrl>& found, QSet<QString>& seen, const std::optional<QString>& value, const QUrl& page) {
    if (!value) return;
    const std::optional<QUrl> address = logoAddressOf(*value, page);
    if (!address) return;
    const QString text = address->toString(QUrl::FullyEncoded);
    if (seen.contains(text)) return;
    seen.insert(text);
    found.append(*address);
}

}  // namespace

// There is no page to resolve against here, so a relative text such as "logo.png" has no scheme
// and is refused.
std::optional<QUrl> stationLogoWebUri(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString decodeStationLogoPage(const QByteArray& body, const QString& contentType) {
    // The capture stops at a semicolon or white space, and double quotes are removed afterwards:
    // charset="UTF-8" gives utf-8.
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*([^;\\s]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charsetPattern.match(contentType);
    const QString charset = match.hasMatch() ? match.captured(1).remove(QLatin1Char('"')).toLower() : QString();
    if (charset.isEmpty() || charset == QLatin1String("utf-8") || charset == QLatin1String("utf8"))
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}

// The quoted form is sought through the whole tag before the bare one. Group 1 holds a
// double-quoted value and group 2 a single-quoted one; a start of -1 means group 1 took no part,
// which tells that case from an empty double-quoted value, returned as empty text rather than
// none.
std::optional<QString> htmlTagAttribute(const QString& tag, const QString& name) {
    const QString escaped = QRegularExpression::escape(name);
    const QRegularExpression quoted(escaped + QStringLiteral("\\s*=\\s*(?:\"([\\s\\S]*?)\"|'([\\s\\S]*?)')"),
                                    QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = quoted.match(tag); m.hasMatch())
        return m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2);
    const QRegularExpression bare(escaped + QStringLiteral("\\s*=\\s*([^\\s>]+)"),
                                  QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = bare.match(tag); m.hasMatch()) return m.captured(1);
    return std::nullopt;
}

QList<QUrl> extractStationIconUrls(const QString& html, const QUrl& page) {
    static const QRegularExpression linkTag(QStringLiteral("<link\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QList<QUrl> found;
    QSet<QString> seen;
    for (auto it = linkTag.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const std::optional<QString> rel = htmlTagAttribute(tag, QStringLiteral("rel"));
        if (!rel) continue;
        bool icon = false;
        // rel is a list of tokens: "shortcut icon" and "apple-touch-icon" both pass, "stylesheet"
        // does not.
        for (const QString& token : rel->toLower().split(spaces, Qt::SkipEmptyParts))
            icon = icon || token.contains(QLatin1String("icon"));
        if (icon) keepLogoAddress(found, seen, htmlTagAttribute(tag, QStringLiteral("href")), page);
    }
    return found;
}

QList<QUrl> extractVettedStationPreviewUrls(const QString& html, const QUrl& page) {
    static const QRegularExpression metaTag(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QList<QUrl> found;
    QSet<QString> seen;
    for (auto it = metaTag.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        std::optional<QString> kind = htmlTagAttribute(tag, QStringLiteral("property"));
        // The name is consulted only when there is no property at all; a property with some other
        // value rules the tag out below, whatever its name says.
        if (!kind) kind = htmlTagAttribute(tag, QStringLiteral("name"));
        if (!kind) continue;
        const QString lowered = kind->toLower();
        if (lowered != QLatin1String("og:image") && lowered != QLatin1String("twitter:image")) continue;
        keepLogoAddress(found, seen, htmlTagAttribute(tag, QStringLiteral("content")), page);
    }
    return found;
}

bool isSvgPayload(const QByteArray& bytes, const QString& contentType) {
    if (contentType.toLower().contains(QLatin1String("svg"))) return true;
    QByteArray head;
    // The 256 bytes are counted before the high ones are dropped, so a "<svg" starting at offset
    // 252 is still seen whole and one at 253 is not.
    for (const char c : bytes.left(kSvgSniffBytes))
        if (static_cast<unsigned char>(c) < 128) head.append(c);
    return head.toLower().contains("<svg");
}

}  // namespace torvelina::radio

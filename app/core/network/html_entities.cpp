/*
 * Decodes escaped folder-view text in ordered passes over a copy: fixed entities first, then
 * decimal references found by a regular expression, then the ampersand.
 */
#include "app/core/network/html_entities.h"

#include <QRegularExpression>

namespace torvelina {

namespace {

QString referencedCharacter(const QString& digits) {
    bool ok = false;
    const qulonglong code = digits.toULongLong(&ok);
    // digits too many for 64 bits clear ok, so "&#99999999999999999999;" becomes U+FFFD like an
    // invalid code.
    const bool valid = ok && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    const char32_t ch = valid ? char32_t(code) : char32_t(0xFFFD);
    return QString::fromUcs4(&ch, 1);
}

}  // namespace

QString unescapeFolderViewText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    static const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
    QString decoded;
    qsizetype from = 0;
    for (auto it = reference.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        decoded += QStringView(out).mid(from, match.capturedStart() - from);
        decoded += referencedCharacter(match.captured(1));
        from = match.capturedEnd();
    }
    decoded += QStringView(out).mid(from);
    // Stands after the reference scan so that "&amp;#65;" comes out as "&#65;" and not as "A".
    decoded.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return decoded;
}

}  // namespace torvelina

#pragma once
// Reading the web pages a station's logo may be found on: the page text by the charset its
// answer names, the icon links and the preview images it declares, and whether a downloaded
// body is an SVG drawing. A value that does not parse as an address is passed over, never the
// end of the search. Pure functions, any thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace torvelina::radio {

// An http(s) address with a host, from `text` trimmed; none otherwise.
std::optional<QUrl> stationLogoWebUri(const QString& text);

// The page as text: UTF-8 (malformed sequences replaced) when the content type names no charset,
// "utf-8" or "utf8"; Latin-1 (one character per byte) for any other charset.
QString decodeStationLogoPage(const QByteArray& body, const QString& contentType);

// The value of attribute `name` in one tag's text: a quoted value first, else a bare one.
std::optional<QString> htmlTagAttribute(const QString& tag, const QString& name);

// The icons a page links to (any rel token containing "icon"), in page order, resolved against
// `page`, http(s) only, each address once.
QList<QUrl> extractStationIconUrls(const QString& html, const QUrl& page);
// The og:image and twitter:image previews (the property attribute wins over the name), in page
// order, with the same rules as the icons.
QList<QUrl> extractVettedStationPreviewUrls(const QString& html, const QUrl& page);

// The content type mentions "svg", or "<svg" is among the first 256 bytes (bytes above 127 left
// out, any case).
bool isSvgPayload(const QByteArray& bytes, const QString& contentType);

}  // namespace torvelina::radio

/*
 * Covers the steps between an HTTP exchange and the values a reader works with. `ask` runs the GET
 * and rewrites the client's failures as cloud failure kinds; `jsonObjectOf` and `textOf` then read
 * the body without looking at the status. The address helpers build on `uriComponent`, so a "/",
 * "&" or "=" inside a name cannot change the shape of an address. The small JSON readers answer a
 * value of the wrong type with an empty, absent or zero result instead of a failure.
 */
#include "app/core/network/cloud_request.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

#include <cmath>

namespace torvelina::cloud_request {

// The address and headers are taken by value so that they live in the coroutine's frame; `client`
// is a reference and must outlive the task.
QCoro::Task<Result<HttpAnswer>> ask(CloudHttpClient& client, QUrl url,
                                    QList<std::pair<QByteArray, QByteArray>> headers) {
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    Result<HttpAnswer> answer = co_await client.get(std::move(request));
    if (answer.ok()) co_return answer;
    const QString text = QString::fromStdString(answer.error().message);
    if (CloudHttpClient::failureOf(answer.error()) == HttpFailure::tooLarge)
        co_return failed(CloudFolderFailure::badAnswer, text);
    co_return failed(CloudFolderFailure::network, text);
}

Result<QJsonObject> jsonObjectOf(const HttpAnswer& answer, const QString& notAnObjectDetail) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &error);
    // Tested before `isObject`, since a document that failed to parse is not an object either and
    // the parser's message would be lost.
    if (error.error != QJsonParseError::NoError) return failed(CloudFolderFailure::badAnswer, error.errorString());
    if (!document.isObject()) return failed(CloudFolderFailure::badAnswer, notAnObjectDetail);
    return document.object();
}

// For the type `text/html; charset="UTF-8"; x=1` the text after "charset=" is cut at the next ";",
// trimmed and stripped of its quotes, leaving utf-8. A name the decoder does not know falls
// through to UTF-8.
QString textOf(const HttpAnswer& answer) {
    const QByteArray type = answer.contentType.toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8);
        const qsizetype end = charset.indexOf(';');
        if (end >= 0) charset.truncate(end);
        charset = charset.trimmed();
        if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2)
            charset = charset.mid(1, charset.size() - 2);
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) return decoder.decode(answer.body);
    }
    return QString::fromUtf8(answer.body);
}

QString uriComponent(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()")); }

QStringList decodedPathSegments(const QUrl& link) {
    QStringList segments;
    // Split while still encoded, decoded after: "/a%2Fb/c" gives "", "a/b" and "c". The leading
    // "/" accounts for the empty first segment, which callers must expect.
    for (const QByteArray& part : link.path(QUrl::FullyEncoded).toUtf8().split('/'))
        segments << QUrl::fromPercentEncoding(part);
    return segments;
}

std::optional<QString> pathSegment(const QString& text) {
    if (text == QLatin1String(".") || text == QLatin1String("..")) return std::nullopt;
    return uriComponent(text);
}

QString queryOf(const QList<std::pair<QString, QString>>& items) {
    QStringList pairs;
    for (const auto& [key, value] : items) pairs << uriComponent(key) + QLatin1Char('=') + uriComponent(value);
    return pairs.join(QLatin1Char('&'));
}

// Empty parts survive, so leading and trailing slashes are kept: "/a b/" becomes "/a%20b/".
QString encodedParts(const QString& path) {
    QStringList parts = path.split(QLatin1Char('/'));
    for (QString& part : parts) part = uriComponent(part);
    return parts.join(QLatin1Char('/'));
}

QString asText(const QJsonValue& value) { return value.isString() ? value.toString() : QString(); }

std::optional<QString> asNonEmptyText(const QJsonValue& value) {
    if (!value.isString() || value.toString().isEmpty()) return std::nullopt;
    return value.toString();
}

std::int64_t asInt(const QJsonValue& value) {
    if (!value.isDouble()) return 0;
    const double number = std::trunc(value.toDouble());
    // The bound lies just under the largest 64-bit integer, about 9.22e18, so the cast below stays
    // defined; larger numbers give 0, as does a string such as "12".
    if (!std::isfinite(number) || std::fabs(number) > 9.0e18) return 0;
    return std::int64_t(number);
}

std::optional<QString> httpsAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return std::nullopt;
    return text;
}

}  // namespace torvelina::cloud_request

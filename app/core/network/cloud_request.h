#pragma once
// The steps every cloud reader shares: one GET through the client, a failed request as the
// `network` kind, the status mapped to its kind, and the small readers of JSON values.

#include "app/core/network/cloud_folder_failure.h"
#include "app/core/network/cloud_http_client.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

namespace torvelina::cloud_request {

// The answer of a GET of `url`; any failure of the request itself is the `network` kind with the
// error's text (a body past the size limit is a `badAnswer`).
QCoro::Task<Result<HttpAnswer>> ask(CloudHttpClient& client, QUrl url,
                                    QList<std::pair<QByteArray, QByteArray>> headers = {});
// The JSON object a 200 answer's body holds, or the reader's failure: a parse error's text, an
// empty detail for another JSON value. The status must already be checked.
Result<QJsonObject> jsonObjectOf(const HttpAnswer& answer, const QString& notAnObjectDetail = {});
// The body decoded by the character set its content type names (UTF-8 when it names none).
QString textOf(const HttpAnswer& answer);

// "k1=v1&k2=v2", each key and value encoded as a URI component.
QString queryOf(const QList<std::pair<QString, QString>>& items);
// `text` encoded as a URI component (everything but letters, digits and - _ . ! ~ * ' ( )).
QString uriComponent(const QString& text);
// The link's path segments, each decoded on its own (an encoded "/" stays inside its segment).
QStringList decodedPathSegments(const QUrl& link);
// `text` as one path segment: encoded as a URI component; none for "." and "..", which an
// address would read as a step to another folder whatever their encoding.
std::optional<QString> pathSegment(const QString& text);
// The "/"-separated parts of `path`, each encoded as a URI component, joined by "/" again.
QString encodedParts(const QString& path);

QString asText(const QJsonValue& value);
std::optional<QString> asNonEmptyText(const QJsonValue& value);
// An integer; a number with a fraction truncated towards zero; anything else 0.
std::int64_t asInt(const QJsonValue& value);

// An address a service handed back, accepted only when it is an absolute https address with a
// host: a hostile answer must not turn the player into a fetcher of plain-http or local files.
std::optional<QString> httpsAddress(const QString& text);

// The Error a reader returns for `failure` with `detail`.
inline Error failed(CloudFolderFailure failure, const QString& detail = {}) {
    return CloudFolderError{failure, detail}.toError();
}

}  // namespace torvelina::cloud_request

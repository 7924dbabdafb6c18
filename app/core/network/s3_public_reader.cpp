/*
 * Lists one level of a bucket and picks folders and files out of the XML answers by text search.
 * Where the bucket's name stands in the link is decided by pathStyle, and the bucket, base address
 * and root prefix all follow from it. read asks for page after page; addListing adds each answer
 * to the folder and hands back the token for the next request. File addresses are computed from
 * base and key, so freshLink sends no request.
 */
#include "app/core/network/s3_public_reader.h"

#include "app/core/network/cloud_request.h"

#include <QHash>
#include <QRegularExpression>

namespace torvelina {

using namespace cloud_request;

namespace {

QStringList nonEmptyPathSegments(const QUrl& link) {
    QStringList segments = decodedPathSegments(link);
    segments.removeAll(QString());
    return segments;
}

// "photos/2024/" gives "2024"; a value of slashes alone has no parts and is returned whole.
QString lastPathSegment(const QString& value) {
    const QStringList parts = value.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? value : parts.last();
}

// The ampersand is decoded last, so that "&amp;lt;" ends as "&lt;". Numeric references other than
// "&#39;" stay as they are.
QString decodedXmlText(QString text) {
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The contents of every element `tag` in `xml`, left to right (the shortest content, across line
// breaks): the service's listing is read as text, an error document simply holds no elements.
QStringList xmlElements(const QString& xml, const QString& tag) {
    // Compiled once per tag: a listing asks for the same few tags a thousand times.
    static QHash<QString, QRegularExpression> patterns;
    auto known = patterns.find(tag);
    if (known == patterns.end()) {
        const QString escaped = QRegularExpression::escape(tag);
        // Matches a start tag without attributes and stops at the first closing tag:
        // "<Key>a</Key><Key>b</Key>" gives "a" and "b", not one long match. An element written as
        // "<Key/>" is not found.
        known = patterns.insert(tag, QRegularExpression(QLatin1Char('<') + escaped + QStringLiteral(">([\\s\\S]*?)</") +
                                                        escaped + QLatin1Char('>')));
    }
    QStringList found;
    for (auto it = known->globalMatch(xml); it.hasNext();) found << it.next().captured(1);
    return found;
}

// An absent element gives nothing, while one that is present but empty gives an empty string.
std::optional<QString> firstXmlElement(const QString& xml, const QString& tag) {
    const QStringList found = xmlElements(xml, tag);
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

}  // namespace

S3PublicReader::S3PublicReader(CloudHttpClient& client, CloudHosts hosts) : client_(client), hosts_(std::move(hosts)) {}

// A fixed host has to match whole here; a name in front of it is taken as the bucket by bucketOf.
bool S3PublicReader::pathStyle(const QUrl& link) const {
    const QString host = cloudAuthorityOf(link);
    return host.startsWith(QLatin1String("s3.")) || hosts_.s3FixedHosts.contains(host);
}

std::optional<QString> S3PublicReader::bucketOf(const QUrl& link) const {
    if (pathStyle(link)) {
        const QStringList segments = nonEmptyPathSegments(link);
        if (segments.isEmpty()) return std::nullopt;
        return segments.first();
    }
    const QString host = link.host(QUrl::FullyDecoded).toLower();
    // "photos.s3.example.com" gives "photos". A host without a dot gives -1, for which left
    // returns the whole host.
    const QString bucket = host.left(host.indexOf(QLatin1Char('.')));
    if (bucket.isEmpty()) return std::nullopt;
    return bucket;
}

QString S3PublicReader::baseOf(const QUrl& link) const {
    QString base = QStringLiteral("https://") + cloudAuthorityOf(link);
    if (pathStyle(link))
        if (const auto bucket = bucketOf(link)) base += QLatin1Char('/') + uriComponent(*bucket);
    return base;
}

QString S3PublicReader::rootPrefixOf(const QUrl& link) const {
    QStringList segments = nonEmptyPathSegments(link);
    // The bucket is already part of baseOf for such a host and would otherwise appear again in the
    // prefix: for bucket "b", "/b/a/c" gives "a/c/".
    if (pathStyle(link) && !segments.isEmpty()) segments.removeFirst();
    return segments.isEmpty() ? QString() : segments.join(QLatin1Char('/')) + QLatin1Char('/');
}

QString S3PublicReader::linkTo(const QString& base, const QString& key) {
    return base + QLatin1Char('/') + encodedParts(key);
}

bool S3PublicReader::understands(const QUrl& link) const {
    if (link.scheme() != QLatin1String("https")) return false;
    const QString host = cloudAuthorityOf(link);
    if (host.isEmpty()) return false;
    bool known = host.startsWith(QLatin1String("s3.")) || host.contains(QLatin1String(".s3.")) ||
                 host.contains(QLatin1String(".s3-"));
    // The dot put before the fixed host keeps the match on label borders: for a fixed host
    // "store.example", "b.store.example" is known and "bstore.example" is not.
    for (const QString& fixed : hosts_.s3FixedHosts)
        known = known || host == fixed || host.endsWith(QLatin1Char('.') + fixed);
    return known && bucketOf(link).has_value();
}

// Folders are added before the files of the same answer. Running out of room returns no token,
// which ends the loop in read.
std::optional<QString> S3PublicReader::addListing(const QString& xml, const QString& prefix, const QString& base,
                                                  CloudFolder& folder) {
    for (const QString& common : xmlElements(xml, QStringLiteral("CommonPrefixes"))) {
        // Prefix is searched for inside each CommonPrefixes block because the listing also has a
        // Prefix of its own at the top. Text is decoded only after the elements are cut out, so an
        // escaped "<" in a name is not mistaken for a tag.
        const QString value = decodedXmlText(firstXmlElement(common, QStringLiteral("Prefix")).value_or(QString()).trimmed());
        if (value.isEmpty() || value == prefix) continue;
        if (!folder.roomForOneMore()) return std::nullopt;
        folder.items.push_back(CloudItem{lastPathSegment(value), value, std::nullopt, 0, true});
    }
    for (const QString& contents : xmlElements(xml, QStringLiteral("Contents"))) {
        const QString key = decodedXmlText(firstXmlElement(contents, QStringLiteral("Key")).value_or(QString()).trimmed());
        // A key equal to the prefix or ending in "/" is a placeholder for a folder, not a file to
        // download.
        if (key.isEmpty() || key == prefix || key.endsWith(QLatin1Char('/'))) continue;
        if (!folder.roomForOneMore()) return std::nullopt;
        bool ok = false;
        // A missing or unreadable size is listed as 0 and does not drop the file.
        const qint64 size = firstXmlElement(contents, QStringLiteral("Size")).value_or(QString()).trimmed().toLongLong(&ok);
        folder.items.push_back(CloudItem{lastPathSegment(key), key, linkTo(base, key), ok ? size : 0, false});
    }
    const QString more = firstXmlElement(xml, QStringLiteral("IsTruncated")).value_or(QString()).trimmed();
    const QString token = firstXmlElement(xml, QStringLiteral("NextContinuationToken")).value_or(QString()).trimmed();
    // Both signs are needed: without a token the next request would fetch the first page again.
    if (more == QLatin1String("true") && !token.isEmpty()) return token;
    return std::nullopt;
}

QCoro::Task<Result<CloudFolder>> S3PublicReader::read(QUrl link, QString path) {
    const std::optional<QString> bucket = bucketOf(link);
    if (!bucket) co_return failed(CloudFolderFailure::notSupported);
    const QString base = baseOf(link);
    // A path from an earlier listing is a full prefix counted from the bucket's root, so it
    // replaces the link's own prefix and is not appended to it.
    const QString prefix = path.isEmpty() ? rootPrefixOf(link) : path;
    CloudFolder folder;
    // The prefix "a/b/" names the folder "b"; the root of the bucket takes the bucket's name.
    folder.name = prefix.isEmpty() ? *bucket : lastPathSegment(prefix);
    std::optional<QString> token;
    // Continued pages that add nothing fill nothing: a service that keeps sending them is not asked
    // without end.
    constexpr int kMostPages = 20;
    int pages = 0;
    do {
        // Twenty requests are sent at most; the next turn marks the folder as cut short before
        // asking.
        if (++pages > kMostPages) {
            folder.truncated = true;
            break;
        }
        // The delimiter makes the service group deeper keys into CommonPrefixes, so one level is
        // listed and not the whole tree below the prefix.
        QList<std::pair<QString, QString>> query{{QStringLiteral("list-type"), QStringLiteral("2")},
                                                 {QStringLiteral("delimiter"), QStringLiteral("/")},
                                                 {QStringLiteral("max-keys"), QStringLiteral("1000")}};
        if (!prefix.isEmpty()) query.push_back({QStringLiteral("prefix"), prefix});
        // Prefix and delimiter are repeated with the token, so a continued page belongs to the
        // same listing.
        if (token) query.push_back({QStringLiteral("continuation-token"), *token});
        QUrl url(base, QUrl::StrictMode);
        url.setQuery(queryOf(query), QUrl::StrictMode);
        TORVELINA_CO_TRY_ASSIGN(const HttpAnswer answer, co_await ask(client_, url));
        if (const auto failure = cloudFolderFailureForStatus(answer.status)) co_return failure->toError();
        token = addListing(QString::fromUtf8(answer.body), prefix, base, folder);
    } while (token && !folder.truncated);
    co_return folder;
}

// The path is the key from the listing. Only the base comes from the link, so a subfolder in the
// link does not change the address.
QCoro::Task<Result<QString>> S3PublicReader::freshLink(QUrl link, QString path) {
    if (path.isEmpty()) co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("нет пути файла"));
    co_return linkTo(baseOf(link), path);
}

}  // namespace torvelina

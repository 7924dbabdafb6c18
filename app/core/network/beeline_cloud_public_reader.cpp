/*
 * Lists shared folders and resolves file addresses by walking JSON answers and their "_links". A
 * token taken from the link gives the share's base path, and node ids from a listing serve as the
 * path of later read and freshLink calls. All requests go through ask, which turns a failing
 * status into a cloud failure. The methods are coroutines on this object, so the reader and its
 * client must outlive a running task.
 */
#include "app/core/network/beeline_cloud_public_reader.h"

#include "app/core/network/cloud_request.h"

#include <QJsonArray>

namespace torvelina {

using namespace cloud_request;

namespace {

// The "href" under `key` of a "_links" object, or the text there itself; only an https address.
std::optional<QUrl> hrefOf(const QJsonValue& links, const QString& key) {
    if (!links.isObject()) return std::nullopt;
    const QJsonValue value = links.toObject().value(key);
    std::optional<QString> href =
        value.isObject() ? asNonEmptyText(value.toObject().value(QStringLiteral("href"))) : asNonEmptyText(value);
    if (!href || !httpsAddress(*href)) return std::nullopt;
    return QUrl(*href, QUrl::StrictMode);
}

// Tells a listing from other JSON; an empty "nodes" array passes, so an empty folder is a valid
// answer.
bool holdsNodes(const QJsonObject& answer) {
    const QJsonValue embedded = answer.value(QStringLiteral("_embedded"));
    return embedded.isObject() && embedded.toObject().value(QStringLiteral("nodes")).isArray();
}

}  // namespace

BeelineCloudPublicReader::BeelineCloudPublicReader(CloudHttpClient& client, CloudHosts hosts)
    : client_(client), hosts_(std::move(hosts)) {}

std::optional<QString> BeelineCloudPublicReader::tokenOf(const QUrl& link) {
    const std::optional<QString> token = tokenSegmentOf(link);
    if (!token || !pathSegment(*token)) return std::nullopt;
    return token;
}

std::optional<QString> BeelineCloudPublicReader::tokenSegmentOf(const QUrl& link) {
    const QStringList segments = cloud_request::decodedPathSegments(link);
    // "fs" is tried first: /links/fs/AB gives AB, /links/AB gives AB, and /links/fs alone gives
    // none, because "fs" is never taken as a token.
    const qsizetype fs = segments.indexOf(QStringLiteral("fs"));
    if (fs >= 0 && fs + 1 < segments.size() && !segments[fs + 1].isEmpty()) return segments[fs + 1];
    const qsizetype links = segments.indexOf(QStringLiteral("links"));
    if (links >= 0 && links + 1 < segments.size() && !segments[links + 1].isEmpty() &&
        segments[links + 1] != QLatin1String("fs"))
        return segments[links + 1];
    return std::nullopt;
}

bool BeelineCloudPublicReader::understands(const QUrl& link) const {
    // read takes its token through the same tokenOf, so a link accepted here does not fail there
    // for want of one.
    return link.scheme() == QLatin1String("https") && cloudAuthorityOf(link) == hosts_.beeline &&
           tokenOf(link).has_value();
}

QString BeelineCloudPublicReader::shareBase(const QString& token) const {
    // Dereferenced unchecked: the token must come from tokenOf, which has already tested it with
    // pathSegment. The result has no trailing slash; callers add their own.
    return QStringLiteral("/api/2/users/0/shared_with_me/fs/") + *pathSegment(token);
}

QCoro::Task<Result<QJsonObject>> BeelineCloudPublicReader::ask(QUrl url) {
    const QList<std::pair<QByteArray, QByteArray>> headers{{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
    TORVELINA_CO_TRY_ASSIGN(const HttpAnswer answer, co_await cloud_request::ask(client_, url, headers));
    if (const auto failure = cloudFolderFailureForStatus(answer.status)) co_return failure->toError();
    co_return jsonObjectOf(answer);
}

// Asks the share itself, then its children, then its nodes as the fallback. The children's address
// comes from "_links" or is built from the root's "id"; with neither, that step is skipped. Only a
// failure of the first or the last request reaches the caller, and the last answer is returned
// without a look at its content, which read checks.
QCoro::Task<Result<QJsonObject>> BeelineCloudPublicReader::readRoot(QString share) {
    TORVELINA_CO_TRY_ASSIGN(const QJsonObject root, co_await ask(cloudUrl(hosts_.beeline, share + QLatin1Char('/'))));
    const QJsonValue links = root.value(QStringLiteral("_links"));
    std::optional<QUrl> children = hrefOf(links, QStringLiteral("children"));
    if (!children)
        if (const auto id = asNonEmptyText(root.value(QStringLiteral("id"))))
            if (const auto segment = pathSegment(*id))
                children = cloudUrl(hosts_.beeline,
                                    share + QStringLiteral("/nodes/") + *segment + QStringLiteral("/children/"));
    if (children) {
        // Any failure of the children's address falls back to the nodes'.
        const Result<QJsonObject> listed = co_await ask(*children);
        if (listed.ok() && holdsNodes(listed.value())) co_return listed.value();
    }
    const std::optional<QUrl> nodes = hrefOf(links, QStringLiteral("nodes"));
    const QUrl nodesUrl = nodes ? *nodes : cloudUrl(hosts_.beeline, share + QStringLiteral("/nodes/"));
    Result<QJsonObject> listed = co_await ask(nodesUrl);
    co_return listed;
}

QCoro::Task<QString> BeelineCloudPublicReader::folderName(QString share) {
    // Asks for the share's root, so the name is the share's even when a subfolder was listed. A
    // failure gives an empty name and does not spoil the listing.
    const Result<QJsonObject> root = co_await ask(cloudUrl(hosts_.beeline, share + QLatin1Char('/')));
    co_return root.ok() ? asText(root.value().value(QStringLiteral("name"))) : QString();
}

QCoro::Task<Result<CloudFolder>> BeelineCloudPublicReader::read(QUrl link, QString path) {
    const std::optional<QString> token = tokenOf(link);
    if (!token) co_return failed(CloudFolderFailure::notSupported);
    const QString share = shareBase(*token);
    const std::optional<QString> node = pathSegment(path);
    if (!node) co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("нет номера папки"));
    // One co_await per statement: GCC mishandles the temporaries of a co_await inside ?:.
    Result<QJsonObject> listed = Error("");
    if (path.isEmpty()) {
        listed = co_await readRoot(share);
    } else {
        listed = co_await ask(
            cloudUrl(hosts_.beeline, share + QStringLiteral("/nodes/") + *node + QStringLiteral("/children/")));
    }
    TORVELINA_CO_TRY_ASSIGN(const QJsonObject answer, std::move(listed));
    if (!holdsNodes(answer)) co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("в ответе нет списка"));
    CloudFolder folder;
    const QJsonArray nodes = answer.value(QStringLiteral("_embedded")).toObject().value(QStringLiteral("nodes")).toArray();
    for (const QJsonValue& entry : nodes) {
        if (!entry.isObject()) continue;
        const QJsonObject node = entry.toObject();
        CloudItem item;
        item.name = asText(node.value(QStringLiteral("name")));
        item.path = asText(node.value(QStringLiteral("id")));
        // Unusable entries are skipped before the room check, so they neither use up a place nor
        // mark the listing as cut short. With 1000 items kept, only a further usable entry sets
        // that mark and ends the loop.
        if (item.name.isEmpty() || item.path.isEmpty()) continue;
        if (!folder.roomForOneMore()) break;
        // Anything other than "dir", a missing type included, counts as a file.
        item.isFolder = node.value(QStringLiteral("type")).toString() == QLatin1String("dir");
        item.size = asInt(node.value(QStringLiteral("size")));
        folder.items.push_back(std::move(item));
    }
    folder.name = co_await folderName(share);
    co_return folder;
}

QCoro::Task<Result<QString>> BeelineCloudPublicReader::freshLink(QUrl link, QString path) {
    const std::optional<QString> token = tokenOf(link);
    const std::optional<QString> node = pathSegment(path);
    // An empty path stands for the share's root in read, which is not a file, so it is refused
    // here.
    if (!token || path.isEmpty() || !node)
        co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("нет номера файла"));
    // The "/content/" answer is JSON too, not the sound: the address is its "data" link, and a
    // link that is missing or not https ends in badAnswer.
    TORVELINA_CO_TRY_ASSIGN(const QJsonObject answer,
                            co_await ask(cloudUrl(hosts_.beeline, shareBase(*token) + QStringLiteral("/nodes/") +
                                                                      *node + QStringLiteral("/content/"))));
    if (const auto href = hrefOf(answer.value(QStringLiteral("_links")), QStringLiteral("data")))
        co_return href->toString(QUrl::FullyEncoded);
    co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("облако не дало адрес звука"));
}

}  // namespace torvelina

/*
 * Lists a public link through JSON requests that carry the whole link as the key and, for a
 * subfolder, its path. read advances by offset until the service's total, the item limit or the
 * page limit is reached; a link to a single file returns at once with one item. freshLink asks a
 * separate resource for the download address of one path. Both go through ask, which parses a body
 * only for status 200, and nothing is kept between calls.
 */
#include "app/core/network/yandex_disk_public_reader.h"

#include "app/core/network/cloud_request.h"

#include <QJsonArray>

namespace torvelina {

using namespace cloud_request;

namespace {

// Only the number asked for: read advances by the entries that really came, so a shorter page
// leaves no gap.
constexpr int kYandexPage = 200;
// Pages of entries that are all skipped fill nothing: a service that keeps sending them is not
// asked without end.
constexpr int kYandexMostPages = 50;

}  // namespace

YandexDiskPublicReader::YandexDiskPublicReader(CloudHttpClient& client, CloudHosts hosts)
    : client_(client), hosts_(std::move(hosts)) {}

bool YandexDiskPublicReader::understands(const QUrl& link) const {
    return link.scheme() == QLatin1String("https") && hosts_.yandexLinkHosts.contains(cloudAuthorityOf(link));
}

QCoro::Task<Result<QJsonObject>> YandexDiskPublicReader::ask(QString path, QString query) {
    TORVELINA_CO_TRY_ASSIGN(const HttpAnswer answer, co_await cloud_request::ask(client_, cloudUrl(hosts_.yandexApi, path, query)));
    if (answer.status == 200) co_return jsonObjectOf(answer, QStringLiteral("ответ не разобрать"));
    const auto failure = cloudFolderFailureForStatus(answer.status, AccessStatuses::unexpected);
    co_return failure->toError();
}

QCoro::Task<Result<CloudFolder>> YandexDiskPublicReader::read(QUrl link, QString path) {
    CloudFolder folder;
    std::int64_t offset = 0;
    // Turns 0 to 49 each send one request, so 50 pages of 200 give at most 10000 entries before
    // the listing is marked as cut short.
    for (int pages = 0;; ++pages) {
        if (pages == kYandexMostPages) {
            folder.truncated = true;
            co_return folder;
        }
        // The offset is a position in the sorted list, so the order has to be the same in each
        // request; otherwise entries could repeat or go missing between pages.
        QList<std::pair<QString, QString>> query{{QStringLiteral("public_key"), link.toString(QUrl::FullyEncoded)},
                                                 {QStringLiteral("limit"), QString::number(kYandexPage)},
                                                 {QStringLiteral("offset"), QString::number(offset)},
                                                 {QStringLiteral("sort"), QStringLiteral("name")}};
        // Left out for the link's own top level, where the key alone names the resource.
        if (!path.isEmpty()) query.push_back({QStringLiteral("path"), path});
        TORVELINA_CO_TRY_ASSIGN(const QJsonObject answer,
                                co_await ask(QStringLiteral("/v1/disk/public/resources"), queryOf(query)));
        if (folder.name.isEmpty()) folder.name = asText(answer.value(QStringLiteral("name")));
        // Has to come before the check for "_embedded": a single file has no folder list and would
        // be refused there as a bad answer.
        if (answer.value(QStringLiteral("type")).toString() == QLatin1String("file")) {
            CloudItem item;
            item.name = folder.name;
            item.path = asText(answer.value(QStringLiteral("path")));
            // An address that is missing or refused by httpsAddress leaves the item without one;
            // the item is still listed.
            if (const auto file = asNonEmptyText(answer.value(QStringLiteral("file")))) item.file = httpsAddress(*file);
            item.size = asInt(answer.value(QStringLiteral("size")));
            co_return CloudFolder{folder.name, {item}, false};
        }
        const QJsonValue embedded = answer.value(QStringLiteral("_embedded"));
        if (!embedded.isObject())
            co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("в ответе нет списка папки"));
        const QJsonValue items = embedded.toObject().value(QStringLiteral("items"));
        if (!items.isArray())
            co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("список папки пришёл не списком"));
        const QJsonArray page = items.toArray();
        for (const QJsonValue& entry : page) {
            if (folder.items.size() >= CloudFolder::kMaxItems) break;
            if (!entry.isObject()) continue;
            const QJsonObject object = entry.toObject();
            CloudItem item;
            item.isFolder = object.value(QStringLiteral("type")).toString() == QLatin1String("dir");
            item.name = asText(object.value(QStringLiteral("name")));
            item.path = asText(object.value(QStringLiteral("path")));
            // Folders get no download address even if the entry carries one.
            if (!item.isFolder)
                if (const auto file = asNonEmptyText(object.value(QStringLiteral("file")))) item.file = httpsAddress(*file);
            item.size = asInt(object.value(QStringLiteral("size")));
            folder.items.push_back(std::move(item));
        }
        const std::int64_t total = asInt(embedded.toObject().value(QStringLiteral("total")));
        // Counts every entry received, skipped ones too, to stay in step with the service's own
        // numbering.
        offset += page.size();
        if (folder.items.size() >= CloudFolder::kMaxItems && offset < total) {
            folder.truncated = true;
            co_return folder;
        }
        // With a total of 450 the offset goes 200, 400, 450 and the third page ends the listing.
        // An empty page ends it even below the total, since the offset would no longer move and
        // the same request would be repeated.
        if (page.isEmpty() || offset >= total) co_return folder;
    }
}

QCoro::Task<Result<QString>> YandexDiskPublicReader::freshLink(QUrl link, QString path) {
    // The path is sent even when empty, unlike in read.
    const QString query = queryOf({{QStringLiteral("public_key"), link.toString(QUrl::FullyEncoded)},
                                   {QStringLiteral("path"), path}});
    TORVELINA_CO_TRY_ASSIGN(const QJsonObject answer,
                            co_await ask(QStringLiteral("/v1/disk/public/resources/download"), query));
    // A missing address and one that httpsAddress refuses fall through to the same failure, so the
    // caller gets a usable address or an error.
    if (const auto href = asNonEmptyText(answer.value(QStringLiteral("href"))))
        if (const auto safe = httpsAddress(*href)) co_return *safe;
    co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("облако не дало ссылку на файл"));
}

}  // namespace torvelina

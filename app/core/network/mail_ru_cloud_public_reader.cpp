/*
 * Lists a public folder by JSON requests. A link is reduced to its weblink, the base address for
 * downloads is fetched once, and the folder's pages are then read by offset until a short page,
 * the item limit or the page limit ends them. Requests go through ask, which turns failed statuses
 * and unusable bodies into errors. The kept base address is the state the calls share: read reuses
 * it, freshLink clears it first.
 */
#include "app/core/network/mail_ru_cloud_public_reader.h"

#include "app/core/network/cloud_request.h"

#include <QJsonArray>

namespace torvelina {

using namespace cloud_request;

namespace {

// Serves as the request's limit, the step of the offset and the measure of a full page in read, so
// the three stay equal.
constexpr int kMailPage = 200;
// Pages of entries that are all skipped fill nothing: a service that keeps sending them is not
// asked without end.
constexpr int kMailMostPages = 50;

// viewBase is expected to end in "/", which the method of that name ensures, since nothing is put
// between the two.
QString directLink(const QString& viewBase, const QString& weblink) { return viewBase + encodedParts(weblink); }

}  // namespace

MailRuCloudPublicReader::MailRuCloudPublicReader(CloudHttpClient& client, CloudHosts hosts)
    : client_(client), hosts_(std::move(hosts)) {}

// "/public/AbCd/Ef/" gives "AbCd/Ef"; a bare "/public/" gives nothing, and understands then
// refuses the link.
std::optional<QString> MailRuCloudPublicReader::weblinkOf(const QUrl& link) {
    const QStringList segments = cloud_request::decodedPathSegments(link);
    const qsizetype at = segments.indexOf(QStringLiteral("public"));
    if (at < 0) return std::nullopt;
    QStringList kept;
    for (qsizetype i = at + 1; i < segments.size(); ++i)
        if (!segments[i].isEmpty()) kept << segments[i];
    if (kept.isEmpty()) return std::nullopt;
    return kept.join(QLatin1Char('/'));
}

bool MailRuCloudPublicReader::understands(const QUrl& link) const {
    return link.scheme() == QLatin1String("https") && hosts_.mailLinkHosts.contains(cloudAuthorityOf(link)) &&
           weblinkOf(link).has_value();
}

QCoro::Task<Result<QJsonObject>> MailRuCloudPublicReader::ask(QString path, QString query) {
    TORVELINA_CO_TRY_ASSIGN(const HttpAnswer answer, co_await cloud_request::ask(client_, cloudUrl(hosts_.mailApi, path, query)));
    // Checked before the body is parsed, so an error page that is not JSON is reported by its
    // status.
    if (const auto failure = cloudFolderFailureForStatus(answer.status)) co_return failure->toError();
    TORVELINA_CO_TRY_ASSIGN(const QJsonObject object, jsonObjectOf(answer));
    const std::int64_t status = asInt(object.value(QStringLiteral("status")));
    // Clamping comes before the narrowing to int, so a number too large for int cannot wrap round
    // into some other status: 4294967696 is judged as 999, not as 400.
    if (status != 0 && status != 200)
        if (const auto failure = cloudFolderFailureForStatus(int(std::clamp<std::int64_t>(status, 0, 999))))
            co_return failure->toError();
    const QJsonValue body = object.value(QStringLiteral("body"));
    if (!body.isObject()) co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("в ответе нет тела"));
    co_return body.toObject();
}

QCoro::Task<Result<QString>> MailRuCloudPublicReader::viewBase() {
    // Copies: co_return moves from an lvalue it is given, and the kept address serves later reads.
    if (viewBase_) co_return QString(*viewBase_);
    TORVELINA_CO_TRY_ASSIGN(const QJsonObject body, co_await ask(QStringLiteral("/api/v2/dispatcher"), QString()));
    const QJsonArray views = body.value(QStringLiteral("weblink_view")).toArray();
    const QString url = views.isEmpty() ? QString() : asText(views.first().toObject().value(QStringLiteral("url")));
    // An empty list, a missing address and one that httpsAddress refuses all end here, before
    // viewBase_ is set, so a bad answer is not kept for later reads.
    if (url.isEmpty() || !httpsAddress(url))
        co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("облако не назвало адрес раздачи"));
    viewBase_ = url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
    co_return QString(*viewBase_);
}

QCoro::Task<Result<CloudFolder>> MailRuCloudPublicReader::read(QUrl link, QString path) {
    // A path is the weblink of an entry from an earlier listing and is used as it stands; the link
    // matters only for the top folder.
    const std::optional<QString> weblink = path.isEmpty() ? weblinkOf(link) : std::optional(path);
    if (!weblink) co_return failed(CloudFolderFailure::notSupported);
    TORVELINA_CO_TRY_ASSIGN(const QString view, co_await viewBase());
    CloudFolder folder;
    for (std::int64_t offset = 0;; offset += kMailPage) {
        // The offsets 0 to 9800 make 50 requests; at 10000 the listing stops and is marked as cut
        // short.
        if (offset >= std::int64_t(kMailPage) * kMailMostPages) {
            folder.truncated = true;
            co_return folder;
        }
        const QString query = queryOf({{QStringLiteral("weblink"), *weblink},
                                       {QStringLiteral("limit"), QString::number(kMailPage)},
                                       {QStringLiteral("offset"), QString::number(offset)}});
        TORVELINA_CO_TRY_ASSIGN(const QJsonObject body, co_await ask(QStringLiteral("/api/v2/folder"), query));
        if (folder.name.isEmpty()) folder.name = asText(body.value(QStringLiteral("name")));
        const QJsonValue list = body.value(QStringLiteral("list"));
        if (!list.isArray()) co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("в ответе нет списка"));
        const QJsonArray page = list.toArray();
        for (const QJsonValue& entry : page) {
            if (!entry.isObject()) continue;
            const QJsonObject object = entry.toObject();
            CloudItem item;
            item.name = asText(object.value(QStringLiteral("name")));
            item.path = asText(object.value(QStringLiteral("weblink")));
            if (item.name.isEmpty() || item.path.isEmpty()) continue;
            // Asked only once the entry is known to be usable, so skipped entries take no room.
            if (!folder.roomForOneMore()) co_return folder;
            item.isFolder = object.value(QStringLiteral("type")).toString() == QLatin1String("folder");
            item.size = asInt(object.value(QStringLiteral("size")));
            if (!item.isFolder) item.file = directLink(view, item.path);
            folder.items.push_back(std::move(item));
        }
        // Counts the entries received, skipped ones too. A folder of 450 ends with its third page
        // of 50; one of exactly 400 needs a third request, which brings an empty page.
        if (page.size() < kMailPage) co_return folder;
    }
}

QCoro::Task<Result<QString>> MailRuCloudPublicReader::freshLink(QUrl, QString path) {
    if (path.isEmpty()) co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("нет пути файла"));
    // Without this viewBase would answer with the kept address. If the request then fails, nothing
    // is kept and the next read asks again.
    viewBase_.reset();
    TORVELINA_CO_TRY_ASSIGN(const QString view, co_await viewBase());
    co_return directLink(view, path);
}

}  // namespace torvelina

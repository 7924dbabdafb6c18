/*
 * Lists a public Google Drive folder by fetching its embedded view page and picking the entries
 * out of the HTML with a regular expression. `read` takes the folder id from the link or the path,
 * and parses the page only after its status is accepted. Each entry's id becomes the item's path,
 * which is handed back to `read` for a sub-folder or to `freshLink` for a file. `freshLink` builds
 * its address without a request.
 */
#include "app/core/network/google_drive_public_reader.h"

#include "app/core/network/cloud_request.h"
#include "app/core/network/google_drive_links.h"
#include "app/core/network/html_entities.h"

#include <QRegularExpression>

namespace torvelina {

using namespace cloud_request;

namespace {

// `folderOfPage` reads the groups by number: 1 is the id, 2 the link, 3 the title. The bounded,
// lazy gaps keep a broken entry from being matched across the whole page.
const QRegularExpression& entryPattern() {
    static const QRegularExpression pattern(QString::fromLatin1(
        R"re(<div class="flip-entry" id="entry-([A-Za-z0-9_-]+)"[\s\S]{0,400}?<a href="([^"]+)"[\s\S]{0,4000}?<div class="flip-entry-title">([^<]*)</div>)re"));
    return pattern;
}

QString folderViewTitle(const QString& page) {
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = title.match(page);
    if (!match.hasMatch()) return {};
    // Trimmed before the suffix test, because trailing white space would hide the suffix; "Music -
    // Google Drive" becomes "Music".
    QString name = unescapeFolderViewText(match.captured(1)).trimmed();
    static const QString suffix = QStringLiteral(" - Google Drive");
    if (name.endsWith(suffix)) name = name.chopped(suffix.size()).trimmed();
    return name;
}

}  // namespace

GoogleDrivePublicReader::GoogleDrivePublicReader(CloudHttpClient& client, CloudHosts hosts)
    : client_(client), hosts_(std::move(hosts)) {}

bool GoogleDrivePublicReader::understands(const QUrl& link) const {
    return link.scheme() == QLatin1String("https") && hosts_.googleLinkHosts.contains(cloudAuthorityOf(link)) &&
           google_drive_links::folderIdOf(link).has_value();
}

CloudFolder GoogleDrivePublicReader::folderOfPage(const QString& page, const QString& downloadHost) {
    CloudFolder folder;
    folder.name = folderViewTitle(page);
    for (auto it = entryPattern().globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!folder.roomForOneMore()) break;
        CloudItem item;
        item.path = match.captured(1);
        item.name = unescapeFolderViewText(match.captured(3)).trimmed();
        if (item.path.isEmpty() || item.name.isEmpty()) continue;
        // The link alone tells the type: an entry whose address lacks "/folders/" is taken as a
        // file and gets a download address.
        item.isFolder = match.captured(2).contains(QLatin1String("/folders/"));
        if (!item.isFolder) item.file = google_drive_links::directLinkOf(downloadHost, item.path, item.name);
        folder.items.push_back(std::move(item));
    }
    return folder;
}

QCoro::Task<Result<CloudFolder>> GoogleDrivePublicReader::read(QUrl link, QString path) {
    // A non-empty path is itself the id, and the link is then not consulted.
    const std::optional<QString> id = path.isEmpty() ? google_drive_links::folderIdOf(link) : std::optional(path);
    if (!id) co_return failed(CloudFolderFailure::notSupported);
    const QUrl view = cloudUrl(hosts_.googleDrive, QStringLiteral("/embeddedfolderview"),
                               queryOf({{QStringLiteral("id"), *id}}));
    TORVELINA_CO_TRY_ASSIGN(const HttpAnswer answer, co_await ask(client_, view));
    if (const auto failure = cloudFolderFailureForStatus(answer.status)) co_return failure->toError();
    co_return folderOfPage(textOf(answer), hosts_.googleDownload);
}

QCoro::Task<Result<QString>> GoogleDrivePublicReader::freshLink(QUrl, QString path) {
    if (path.isEmpty()) co_return failed(CloudFolderFailure::badAnswer, QStringLiteral("нет номера файла"));
    co_return google_drive_links::directLinkOf(hosts_.googleDownload, path);
}

}  // namespace torvelina

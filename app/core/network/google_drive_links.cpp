/*
 * Takes the folder id out of a Google Drive link and builds the address that downloads a file by
 * its id, percent-encoding the id and the name so that neither can add parameters of its own.
 */
#include "app/core/network/google_drive_links.h"

#include "app/core/network/cloud_request.h"

#include <QUrlQuery>

namespace torvelina::google_drive_links {

std::optional<QString> folderIdOf(const QUrl& link) {
    const QStringList segments = cloud_request::decodedPathSegments(link);
    // "/drive/folders/AbC" splits into "", "drive", "folders" and "AbC", so the id is the segment
    // at index 3.
    const qsizetype folders = segments.indexOf(QStringLiteral("folders"));
    if (folders >= 0 && folders + 1 < segments.size() && !segments[folders + 1].isEmpty())
        return segments[folders + 1];
    const QString id = QUrlQuery(link).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    if (!id.isEmpty()) return id;
    return std::nullopt;
}

QString directLinkOf(const QString& downloadHost, const QString& id, const QString& fileName) {
    QString link = QStringLiteral("https://") + downloadHost + QStringLiteral("/download?id=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(id, "!~*'()")) +
                   QStringLiteral("&export=download&confirm=t");
    // As a URI component: everything but letters, digits and - _ . ! ~ * ' ( ) is encoded.
    if (!fileName.isEmpty())
        link += QStringLiteral("&filename=") + QString::fromLatin1(QUrl::toPercentEncoding(fileName, "!~*'()"));
    return link;
}

}  // namespace torvelina::google_drive_links

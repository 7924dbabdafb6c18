#pragma once
// The shapes of Google Drive public folder links and of its direct download addresses.

#include <QString>
#include <QUrl>

#include <optional>

namespace torvelina::google_drive_links {

// The segment right after the first "folders" segment of the path when not empty, else the
// non-empty query parameter "id", else none.
std::optional<QString> folderIdOf(const QUrl& link);

// https://<download host>/download?id=<id, encoded>&export=download&confirm=t, then
// &filename=<name as a URI component> when a name is given.
QString directLinkOf(const QString& downloadHost, const QString& id, const QString& fileName = {});

}  // namespace torvelina::google_drive_links

#pragma once
// The folder and file choosers of the library, the playlist page and the settings. They are
// Qt's own dialogs rather than the desktop's, so they look the same everywhere and can be
// driven by object name ("musicFolderDialog", "musicFilesDialog"). A cancelled dialog answers
// none, or an empty list.

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace torvelina::library {

// The extensions the file chooser offers, in its filter's order.
const QStringList& pickableMusicExtensions();
// The chooser's name filter: "*.mp3 *.flac ...".
QString pickableMusicFilter();

QCoro::Task<std::optional<QString>> pickMusicFolder(QPointer<QWidget> parent);
QCoro::Task<QStringList> pickMusicFiles(QPointer<QWidget> parent);

}  // namespace torvelina::library

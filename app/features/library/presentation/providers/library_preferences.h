#pragma once
// The library's own preferences, read as start-up and the providers need them.

#include "app/core/storage/preferences_store.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace torvelina::library {

// "desktop_music_folders_v1", or the legacy "desktop_music_folder" (trimmed) while that list is
// absent or empty.
QStringList savedDesktopMusicFolders(const PreferencesStore& preferences);
QStringList savedDesktopMusicFiles(const PreferencesStore& preferences);
bool savedSourcesConfigured(const PreferencesStore& preferences);
// The hidden tracks, file path to album name; anything but a JSON object of texts reads as none
// (and is left as it is).
QMap<QString, QString> savedHiddenTracks(const PreferencesStore& preferences);
// The stored text of the hidden tracks read back, and the text a map is stored as.
QMap<QString, QString> hiddenTracksFromJson(const QString& text);
QString hiddenTracksToJson(const QMap<QString, QString>& hidden);

// The favourite track ids as stored: a JSON array of texts; none when the text is anything else
// (the caller drops it).
std::optional<QStringList> favoriteIdsFromJson(const QString& text);
QString favoriteIdsToJson(const QStringList& ids);

}  // namespace torvelina::library

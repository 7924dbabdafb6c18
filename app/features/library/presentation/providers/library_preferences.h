#pragma once
// The library's own preferences, read as start-up and the providers need them.

#include "app/core/storage/preferences_store.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace torvelina::library {

// "desktop_music_folders_v1", or the legacy "desktop_music_folder" (trimmed) while that list is
// absent or empty.
QStringList savedDesktopMusicFolders(const PreferencesStore& preferences);
QStringList savedDesktopMusicFiles(const PreferencesStore& preferences);
bool savedSourcesConfigured(const PreferencesStore& preferences);
// The hidden tracks, file path to album name; anything but a JSON object of texts reads as none
// (and is left as it is).
QMap<QString, QString> savedHiddenTracks(const PreferencesStore& preferences);

}  // namespace torvelina::library

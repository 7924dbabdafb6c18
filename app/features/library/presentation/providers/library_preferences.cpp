/*
 * Turns stored preferences into the library's lists, flags and maps, and converts hidden tracks
 * and favourite ids between JSON text and Qt containers. The readers take a PreferencesStore and
 * replace an absent value with an empty or false one, so callers need no check of their own. JSON
 * is parsed with exceptions turned off, so malformed text takes the same path as valid JSON of the
 * wrong shape. Nothing here writes to the store.
 */
#include "app/features/library/presentation/providers/library_preferences.h"

#include "app/core/storage/preference_keys.h"

#include <nlohmann/json.hpp>

namespace torvelina::library {

QStringList savedDesktopMusicFolders(const PreferencesStore& preferences) {
    const auto folders = preferences.getStringList(prefs::desktopMusicFoldersV1.key());
    if (folders && !folders->isEmpty()) return *folders;
    // Trimming first means a legacy value of blanks gives an empty list, not a list holding one
    // empty path.
    const QString legacy =
        preferences.getString(prefs::desktopMusicFolder.key()).value_or(QString()).trimmed();
    return legacy.isEmpty() ? QStringList() : QStringList{legacy};
}

QStringList savedDesktopMusicFiles(const PreferencesStore& preferences) {
    return preferences.getStringList(prefs::desktopMusicFilesV1.key()).value_or(QStringList());
}

bool savedSourcesConfigured(const PreferencesStore& preferences) {
    return preferences.getBool(prefs::desktopMusicSourcesConfiguredV1.key()).value_or(false);
}

QMap<QString, QString> savedHiddenTracks(const PreferencesStore& preferences) {
    return hiddenTracksFromJson(preferences.getString(prefs::desktopHiddenTrackPathsV1.key()).value_or(QString()));
}

QMap<QString, QString> hiddenTracksFromJson(const QString& text) {
    if (text.isEmpty()) return {};
    const auto document = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (!document.is_object()) return {};
    QMap<QString, QString> hidden;
    for (const auto& [path, album] : document.items()) {
        // A single value that is not text drops the whole map, entries already inserted included:
        // {"a":"X","b":1} reads as empty.
        if (!album.is_string()) return {};
        hidden.insert(QString::fromStdString(path), QString::fromStdString(album.get<std::string>()));
    }
    return hidden;
}

QString hiddenTracksToJson(const QMap<QString, QString>& hidden) {
    // Starting from an explicit object stores an empty map as {} instead of null, which the reader
    // would not take for an object.
    nlohmann::json object = nlohmann::json::object();
    for (auto it = hidden.cbegin(); it != hidden.cend(); ++it) object[it.key().toStdString()] = it.value().toStdString();
    return QString::fromStdString(object.dump());
}

std::optional<QStringList> favoriteIdsFromJson(const QString& text) {
    const auto document = nlohmann::json::parse(text.toStdString(), nullptr, false);
    // An empty list and no list differ: [] gives an empty list, while broken text or {"a":1} gives
    // nullopt.
    if (!document.is_array()) return std::nullopt;
    QStringList ids;
    for (const auto& id : document) {
        if (!id.is_string()) return std::nullopt;
        ids.append(QString::fromStdString(id.get<std::string>()));
    }
    return ids;
}

QString favoriteIdsToJson(const QStringList& ids) {
    nlohmann::json list = nlohmann::json::array();
    for (const QString& id : ids) list.push_back(id.toStdString());
    return QString::fromStdString(list.dump());
}

}  // namespace torvelina::library

#pragma once
// The folder resume memory: for each of the last 100 folders in which the user started a
// track, the id of that track, so that playing the whole folder again starts there. One map
// for the whole run, loaded from the preferences on the first `prochitat` and written whole on
// every `zapomnit`. Failures to read or write are swallowed: the folder then starts at its
// first track. UI thread.

#include "app/core/storage/preferences_store.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace torvelina::library {

// Folder path and track id, from the least to the most recently used folder.
using FolderPlaces = std::vector<std::pair<QString, QString>>;

// The stored map read back: a JSON object of folder path to track id, at most `limit` places
// (the most recent kept); a value that is no text is read as its JSON text. Anything but a JSON
// object reads as none.
FolderPlaces folderPlacesFromJson(const QString& text, qsizetype limit);
QString folderPlacesToJson(const FolderPlaces& places);

class PamyatPapok {
public:
    static constexpr qsizetype kMaxFolders = 100;

    // Start-up hands over the run's preferences store; the map of an earlier run in this
    // process is forgotten and loaded afresh from that store.
    static void attachStore(std::weak_ptr<PreferencesStore> store);

    // Loads the stored map once per run; later calls return at once.
    static QCoro::Task<> prochitat();
    // Remembers the folder's track (the folder becomes the most recent) and saves the map.
    static QCoro::Task<> zapomnit(QString folderPath, QString trackId);
    static std::optional<QString> gdeOstanovilis(const QString& folderPath);
    // The position of the folder's remembered track in `trackIds`, or 0. Callers await
    // `prochitat` first.
    static qsizetype nomerDlyaProdolzheniya(const QString& folderPath, const QStringList& trackIds);

    // Folder paths from the least to the most recently used.
    static QStringList folders();
};

}  // namespace torvelina::library

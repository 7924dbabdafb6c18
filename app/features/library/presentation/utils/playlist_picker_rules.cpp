/*
 * Filters and groups library tracks for the two pickers and keeps the ticked ids in order.
 * Grouping cuts each file path down to its folder, and the resulting path is both the key of the
 * track lists and the source of the row's title.
 */
#include "app/features/library/presentation/utils/playlist_picker_rules.h"

#include "app/features/library/presentation/utils/playlist_track_selection.h"
#include "app/l10n/app_localizations.h"

#include <algorithm>

namespace torvelina::library {

void TickedTracks::toggle(const QString& id) {
    // removeOne reports whether the id was there, so one call both unticks and decides whether to
    // append; an id is never held twice.
    if (!ids_.removeOne(id)) ids_.append(id);
}

QList<playback::Track> filterPickerTracks(const QList<playback::Track>& tracks, const QString& query) {
    if (query.isEmpty()) return tracks;
    // Both sides are lower-cased, and a match in either title or artist is enough.
    const QString needle = query.toLower();
    QList<playback::Track> kept;
    for (const playback::Track& t : tracks) {
        if (t.title.toLower().contains(needle) || t.artist.toLower().contains(needle)) kept << t;
    }
    return kept;
}

QString folderOfTrackPath(const QString& path) {
    qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    // The later of the two separators wins. Under other path rules a backslash is left alone as
    // part of a name.
    if (pathRulesOf(path) == PathRules::windows) cut = std::max(cut, path.lastIndexOf(QLatin1Char('\\')));
    // A bare file name has no folder and gives an empty string.
    if (cut < 0) return {};
    // A file right under a root keeps the root ("/", "C:\").
    const bool root = cut == 0 || (cut == 2 && pathRulesOf(path) == PathRules::windows);
    return path.left(root ? cut + 1 : cut);
}

QString folderRowTitle(const QString& folder) {
    const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
    // A path ending in "/", such as the root, would leave an empty title, so it is shown whole.
    if (cut < 0 || cut == folder.size() - 1) return folder;
    return folder.mid(cut + 1);
}

LibraryFolders libraryFoldersOf(const QList<playback::Track>& tracks) {
    LibraryFolders folders;
    for (const playback::Track& t : tracks) {
        const QString folder = folderOfTrackPath(t.filePath);
        auto found = folders.tracksByFolder.find(folder);
        if (found == folders.tracksByFolder.end()) {
            found = folders.tracksByFolder.insert(folder, {});
            // Listed just on first sight, so the paths and the hash keys hold the same folders,
            // each once.
            folders.folderPaths << folder;
        }
        found->append(t);
    }
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(folders.folderPaths.size());
    for (const QString& folder : folders.folderPaths) keyed.append({folder.toLower(), folder});
    // Folders differing only in case, such as "/Rock" and "/rock", compare equal and keep the
    // order in which the tracks first named them.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    folders.folderPaths.clear();
    for (const auto& [lower, folder] : keyed) folders.folderPaths << folder;
    return folders;
}

qsizetype newTrackCount(const QList<playback::Track>& tracks, const QSet<QString>& existingIds) {
    // Counts tracks, not distinct ids: two tracks sharing a new id count twice.
    return std::count_if(tracks.cbegin(), tracks.cend(),
                         [&](const playback::Track& t) { return !existingIds.contains(t.id); });
}

QString folderRowSubtitle(const AppLocalizations& texts, qsizetype tracks, qsizetype fresh) {
    QString subtitle = texts.tracksCountPlain(int(tracks));
    if (fresh > 0 && fresh < tracks) subtitle += texts.newTracksSuffix(int(fresh));
    return subtitle;
}

}  // namespace torvelina::library

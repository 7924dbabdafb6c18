#pragma once
// The rules of the playlist page's two library pickers: the ticked tracks in the order they were
// ticked, the search of the track picker (lower case, not trimmed), and the folders of the folder
// picker: each track's own folder (its subfolders are folders of their own), sorted by their
// lower-cased paths, with how many of their tracks the playlist does not hold yet.

#include "app/features/playback/domain/entities/track.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

class AppLocalizations;

namespace torvelina::library {

// An insertion-ordered set of ticked ids: an id ticked again after being unticked goes last.
class TickedTracks {
public:
    void toggle(const QString& id);
    bool contains(const QString& id) const { return ids_.contains(id); }
    const QStringList& ids() const { return ids_; }
    qsizetype size() const { return ids_.size(); }

private:
    QStringList ids_;
};

QList<playback::Track> filterPickerTracks(const QList<playback::Track>& tracks, const QString& query);

// The folder of a file, written with the path's own separators ("/" for library paths; either
// slash for a drive-letter path from imported data).
QString folderOfTrackPath(const QString& path);
// The title of a folder row: the part after the last "/", the whole path without one.
QString folderRowTitle(const QString& folder);

struct LibraryFolders {
    QStringList folderPaths;
    QHash<QString, QList<playback::Track>> tracksByFolder;
};
LibraryFolders libraryFoldersOf(const QList<playback::Track>& tracks);

qsizetype newTrackCount(const QList<playback::Track>& tracks, const QSet<QString>& existingIds);
// "10 tracks (6 new)"; "10 tracks" when all are new or none is.
QString folderRowSubtitle(const AppLocalizations& texts, qsizetype tracks, qsizetype fresh);

}  // namespace torvelina::library

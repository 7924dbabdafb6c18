#pragma once
// What the desktop's library pane shows and plays, apart from any widget: its rows (an album, or
// a track of an open album) and the queue a clicked track starts. Albums open by name, so albums
// of different folders that share a name open, close and light up together, while each lists the
// tracks of its own key.

#include "app/features/library/domain/library_state.h"
#include "app/features/playback/domain/entities/track.h"

#include <QList>
#include <QString>

#include <optional>

namespace torvelina {

struct LibraryPaneRow {
    enum class Kind { album, track };
    Kind kind = Kind::album;
    qsizetype album = 0;  // index in `LibraryState::albums()`
    qsizetype track = 0;  // index in that album's `tracksByAlbum`, for a track row
    bool operator==(const LibraryPaneRow&) const = default;
};

// Every album in the library's order, each open one followed by its tracks.
QList<LibraryPaneRow> libraryPaneRows(const library::LibraryState& library,
                                      const std::optional<QString>& openAlbum);

bool isLibraryPaneAlbumOpen(const library::AlbumInfo& album, const std::optional<QString>& openAlbum);
bool isLibraryPaneCurrentAlbum(const library::AlbumInfo& album,
                               const std::optional<playback::Track>& current);

// The album to keep open after a click on `album`: none when it was open, else that album.
std::optional<QString> libraryPaneToggled(const library::AlbumInfo& album,
                                          const std::optional<QString>& openAlbum);

struct LibraryPanePlay {
    QList<playback::Track> tracks;
    int startIndex = 0;
    bool operator==(const LibraryPanePlay&) const = default;
};

// The queue a click on `clicked` plays: the album's tracks as the library holds them now, from the
// clicked one (the first when the library changed and it is gone); the track alone when the
// album has none left.
LibraryPanePlay libraryPanePlay(const QList<playback::Track>& albumTracks, const playback::Track& clicked);

}  // namespace torvelina

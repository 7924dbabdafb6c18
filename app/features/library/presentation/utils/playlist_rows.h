#pragma once
// What a playlist page shows and how its gestures reach the stored playlist. The page lists the
// playlist's ids that resolve to library tracks; ids that do not resolve stay stored but are not
// shown, so a shown position is translated to its stored index before anything is moved. Row
// positions in the page's scroll arithmetic take every row as 68 pixels tall.

#include "app/features/playback/domain/entities/track.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <utility>

namespace torvelina::library {

inline constexpr int kPlaylistRowHeight = 68;

struct ShownPlaylistTracks {
    QList<playback::Track> tracks;
    // The stored index of each shown track's id.
    QList<qsizetype> storedIndexes;
    bool operator==(const ShownPlaylistTracks&) const = default;
};

// The stored ids in order, each replaced by the first library track of that id.
ShownPlaylistTracks shownPlaylistTracks(const QStringList& trackIds, const QList<playback::Track>& libraryTracks);

// A drag of the shown row `from` that the list reports as dropped before shown row `to` (the row
// itself still counted): the stored move (from, to) to hand to the store, none when the row
// stays where it is or a position is outside the list.
std::optional<std::pair<qsizetype, qsizetype>> storedMoveFor(const QList<qsizetype>& storedIndexes, int from, int to);

// The list's offset when the page opens with the current track at shown `position` (none: not
// shown): the row one above it at the top.
int initialPlaylistOffset(std::optional<int> position);

// Where the list scrolls when the current track becomes shown row `position`: none when that row
// is already wholly in view.
std::optional<int> playlistFollowOffset(int position, int offset, int viewportHeight, int maxOffset);

}  // namespace torvelina::library

#include "app/features/library/presentation/utils/playlist_rows.h"

#include <QHash>

#include <algorithm>

namespace torvelina::library {

ShownPlaylistTracks shownPlaylistTracks(const QStringList& trackIds, const QList<playback::Track>& libraryTracks) {
    QHash<QString, qsizetype> firstOf;
    firstOf.reserve(libraryTracks.size());
    // Backwards, so that the first track of an id is the one kept.
    for (qsizetype i = libraryTracks.size() - 1; i >= 0; --i) firstOf[libraryTracks[i].id] = i;
    ShownPlaylistTracks shown;
    for (qsizetype stored = 0; stored < trackIds.size(); ++stored) {
        const auto found = firstOf.constFind(trackIds[stored]);
        if (found == firstOf.cend()) continue;
        shown.tracks << libraryTracks[*found];
        shown.storedIndexes << stored;
    }
    return shown;
}

std::optional<std::pair<qsizetype, qsizetype>> storedMoveFor(const QList<qsizetype>& storedIndexes, int from, int to) {
    const int count = int(storedIndexes.size());
    if (from < 0 || from >= count || to < 0 || to > count) return std::nullopt;
    const int target = from < to ? to - 1 : to;
    if (target == from) return std::nullopt;
    // Taken out and put in again beside the shown row it lands next to: after it when moving
    // down (its index falls by one as the moved id leaves), before it when moving up.
    return std::pair(storedIndexes[from], storedIndexes[target]);
}

int initialPlaylistOffset(std::optional<int> position) {
    return position && *position > 0 ? (*position - 1) * kPlaylistRowHeight : 0;
}

std::optional<int> playlistFollowOffset(int position, int offset, int viewportHeight, int maxOffset) {
    const int top = position * kPlaylistRowHeight;
    if (offset <= top && top <= offset + viewportHeight - kPlaylistRowHeight) return std::nullopt;
    return std::clamp(initialPlaylistOffset(position), 0, std::max(0, maxOffset));
}

}  // namespace torvelina::library

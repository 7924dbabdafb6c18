/*
 * Gathers the songs of each disc image in two passes over the index order: the first collects them
 * by file path and sorts them by start, the second puts a whole group where its first song stands
 * and leaves other tracks in their places.
 */
#include "app/features/library/domain/ordered_tracks.h"

#include <QHash>

#include <algorithm>

namespace torvelina::library {

using playback::Track;

std::vector<qsizetype> keepingDiscsWhole(const QList<Track>& tracks, std::vector<qsizetype> order) {
    QHash<QString, std::vector<qsizetype>> discs;
    for (qsizetype i : order) {
        if (tracks[i].cueStartMs) discs[tracks[i].filePath].push_back(i);
    }
    if (discs.isEmpty()) return order;
    for (auto& songs : discs) {
        std::stable_sort(songs.begin(), songs.end(), [&tracks](qsizetype a, qsizetype b) {
            return *tracks[a].cueStartMs < *tracks[b].cueStartMs;
        });
    }
    std::vector<qsizetype> out;
    out.reserve(order.size());
    for (qsizetype i : order) {
        const Track& t = tracks[i];
        if (!t.cueStartMs) {
            out.push_back(i);
            continue;
        }
        // The first pass made an entry for each such path, so the lookup succeeds; a placed disc
        // keeps its entry but empties it, which marks it as done.
        auto disc = discs.find(t.filePath);
        if (disc->empty()) continue;  // placed at its first song already
        out.insert(out.end(), disc->begin(), disc->end());
        disc->clear();
    }
    return out;
}

QList<Track> tracksAt(const QList<Track>& tracks, const std::vector<qsizetype>& order) {
    QList<Track> out;
    out.reserve(qsizetype(order.size()));
    for (qsizetype i : order) out.append(tracks[i]);
    return out;
}

}  // namespace torvelina::library

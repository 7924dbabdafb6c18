#include "app/features/library/domain/history_tracks.h"

#include <QHash>

namespace torvelina::library {

QList<playback::Track> historyTracks(const QList<HistoryEntry>& history,
                                     const QList<playback::Track>& library) {
    // A later track with the same id wins, as a map filled in list order keeps it.
    QHash<QString, const playback::Track*> byId;
    byId.reserve(library.size());
    for (const playback::Track& t : library) byId.insert(t.id, &t);
    QList<playback::Track> out;
    for (const HistoryEntry& e : history) {
        if (const auto it = byId.constFind(e.id); it != byId.cend()) out.append(**it);
    }
    return out;
}

}  // namespace torvelina::library

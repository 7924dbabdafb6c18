#include "app/features/library/domain/history_tracks.h"

#include <QHash>

namespace torvelina::library {

QList<player::Track> historyTracks(const QList<HistoryEntry>& history, const QList<player::Track>& library) {
    // A later track with the same id wins, as a map filled in list order keeps it.
    QHash<QString, const player::Track*> byId;
    byId.reserve(library.size());
    for (const player::Track& t : library) byId.insert(t.id, &t);
    QList<player::Track> out;
    for (const HistoryEntry& e : history) {
        if (const auto it = byId.constFind(e.id); it != byId.cend()) out.append(**it);
    }
    return out;
}

}  // namespace torvelina::library

/*
 * Combines station lists in one pass over each, with a hash set to recognise stations already
 * taken, so the order of the input survives and the cost grows with the number of stations.
 */
#include "app/features/radio/domain/radio_station_lists.h"

#include <QSet>

namespace torvelina::radio {

QList<RadioStation> mergeStations(const QList<RadioStation>& a, const QList<RadioStation>& b,
                                  const QList<RadioStation>& c) {
    QList<RadioStation> merged;
    merged.reserve(a.size() + b.size() + c.size());
    QSet<QString> streams;
    streams.reserve(a.size() + b.size() + c.size());
    for (const QList<RadioStation>* list : {&a, &b, &c})
        for (const RadioStation& station : *list) {
            // The set lookup first: a repeated stream costs no address parsing.
            if (streams.contains(station.streamUrl) || !station.hasValidStream()) continue;
            // Entered after the validity check, so the set holds just the addresses of stations
            // that were kept.
            streams.insert(station.streamUrl);
            merged.append(station);
        }
    return merged;
}

QList<RadioStation> withPinnedRussia(const QList<RadioStation>& pinned, const QList<RadioStation>& list,
                                     const QString& query) {
    const QString q = query.trimmed().toLower();
    QList<RadioStation> result;
    QSet<QString> taken;
    for (const RadioStation& station : pinned) {
        // The text is searched as one string: name "Radio Seven" with tags "news" matches the
        // query "seven news" across the joining space.
        if (!q.isEmpty() && !(station.name + QLatin1Char(' ') + station.tags).toLower().contains(q)) continue;
        result.append(station);
        // Ids and addresses share one set, and a pinned station the query left out is not entered,
        // so its copy in `list` can still appear.
        taken.insert(station.id);
        taken.insert(station.streamUrl);
    }
    for (const RadioStation& station : list)
        if (!taken.contains(station.id) && !taken.contains(station.streamUrl)) result.append(station);
    return result;
}

}  // namespace torvelina::radio

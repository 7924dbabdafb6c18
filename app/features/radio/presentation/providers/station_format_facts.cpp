/*
 * Answers the player's question about a station's codec by searching the lists of the radio state,
 * which is read afresh on each lookup.
 */
#include "app/features/radio/presentation/providers/station_format_facts.h"

#include "app/features/radio/presentation/providers/radio_provider.h"

namespace torvelina::radio {

std::optional<playback::StationCatalogFacts> stationCatalogFacts(const RadioState& state, const QString& stationId) {
    // The first match wins: a station in both lists is described by its catalogue entry.
    for (const QList<RadioStation>* list : {&state.stations, &state.favorites}) {
        for (const RadioStation& station : *list) {
            // The catalogue gives no bitrate yet.
            if (station.id == stationId) return playback::StationCatalogFacts{station.codec, 0};
        }
    }
    return std::nullopt;
}

playback::StationFactsLookup stationFactsFrom(ProviderContainer& container) {
    // Holds a plain pointer, so the container must outlive the returned lookup.
    return [container = &container](const QString& stationId) {
        return stationCatalogFacts(container->read(radioProvider), stationId);
    };
}

}  // namespace torvelina::radio

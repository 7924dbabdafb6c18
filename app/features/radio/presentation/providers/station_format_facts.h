#pragma once
// What the player's format line learns of a station from the radio: its catalogue entry's codec
// and bitrate, looked up among the stations and then the favourites (artist stations and streams
// opened from playlist files have no entry to tell).

#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "app/features/radio/presentation/providers/radio_state.h"

#include <optional>

namespace torvelina::radio {

std::optional<playback::StationCatalogFacts> stationCatalogFacts(const RadioState& state, const QString& stationId);

// The lookup start-up hands the player: the radio's state read at the moment of asking.
playback::StationFactsLookup stationFactsFrom(ProviderContainer& container);

}  // namespace torvelina::radio

#include "app/features/radio/presentation/providers/station_cycle.h"

#include "app/features/radio/presentation/providers/play_radio_station.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "platform/state/async_tasks.h"

namespace torvelina::radio {

namespace {

std::optional<RadioStation> stationPlaying(ProviderContainer& container, const playback::PlayerState& state) {
    const std::optional<playback::Track>& track = state.currentTrack();
    if (!track || !track->id.startsWith(QLatin1String("radio_"))) return std::nullopt;
    return radioStationForTrackId(track->id, container.read(radioProvider));
}

}  // namespace

bool canCycleRadio(ProviderContainer& container, const playback::PlayerState& state) {
    const auto station = stationPlaying(container, state);
    return station && radioCycleListForStation(station->id, container.read(radioProvider)).size() >= 2;
}

void switchRadioStation(ProviderContainer& container, const playback::PlayerState& state, int step) {
    const auto station = stationPlaying(container, state);
    if (!station) return;
    const auto next =
        adjacentRadioStation(*station, radioCycleListForStation(station->id, container.read(radioProvider)), step);
    if (next) startDetached(playRadioStation(&container, *next), "switching the station");
}

}  // namespace torvelina::radio

/*
 * Steps from the station being played to a neighbour by turning the player's current track id into
 * a station of the radio state and then into that station's cycle list. The queries and the switch
 * share this lookup, so a track that matches no known station makes cycling unavailable and a
 * switch a no-op. One process-wide flag, raised while a play is awaited, keeps switches from
 * overlapping.
 */
#include "app/features/radio/presentation/providers/station_cycle.h"

#include "app/features/radio/presentation/providers/play_radio_station.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "platform/state/async_tasks.h"

namespace torvelina::radio {

namespace {

bool& switchFlag() {
    static bool switching = false;
    return switching;
}

// Clears the switch flag however the play ends.
struct SwitchUnderWay {
    SwitchUnderWay() { switchFlag() = true; }
    ~SwitchUnderWay() { switchFlag() = false; }
    SwitchUnderWay(const SwitchUnderWay&) = delete;
    SwitchUnderWay& operator=(const SwitchUnderWay&) = delete;
};

std::optional<QString> currentTrackIdOf(const playback::PlayerState& state) {
    if (const auto& track = state.currentTrack()) return track->id;
    return std::nullopt;
}

}  // namespace

bool radioSwitchUnderWay() { return switchFlag(); }

std::optional<RadioStation> currentRadioStationRead(ProviderContainer& reader, const playback::PlayerState& state) {
    return radioStationForTrackId(currentTrackIdOf(state), reader.read(radioProvider));
}

bool canCycleRadioRead(ProviderContainer& reader, const playback::PlayerState& state) {
    const auto station = currentRadioStationRead(reader, state);
    return station && radioCycleListForStation(station->id, reader.read(radioProvider)).size() > 1;
}

bool canCycleRadio(ProviderContainer& container, const playback::PlayerState& state) {
    return canCycleRadioRead(container, state);
}

QCoro::Task<> switchRadioStationRead(ProviderContainer& reader, playback::PlayerState state, int step) {
    // Nothing suspends between this test and raising the flag below, so two calls on one thread
    // cannot both get through.
    if (switchFlag()) co_return;
    const RadioState& radio = reader.read(radioProvider);
    const auto station = radioStationForTrackId(currentTrackIdOf(state), radio);
    if (!station) co_return;
    const auto target = adjacentRadioStation(*station, radioCycleListForStation(station->id, radio), step);
    if (!target) co_return;
    // Raised only once a target exists, so a step without a neighbour leaves the flag alone. The
    // guard lives in the coroutine frame and lowers the flag after the awaited play, also when
    // that throws.
    SwitchUnderWay underWay;
    auto play = playRadioStationRead(reader, *target);
    co_await play;
}

void switchRadioStation(ProviderContainer& container, const playback::PlayerState& state, int step) {
    startDetached(switchRadioStationRead(container, state, step), "switching the station");
}

}  // namespace torvelina::radio

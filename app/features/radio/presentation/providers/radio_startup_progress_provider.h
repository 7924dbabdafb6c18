#pragma once
// The few numbers the radio visuals show while a station starts and plays, taken from the native
// engine's live fields: the start-up progress of the buffer, the rounded live numbers, the
// buffered seconds alone and the intake pace. The numbers are rounded to what the screen shows
// and repeats are dropped, so the visuals repaint only for a visible change although the engine
// state arrives up to thirty times a second.

#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/playback/presentation/providers/player_service_providers.h"
#include "platform/state/stream_provider.h"

#include <cstdint>
#include <optional>

namespace torvelina::radio {

struct RadioLiveNumbers {
    std::int64_t netSpeedKbps = 0;         // rounded to tens; 0: not measured yet
    std::int64_t measuredBitrateKbps = 0;  // rounded to tens; 0: not measured yet
    double bufferSeconds = 0;              // a multiple of 0.25
    bool operator==(const RadioLiveNumbers&) const = default;
};

using EngineState = native_audio::DynamicAudioState;

// None while no live stream plays. Stops at 0.97 until the engine itself reports playing (1.0);
// none while the start goal is unknown.
std::optional<double> radioStartupProgressOf(const EngineState* state);
std::optional<RadioLiveNumbers> radioLiveNumbersOf(const EngineState* state);
std::optional<double> radioBufferSecondsOf(const EngineState* state);
// 0 to 8 in tenths: 0 before the network speed is measured, 1 while the ratio is unknown.
std::optional<double> radioIntakePaceOf(const EngineState* state);

namespace detail {
template <class T, class Map>
Stream<std::optional<T>> liveStream(Ref& ref, Map map) {
    const auto engine = ref.watch(playback::audioEngineProvider);
    return engine->dynamicAudioStateStream().map(
        [map](const std::shared_ptr<const EngineState>& state) { return map(state.get()); });
}
}  // namespace detail

// Every value, repeats included.
extern const StreamProvider<std::optional<double>> radioStartupProgressProvider;
extern const StreamProvider<std::optional<RadioLiveNumbers>> radioLiveNumbersProvider;
extern const StreamProvider<std::optional<double>> radioBufferSecondsProvider;
extern const StreamProvider<std::optional<double>> radioIntakePaceProvider;

}  // namespace torvelina::radio

// Cost of one state poll's reply handling: parsing a full state map, and comparing an
// unchanged reply with the last one (the path taken while nothing changes).

#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/playback/data/datasources/audio_engine_bridge.h"

#include <benchmark/benchmark.h>

using namespace torvelina::native_audio;
using toolkit::EncodableList;
using toolkit::EncodableMap;
using toolkit::EncodableValue;

namespace {

// The whole reply is built from fixed values, so two calls give maps with equal contents. The
// unchanged-reply benchmark relies on this.
EncodableMap stateMap() {
    EncodableList spectrum;
    // The values rise evenly from 0 to 191/192, so they stay just below 1.0.
    for (int i = 0; i < 192; ++i) spectrum.emplace_back(i / 192.0);
    EncodableList bands;
    // Seven identical bands, each a map of eight entries, put a list of nested maps into the reply
    // beside its flat keys.
    for (int i = 0; i < 7; ++i)
        bands.emplace_back(EncodableMap{{"frequencyHz", 3200.0},
                                        {"quality", 1.0},
                                        {"maximumCutDb", 3.0},
                                        {"detectorLevelDb", -20.0},
                                        {"thresholdDb", -24.0},
                                        {"requestedGainDb", -1.0},
                                        {"appliedGainDb", -1.0},
                                        {"isLearning", false}});
    // Position and duration are given as std::int64_t while the other whole numbers are plain int,
    // so the map is built from both integer types. Keep the casts when changing the values.
    return EncodableMap{{"available", true},
                        {"loaded", true},
                        {"playing", true},
                        {"completed", false},
                        {"dynamicEnabled", true},
                        {"compressorEnabled", false},
                        {"bassEnabled", false},
                        {"crystalEnabled", false},
                        {"reverbEnabled", false},
                        {"sampleRateHz", 48000},
                        {"channels", 2},
                        {"positionMs", std::int64_t{61000}},
                        {"durationMs", std::int64_t{240000}},
                        {"volume", 0.8},
                        {"underrunCount", 0},
                        {"callbackCount", 1000},
                        {"maxCallbackMicros", 140},
                        {"bufferFillFrames", 9600},
                        {"bufferCapacityFrames", 96000},
                        {"spectrum", spectrum},
                        {"spectrumWindowCount", 12},
                        {"spectrumDroppedSampleCount", 0},
                        {"detectorLevelDb", -20.0},
                        {"thresholdDb", -24.0},
                        {"requestedGainDb", -1.0},
                        {"appliedGainDb", -1.0},
                        {"isLearning", false},
                        {"dynamicBands", bands},
                        {"compressorDetectorLevelDb", -30.0},
                        {"compressorRequestedGainDb", 0.0},
                        {"compressorAppliedGainDb", 0.0},
                        {"limiterGainDb", 0.0},
                        {"deviceName", "Speakers"},
                        {"exclusiveActive", false},
                        {"outputBits", 24},
                        {"live", false},
                        {"liveState", 0}};
}

// The map is built once before the loop, so the time covers only the parsing. DoNotOptimize keeps
// the compiler from dropping a result that nothing else reads.
void BM_ParseStateMap(benchmark::State& state) {
    const EncodableMap map = stateMap();
    for (auto _ : state) benchmark::DoNotOptimize(DynamicAudioState::fromMap(map));
}
BENCHMARK(BM_ParseStateMap);

void BM_SameAnswerUnchanged(benchmark::State& state) {
    // Two separate calls build two values with equal contents in different objects. A comparison
    // by content finds no difference at which it could stop early, which makes this the long case.
    // A change to one of the two would let it end at the first mismatch and measure something
    // else.
    const EncodableValue a = stateMap(), b = stateMap();
    for (auto _ : state) benchmark::DoNotOptimize(AudioEngineBridge::sameAnswer(a, b));
}
BENCHMARK(BM_SameAnswerUnchanged);

}  // namespace

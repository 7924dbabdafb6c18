/*
 * Builds the maps a fake host answers with, so that a test can start from a complete reply and
 * change just the keys it is about. One function gives a full engine state, another cuts such a
 * state down to its playback keys, and a third gives the values of a single band. They return new
 * maps and share nothing, so a test may alter its copy, for instance by setting an error on it.
 */
#pragma once
// Engine replies as the host writes them, for tests of the bridge and the engine front.

#include "platform/toolkit/encodable_value.h"

#include <cstdint>

namespace playback_test {

inline toolkit::EncodableMap validStateMap(std::int64_t positionMs = 1000, bool playing = true) {
    toolkit::EncodableList spectrum(192, toolkit::EncodableValue(0.25));
    // The numbers fit together: at 44100 Hz a fill of 4410 frames is 0.1 s and a capacity of 88200
    // frames is 2 s.
    return toolkit::EncodableMap{
        {"available", true},
        {"loaded", true},
        {"playing", playing},
        {"completed", false},
        {"dynamicEnabled", false},
        {"compressorEnabled", false},
        {"bassEnabled", false},
        {"crystalEnabled", false},
        {"reverbEnabled", false},
        {"sampleRateHz", 44100},
        {"channels", 2},
        {"positionMs", positionMs},
        {"durationMs", std::int64_t{60000}},
        {"volume", 1.0},
        {"underrunCount", 0},
        {"callbackCount", 10},
        {"maxCallbackMicros", 120},
        {"bufferFillFrames", 4410},
        {"bufferCapacityFrames", 88200},
        {"spectrum", spectrum},
        {"spectrumWindowCount", 3},
        {"spectrumDroppedSampleCount", 0},
        {"detectorLevelDb", -20.0},
        {"thresholdDb", -24.0},
        {"requestedGainDb", 0.0},
        {"appliedGainDb", 0.0},
        {"isLearning", false},
        {"compressorDetectorLevelDb", -30.0},
        {"compressorRequestedGainDb", 0.0},
        {"compressorAppliedGainDb", 0.0},
        {"limiterGainDb", 0.0},
        {"live", false},
        {"liveState", 0},
        {"deviceName", " Speakers "},
    };
}

// The playback facts the host answers for a state: the state's keys that playback acts on.
inline toolkit::EncodableMap playbackFactsOf(const toolkit::EncodableMap& state) {
    toolkit::EncodableMap facts;
    // Keys the state lacks are left out, not filled in: a plain validStateMap() has no liveError
    // or error, so five of the seven remain.
    for (const char* key : {"loaded", "playing", "completed", "live", "liveState", "liveError", "error"})
        if (const toolkit::EncodableValue* value = state.find(key)) facts.set(toolkit::EncodableValue(key), *value);
    return facts;
}

inline toolkit::EncodableMap validBand(double appliedGainDb = -1.0) {
    // By default the applied gain equals the requested -1 dB; passing another value makes the two
    // differ.
    return toolkit::EncodableMap{
        {"frequencyHz", 3200.0},          {"quality", 1.0},       {"maximumCutDb", 3.0},
        {"detectorLevelDb", -20.0},       {"thresholdDb", -24.0}, {"requestedGainDb", -1.0},
        {"appliedGainDb", appliedGainDb}, {"isLearning", true}};
}

}  // namespace playback_test

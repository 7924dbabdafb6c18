#pragma once
// How a station load ended: which candidate address opened and whether it is a fallback stream.
// A station that did not open fails with EngineFailure::stationUnplayable (engine_failure.h).

namespace torvelina::playback {

struct RadioLoadResult {
    int candidateIndex = 0;  // in the item's own candidate order
    bool usedFallbackPath = false;

    bool operator==(const RadioLoadResult&) const = default;
};

}  // namespace torvelina::playback

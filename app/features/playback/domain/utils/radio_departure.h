#pragma once
// Where a local track was left for a station, so that choosing that track again continues there.

#include "app/features/playback/domain/entities/track.h"

#include <QString>

#include <chrono>
#include <optional>

namespace torvelina::playback {

// A station is a track whose id starts with "radio_".
bool isStationTrack(const Track& track);

struct RadioDeparture {
    std::optional<QString> trackId;
    std::chrono::microseconds position{0};
    bool operator==(const RadioDeparture&) const = default;
};

struct RadioDepartureStep {
    RadioDeparture departure;                    // what is remembered afterwards
    std::chrono::microseconds startPosition{0};  // where the chosen track starts
};

// Choosing `chosen` while `leaving` (left at `leftAt`) was current: leaving a local track for a
// station remembers it, unless it had played under five seconds; choosing the remembered track
// again starts it where it was left and forgets it. Anything else changes nothing.
RadioDepartureStep stepRadioDeparture(const RadioDeparture& departure, const Track& chosen,
                                      const std::optional<Track>& leaving, std::chrono::microseconds leftAt);

}  // namespace torvelina::playback

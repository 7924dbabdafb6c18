/*
 * Carries one remembered position from step to step: the caller passes the last departure in and
 * keeps the returned one for the next choice.
 */
#include "app/features/playback/domain/utils/radio_departure.h"

namespace torvelina::playback {

using namespace std::chrono_literals;

bool isStationTrack(const Track& track) { return track.id.startsWith(QStringLiteral("radio_")); }

RadioDepartureStep stepRadioDeparture(const RadioDeparture& departure, const Track& chosen,
                                      const std::optional<Track>& leaving, std::chrono::microseconds leftAt) {
    if (isStationTrack(chosen) && leaving && !isStationTrack(*leaving)) {
        // Leaving this early also forgets any older departure.
        if (leftAt < 5s) return {RadioDeparture{}, 0us};
        return {RadioDeparture{leaving->id, leftAt}, 0us};
    }
    // An empty trackId equals no id, so nothing remembered means no match.
    if (!isStationTrack(chosen) && departure.trackId == chosen.id)
        return {RadioDeparture{}, departure.position};
    return {departure, 0us};
}

}  // namespace torvelina::playback

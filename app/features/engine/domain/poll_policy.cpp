/*
 * Decides how long a position-only poll may wait and whether a reported position changes anything
 * visible. Both work from the clock's second and the seek bar's pixel, and both give up saving
 * work in the last 1.5 s of a known duration. Waits after failures come from a fixed table.
 */
#include "app/features/engine/domain/poll_policy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace torvelina::native_audio {

namespace {

using std::chrono::milliseconds;

// Read a little after a turn: the engine's position must already be past it.
constexpr milliseconds kPastTheTurn{5};
constexpr milliseconds kSecond{1000};
constexpr milliseconds kNearTheEnd{1500};

}  // namespace

std::chrono::milliseconds positionOnlyPollDelay(std::chrono::milliseconds position,
                                                std::chrono::milliseconds duration, int seekBarPixels) {
    const std::int64_t at = std::max<std::int64_t>(position.count(), 0);
    // A duration of 0 skips this test; a position past the end gives a negative remainder and
    // passes it.
    if (duration.count() > 0 && duration - milliseconds(at) < kNearTheEnd) return kPollInterval;
    double untilTurnMs = double(kSecond.count() - at % kSecond.count());
    if (seekBarPixels > 0 && duration.count() > 0) {
        // With 200 s on 1000 pixels a pixel lasts 200 ms; at 1250 ms the next second is 750 ms
        // away but the next pixel 150 ms, so the wait is 155 ms.
        const double pixelMs = double(duration.count()) / seekBarPixels;
        untilTurnMs = std::min(untilTurnMs, pixelMs - std::fmod(double(at), pixelMs));
    }
    return std::max(milliseconds(std::int64_t(std::ceil(untilTurnMs))) + kPastTheTurn, kPollInterval);
}

bool positionTurnsVisibly(milliseconds shown, milliseconds reported, milliseconds duration,
                          int seekBarPixels) {
    if (reported < shown) return true;
    if (duration.count() > 0 && duration - reported < kNearTheEnd) return true;
    if (shown.count() / kSecond.count() != reported.count() / kSecond.count()) return true;
    if (seekBarPixels <= 0 || duration.count() <= 0) return false;
    const auto pixelOf = [&](milliseconds at) {
        // Truncates to a whole pixel, so movement within one pixel does not count as a turn.
        return std::int64_t(double(at.count()) * seekBarPixels / double(duration.count()));
    };
    return pixelOf(shown) != pixelOf(reported);
}

std::chrono::milliseconds telemetryPollRetryDelay(int failureCount) {
    switch (failureCount < 1 ? 1 : failureCount) {
        case 1:
            return milliseconds(250);
        case 2:
            return milliseconds(500);
        case 3:
            return milliseconds(1000);
        case 4:
            return milliseconds(2000);
        default:
            return milliseconds(5000);
    }
}

}  // namespace torvelina::native_audio

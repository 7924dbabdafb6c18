#include "app/features/engine/domain/poll_policy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace torvelina::native_audio {

std::chrono::milliseconds positionOnlyPollDelay(std::chrono::milliseconds position,
                                                std::chrono::milliseconds duration, int seekBarPixels) {
    using std::chrono::milliseconds;
    // Read a little after the turn: the engine's position must already be past it.
    constexpr milliseconds kPastTheTurn{5};
    constexpr milliseconds kSecond{1000};
    constexpr milliseconds kNearTheEnd{1500};
    const std::int64_t at = std::max<std::int64_t>(position.count(), 0);
    if (duration.count() > 0 && duration - milliseconds(at) < kNearTheEnd) return kPollInterval;
    double untilTurnMs = double(kSecond.count() - at % kSecond.count());
    if (seekBarPixels > 0 && duration.count() > 0) {
        const double pixelMs = double(duration.count()) / seekBarPixels;
        untilTurnMs = std::min(untilTurnMs, pixelMs - std::fmod(double(at), pixelMs));
    }
    return std::max(milliseconds(std::int64_t(std::ceil(untilTurnMs))) + kPastTheTurn, kPollInterval);
}

std::chrono::milliseconds telemetryPollRetryDelay(int failureCount) {
    using std::chrono::milliseconds;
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

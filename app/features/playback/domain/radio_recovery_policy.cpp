/*
 * Computes a reconnect delay that grows with the attempt number up to a ceiling.
 */
#include "app/features/playback/domain/radio_recovery_policy.h"

#include <algorithm>

namespace torvelina::playback {

std::chrono::seconds RadioRecoveryPolicy::backoffForAttempt(int attempt) {
    // Attempts 1 to 5 give 2, 4, 6, 8 and 8 s; clamping first also keeps the doubling from
    // overflowing.
    const int n = std::clamp(attempt, 1, 5);
    return std::chrono::seconds(std::clamp(2 * n, 2, 8));
}

}  // namespace torvelina::playback

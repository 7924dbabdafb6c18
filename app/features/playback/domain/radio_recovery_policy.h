#pragma once
// How long a station waits before its next reconnect attempt.

#include <chrono>

namespace torvelina::playback {

struct RadioRecoveryPolicy {
    // 2 x n seconds with n first taken into 1..5, the result kept within 2..8 s.
    static std::chrono::seconds backoffForAttempt(int attempt);
};

}  // namespace torvelina::playback

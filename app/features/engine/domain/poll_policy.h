#pragma once
// How long the native state poll waits after consecutive failures.

#include <chrono>

namespace torvelina::native_audio {

inline constexpr std::chrono::milliseconds kPollInterval{33};
inline constexpr std::chrono::milliseconds kIdlePollInterval{250};
inline constexpr std::chrono::milliseconds kStateReadTimeout{750};

// 1: 250 ms, 2: 500 ms, 3: 1 s, 4: 2 s, 5 and more: 5 s (below 1 counts as 1).
std::chrono::milliseconds telemetryPollRetryDelay(int failureCount);

}  // namespace torvelina::native_audio

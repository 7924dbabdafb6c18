#pragma once
// How often the native state poll reads the engine, and how long it waits after consecutive failures.

#include <chrono>

namespace torvelina::native_audio {

inline constexpr std::chrono::milliseconds kPollInterval{33};
inline constexpr std::chrono::milliseconds kIdlePollInterval{250};
inline constexpr std::chrono::milliseconds kStateReadTimeout{750};

// While the window shows nothing of the engine's live telemetry but the playing position (a clock
// readout turning each second, and a seek bar `seekBarPixels` device pixels wide, 0 for none): the
// wait until just past the position's next visible turn, at least kPollInterval; near the end of
// `duration` the poll keeps its full rate, so the end is taken as soon as it comes.
std::chrono::milliseconds positionOnlyPollDelay(std::chrono::milliseconds position,
                                                std::chrono::milliseconds duration, int seekBarPixels);

// While the window shows nothing of the live telemetry but the playing position: whether a
// position a player reports (`reported`, after `shown` was last passed on) turns what shows it (the
// clock's second, or the seek bar's pixel of `seekBarPixels`, 0 for none), or is one playback acts
// on: a step back, or the last moments of `duration`, which keep every report.
bool positionTurnsVisibly(std::chrono::milliseconds shown, std::chrono::milliseconds reported,
                          std::chrono::milliseconds duration, int seekBarPixels);

// 1: 250 ms, 2: 500 ms, 3: 1 s, 4: 2 s, 5 and more: 5 s (below 1 counts as 1).
std::chrono::milliseconds telemetryPollRetryDelay(int failureCount);

}  // namespace torvelina::native_audio

#pragma once
// The length of an audio file whose tags give none, measured by opening it with FFmpeg. Every
// open and probe has a deadline, enforced inside FFmpeg through its interrupt callback and again
// by the awaiting side, so a damaged file never holds a scan up.

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace torvelina::library {

inline constexpr std::chrono::milliseconds kDurationProbeLimit{4000};

// Whole seconds, rounded toward zero; nothing when FFmpeg knows no length, fails, or the
// deadline passes first. Blocks; safe on any thread.
std::optional<std::int64_t> probeDurationSeconds(const QString& path, std::chrono::milliseconds limit);

// How the scanner measures: the path in, whole seconds (0 when unknown) out.
using DurationMeasure = std::function<QCoro::Task<std::int64_t>(QString path)>;

// `probeDurationSeconds` on a pool thread; the result is given up when `limit` (plus a short
// grace for the thread's start) passes without one.
DurationMeasure ffmpegDurationMeasure(std::chrono::milliseconds limit = kDurationProbeLimit);

}  // namespace torvelina::library

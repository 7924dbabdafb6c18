#pragma once
// The figures of one live stream's intake, as its embedder reads them from the engine.

#include <QString>

#include <chrono>
#include <cstdint>

namespace torvelina::radio {

enum class LiveIntakeStatus { off, connecting, buffering, playing, stalled, failed };

struct LiveIntakeSnapshot {
    LiveIntakeStatus status = LiveIntakeStatus::off;
    std::chrono::microseconds buffered{0};  // decoded audio ahead
    QString decoderName;                    // trimmed; empty when unknown
    std::int64_t sampleRateHz = 0;
    std::int64_t measuredBitrateKbps = 0;  // 0: not measured
    std::int64_t netSpeedKbps = 0;         // 0: not measured
    bool operator==(const LiveIntakeSnapshot&) const = default;
};

}  // namespace torvelina::radio

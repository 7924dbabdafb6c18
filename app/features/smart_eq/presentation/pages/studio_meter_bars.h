#pragma once
// What the studio's meter rail shows of a level reading: each channel's RMS and peak on the
// rail's 60 dB scale, after the volume. A bar jumps up at once and falls by 0.35 of full scale a
// second, as the spectrum's bars do, so a reading that stops lets the rail sink to zero.

#include "app/features/smart_eq/domain/usb_dac_frames.h"

#include <optional>

namespace torvelina::smart_eq {

struct MeterBars {
    double leftLevel = 0.0;
    double rightLevel = 0.0;
    double leftPeak = 0.0;
    double rightPeak = 0.0;

    bool operator==(const MeterBars&) const = default;
};

// The reading's four levels on the rail, each times the volume (clamped to 0..1); all 0 without one.
MeterBars meterBarsOf(const std::optional<DspTelemetryFrame>& reading, double volume);
// The bars `dtSeconds` after `previous` towards `target`.
MeterBars fallingMeterBars(const MeterBars& previous, const MeterBars& target, double dtSeconds);

}  // namespace torvelina::smart_eq

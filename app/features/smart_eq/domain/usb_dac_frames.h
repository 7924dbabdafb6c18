#pragma once
// What the USB DAC channel answers, read the way the studio relies on: malformed or absent
// replies become "no frame" (or a failed result where the caller must hear it), never a crash.

#include "platform/base/result.h"
#include "platform/toolkit/encodable_value.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace torvelina::smart_eq {

// The answer to stopping the DAC stream.
struct OstirPassportResult {
    bool found = false;
    std::optional<QString> passport;
    std::optional<QString> message;
    bool operator==(const OstirPassportResult&) const = default;
};

// One spectrum reading: at least two bins on a log axis from 20 Hz to 20 kHz, unclamped.
struct DspSpectrumFrame {
    QList<double> bins;
    bool operator==(const DspSpectrumFrame&) const = default;
};

// One level reading, linear amplitudes 0..1 (1.0 = full scale).
struct DspTelemetryFrame {
    bool isDspSource = false;
    double peakL = 0.0;
    double peakR = 0.0;
    double rmsL = 0.0;
    double rmsR = 0.0;
    bool operator==(const DspTelemetryFrame&) const = default;
};

std::size_t hashOf(const DspTelemetryFrame& frame);

// A null reply means nothing found; "found" counts only as the boolean true; a passport or
// message of another type than text fails.
Result<OstirPassportResult> decodeOstirPassport(const toolkit::EncodableValue& reply);
// None for a null reply, a source code of 0 (or none readable), or fewer than two bins.
std::optional<DspSpectrumFrame> decodeDspSpectrum(const toolkit::EncodableValue& reply);
// None for a null reply or a source code of 0; each level finite and clamped, else 0.
std::optional<DspTelemetryFrame> decodeDspTelemetry(const toolkit::EncodableValue& reply);

}  // namespace torvelina::smart_eq

template <>
struct std::hash<torvelina::smart_eq::DspTelemetryFrame> {
    std::size_t operator()(const torvelina::smart_eq::DspTelemetryFrame& frame) const noexcept {
        return torvelina::smart_eq::hashOf(frame);
    }
};

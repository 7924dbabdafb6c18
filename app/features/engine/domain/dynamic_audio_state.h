#pragma once
// The native engine's state as one reply carries it, parsed strictly: a missing or mistyped
// required key fails the parse with a text naming it; display keys fall back to zero, empty or none.

#include "app/features/engine/domain/live_state.h"

#include "platform/base/result.h"
#include "platform/toolkit/encodable_value.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace torvelina::native_audio {

using Millis = std::chrono::milliseconds;

struct DynamicEqTelemetry {
    double detectorLevelDb = 0.0, thresholdDb = 0.0, appliedGainDb = 0.0;
    bool isLearning = false;
    bool operator==(const DynamicEqTelemetry&) const = default;
};

struct DynamicEqBandState {
    double frequencyHz = 0.0, quality = 0.0, maximumCutDb = 0.0;
    DynamicEqTelemetry telemetry;
    bool operator==(const DynamicEqBandState&) const = default;
};

class DynamicAudioState {
public:
    static constexpr int kSpectrumBins = 192;
    static constexpr int kMaximumDynamicBands = 16;

    // Fails with the text of the first fault found.
    static Result<DynamicAudioState> fromMap(const toolkit::EncodableMap& map);

    bool loaded = false, playing = false, completed = false, dynamicEnabled = false,
         compressorEnabled = false, bassEnabled = false, crystalEnabled = false, reverbEnabled = false;
    qint64 sampleRateHz = 0;
    Millis position{0};
    Millis duration{0};
    double volume = 0.0;
    qint64 underrunCount = 0, maxCallbackMicros = 0, bufferFillFrames = 0, bufferCapacityFrames = 0;
    QList<double> spectrum;
    qint64 spectrumWindowCount = 0;
    DynamicEqTelemetry dynamicTelemetry;
    QList<DynamicEqBandState> dynamicBands;
    double compressorDetectorLevelDb = 0.0, compressorRequestedGainDb = 0.0, compressorAppliedGainDb = 0.0,
           limiterGainDb = 0.0;
    std::optional<QString> deviceName;
    bool exclusiveActive = false;
    int outputBits = 0;
    std::optional<QString> bitPerfectNote;
    double trackGainDb = 0.0;
    qint64 clippedFrames = 0;
    double channelPeakLeft = 0.0, channelPeakRight = 0.0;
    // Each channel's output RMS over the engine's last 50 ms window.
    double channelRmsLeft = 0.0, channelRmsRight = 0.0;
    bool live = false;
    LiveState liveState = LiveState::off;
    std::optional<QString> liveError;
    Millis liveBuffered{0};
    QString liveTitle, liveStation;
    qint64 liveStallCount = 0;
    double liveIntakeRatio = 0.0;
    qint64 liveNetSpeedKbps = 0, liveMeasuredBitrateKbps = 0;
    Millis liveStartGoal{0};
    std::optional<QString> decoderName;
    // The engine's last error: why an operation was refused or why the item stopped on its own.
    std::optional<QString> error;

    bool operator==(const DynamicAudioState&) const = default;

    // "Active • 96 kHz • 24 bit exclusive", "Nothing is playing" or "Shared mode (system mixer) • 48 kHz".
    QString outputSummary() const;
};

// The wording of `DynamicAudioState::outputSummary` from the facts it reads.
QString outputSummaryOf(bool exclusiveActive, qint64 sampleRateHz, int outputBits);

}  // namespace torvelina::native_audio

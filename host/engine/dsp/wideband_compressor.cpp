#include "host/engine/dsp/wideband_compressor.h"

#include "host/engine/dsp/decibels.h"
#include "host/engine/dsp/dsp_math.h"
#include "host/engine/dsp/knee_gain.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace torvelina::dsp {

namespace {

constexpr double tinyGainDb = 1e-30;

// The engine's text for a value out of its range, by the value's name in the shared table.
std::string rangeText(std::string_view name) {
    struct Text {
        std::string_view name;
        const char* text;
    };
    static constexpr Text texts[] = {
        {"sampleRate", "Compressor sample rate is invalid."},
        {"thresholdDbfs", "Compressor threshold is outside [-60, 0] dBFS."},
        {"ratio", "Compressor ratio is outside [1, 20]."},
        {"kneeDb", "Compressor knee is outside [0, 24] dB."},
        {"attackMs", "Compressor attack is outside [0.1, 2000] ms."},
        {"releaseMs", "Compressor release is outside [5, 10000] ms."},
        {"maximumReductionDb", "Compressor maximum reduction is outside [0, 12] dB."},
    };
    for (const Text& t : texts)
        if (t.name == name) return t.text;
    return "Compressor " + std::string(name) + " is outside its range.";
}

}  // namespace

Result<WidebandCompressor> WidebandCompressor::create(const WidebandCompressorSettings& s,
                                                      double sampleRateHz) {
    if (const std::optional<OutOfRange> outside = firstCompressorRangeError(s, sampleRateHz))
        return Result<WidebandCompressor>::failure(rangeText(outside->range.name));
    return WidebandCompressor(s, sampleRateHz);
}

WidebandCompressor::WidebandCompressor(const WidebandCompressorSettings& settings, double sampleRateHz)
    : settings_(settings),
      attackCoefficient_(smoothingCoefficient(settings.attackMs, sampleRateHz)),
      releaseCoefficient_(smoothingCoefficient(settings.releaseMs, sampleRateHz)),
      // The gain computer asks for nothing up to the knee's lower edge.
      kneeStartPower_(
          std::pow(10.0, (settings.thresholdDbfs - std::max(settings.kneeDb, 0.0) / 2.0) / 10.0)) {}

bool WidebandCompressor::isActive() const noexcept {
    return settings_.enabled && settings_.maximumReductionDb > 0.0 && settings_.ratio > 1.0;
}

void WidebandCompressor::reset() noexcept {
    envelope_ = powerFloor;
    levels_ = WidebandCompressorTelemetry{};
    gainOfDb_ = 0.0;
    gain_ = 1.0f;
}

WidebandCompressorTelemetry WidebandCompressor::telemetry() const noexcept {
    return isActive() ? levels_ : WidebandCompressorTelemetry{};
}

void WidebandCompressor::process(float* block, std::size_t frames) noexcept {
    if (!isActive() || block == nullptr || frames == 0) {
        return;
    }
    const double thresholdDbfs = settings_.thresholdDbfs;
    const double ratio = settings_.ratio;
    const double kneeDb = settings_.kneeDb;
    const double maximumReductionDb = settings_.maximumReductionDb;
    // A power below this share of the knee's edge lies below it for certain, far beyond the
    // rounding of the level in dB: no logarithm is needed to know the request is 0.
    const double quietPower = kneeStartPower_ * (1.0 - 1e-9);
    double envelope = envelope_;
    WidebandCompressorTelemetry levels = levels_;
    double gainOfDb = gainOfDb_;
    float gain = gain_;
    float* sample = block;
    for (std::size_t frame = 0; frame < frames; ++frame, sample += 2) {
        // A non-finite sample is passed on unchanged but read as 0 by the detector, so it cannot
        // leave the envelope (and with it every later gain) non-finite.
        const double left = finiteOrZero(sample[0]);
        const double right = finiteOrZero(sample[1]);
        const double power = (left * left + right * right) / 2.0;

        const double k = envelope < power ? attackCoefficient_ : releaseCoefficient_;
        envelope = std::max((envelope - power) * k + power, powerFloor);

        levels.requestedGainDb = 0.0;
        if (envelope >= quietPower) {
            const double levelDb = std::max(powerToDb(envelope), -120.0);
            levels.requestedGainDb =
                std::clamp(kneeGainDb(levelDb - thresholdDbfs, ratio, kneeDb), -maximumReductionDb, 0.0);
        }
        const double g =
            levels.appliedGainDb > levels.requestedGainDb ? attackCoefficient_ : releaseCoefficient_;
        levels.appliedGainDb =
            std::clamp((levels.appliedGainDb - levels.requestedGainDb) * g + levels.requestedGainDb,
                       -maximumReductionDb, 0.0);

        // The gain holds still at 0 dB and at the deepest reduction: convert only when it moved.
        if (levels.appliedGainDb != gainOfDb) {
            gainOfDb = levels.appliedGainDb;
            gain = static_cast<float>(dbToLinear(gainOfDb));
        }
        sample[0] *= gain;
        sample[1] *= gain;
    }
    // The detector level is only read between blocks.
    levels.detectorLevelDb = std::max(powerToDb(envelope), -120.0);
    gainOfDb_ = gainOfDb;
    gain_ = gain;
    envelope_ = envelope;
    levels_ = levels;
    // The applied gain creeps toward 0 dB in silence; far below audibility it is 0.
    levels_.appliedGainDb = zeroBelow(levels_.appliedGainDb, tinyGainDb);
}

}  // namespace torvelina::dsp

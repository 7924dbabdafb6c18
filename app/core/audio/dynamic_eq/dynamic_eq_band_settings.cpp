#include "app/core/audio/dynamic_eq/dynamic_eq_band_settings.h"

#include "app/core/utils/number_text.h"
#include "app/core/utils/value_errors.h"

#include <algorithm>
#include <cmath>

namespace torvelina::audio {

namespace {

void finiteInRange(const char* name, double value, double lower, double upper) {
    if (std::isfinite(value) && lower <= value && value <= upper) return;
    throw ArgumentError::value(value, QString::fromLatin1(name),
                               QStringLiteral("must be finite and inside ") + shortestNumberText(lower) +
                                   QStringLiteral("..") + shortestNumberText(upper));
}

}  // namespace

const char* nameOf(DynamicEqThresholdMode mode) {
    return mode == DynamicEqThresholdMode::fixed ? "fixed" : "adaptive";
}

const std::array<DynamicEqBandRange, 14>& dynamicEqBandRanges() {
    using S = DynamicEqBandSettings;
    static const std::array<DynamicEqBandRange, 14> ranges = {{
        {"frequencyHz", &S::frequencyHz, 10.0, 10.0},
        {"quality", &S::quality, 0.1, 18.0},
        {"detectorQuality", &S::detectorQuality, 0.1, 18.0},
        {"maximumCutDb", &S::maximumCutDb, 0.0, 6.0},
        {"fixedThresholdDb", &S::fixedThresholdDb, -120.0, 0.0},
        {"adaptiveOffsetDb", &S::adaptiveOffsetDb, 0.0, 30.0},
        {"ratio", &S::ratio, 1.0, 20.0},
        {"kneeDb", &S::kneeDb, 0.0, 24.0},
        {"detectorAttackMs", &S::detectorAttackMs, 0.1, 500.0},
        {"detectorReleaseMs", &S::detectorReleaseMs, 1.0, 5000.0},
        {"gainAttackMs", &S::gainAttackMs, 0.1, 500.0},
        {"gainReleaseMs", &S::gainReleaseMs, 1.0, 5000.0},
        {"learningMs", &S::learningMs, 0.0, 10000.0},
        {"baselineTrackingMs", &S::baselineTrackingMs, 100.0, 60000.0},
    }};
    return ranges;
}

void validate(const DynamicEqBandSettings& settings, double sampleRateHz) {
    finiteInRange("sampleRate", sampleRateHz, 8000.0, 768000.0);
    for (const DynamicEqBandRange& range : dynamicEqBandRanges()) {
        const double upper = range.field == &DynamicEqBandSettings::frequencyHz
                                 ? std::max(10.0, 0.49 * sampleRateHz)
                                 : range.upper;
        finiteInRange(range.name, settings.*range.field, range.lower, upper);
    }
}

}  // namespace torvelina::audio

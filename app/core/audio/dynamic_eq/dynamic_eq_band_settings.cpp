/*
 * Supplies a default band and two forms of one range check. Both forms ask the shared table for
 * the first value out of range and word it through the same helper, so the thrown and the returned
 * text can't drift apart.
 */
#include "app/core/audio/dynamic_eq/dynamic_eq_band_settings.h"

#include "app/core/utils/number_text.h"
#include "app/core/utils/value_errors.h"

#include <optional>

namespace torvelina::audio {

// Only the pointer is handed on, so the name's text must be null-terminated and outlive this call.
const char* nameOf(DynamicEqThresholdMode mode) { return dynamicEqThresholdModeName(mode).data(); }

DynamicEqBandSettings unconfiguredDynamicEqBand() {
    // Fields not set here keep the defaults of the shared struct.
    DynamicEqBandSettings settings;
    settings.enabled = false;
    settings.frequencyHz = 3200.0;
    settings.maximumCutDb = 3.0;
    return settings;
}

namespace {

ArgumentError outOfRangeError(const OutOfRange& outside) {
    const SettingRange& range = outside.range;
    return ArgumentError::value(outside.value,
                                QString::fromLatin1(range.name.data(), qsizetype(range.name.size())),
                                QStringLiteral("must be finite and inside ") + shortestNumberText(range.low) +
                                    QStringLiteral("..") + shortestNumberText(range.high));
}

}  // namespace

void validate(const DynamicEqBandSettings& settings, double sampleRateHz) {
    const std::optional<OutOfRange> outside = firstDynamicEqBandRangeError(settings, sampleRateHz);
    if (outside) throw outOfRangeError(*outside);
}

Result<void> checkDynamicEqBand(const DynamicEqBandSettings& settings, double sampleRateHz) {
    const std::optional<OutOfRange> outside = firstDynamicEqBandRangeError(settings, sampleRateHz);
    // The exception object is built only for its text and is not thrown.
    if (outside) return Error{outOfRangeError(*outside).what()};
    return {};
}

}  // namespace torvelina::audio

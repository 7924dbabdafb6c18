/*
 * Supplies the application's fallback band settings and turns the first finding of the shared
 * range check into an exception.
 */
#include "app/features/windows/audio/dynamic_eq_band_settings.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace torvelina::native_audio {

DynamicEqBandSettings unrememberedDynamicEqSettings() {
    // Fields not assigned below keep the defaults of the shared struct.
    DynamicEqBandSettings settings;
    settings.enabled = false;
    settings.frequencyHz = 3200.0;
    settings.maximumCutDb = 2.0;
    return settings;
}

void validate(const DynamicEqBandSettings& settings, double sampleRateHz) {
    const std::optional<OutOfRange> outside = firstDynamicEqBandRangeError(settings, sampleRateHz);
    if (!outside) return;
    // The name is passed with its length, so it need not end in a null character. Low, high and
    // the offending value fill the remaining places in that order.
    throw std::invalid_argument(
        QStringLiteral("%1: must be finite and inside %2..%3: %4")
            .arg(QString::fromLatin1(outside->range.name.data(), qsizetype(outside->range.name.size())))
            .arg(outside->range.low)
            .arg(outside->range.high)
            .arg(outside->value)
            .toStdString());
}

}  // namespace torvelina::native_audio

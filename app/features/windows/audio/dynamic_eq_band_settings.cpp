#include "app/features/windows/audio/dynamic_eq_band_settings.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace torvelina::native_audio {

namespace {

void check(const char* name, double value, double low, double high) {
    if (std::isfinite(value) && value >= low && value <= high) return;
    throw std::invalid_argument(QStringLiteral("%1: must be finite and inside %2..%3: %4")
                                    .arg(QString::fromLatin1(name))
                                    .arg(low)
                                    .arg(high)
                                    .arg(value)
                                    .toStdString());
}

}  // namespace

void DynamicEqBandSettings::validate(double sampleRateHz) const {
    check("sampleRate", sampleRateHz, 8000.0, 768000.0);
    check("frequencyHz", frequencyHz, 10.0, std::max(10.0, 0.49 * sampleRateHz));
    check("quality", quality, 0.1, 18.0);
    check("detectorQuality", detectorQuality, 0.1, 18.0);
    check("maximumCutDb", maximumCutDb, 0.0, 6.0);
    check("fixedThresholdDb", fixedThresholdDb, -120.0, 0.0);
    check("adaptiveOffsetDb", adaptiveOffsetDb, 0.0, 30.0);
    check("ratio", ratio, 1.0, 20.0);
    check("kneeDb", kneeDb, 0.0, 24.0);
    check("detectorAttackMs", detectorAttackMs, 0.1, 500.0);
    check("detectorReleaseMs", detectorReleaseMs, 1.0, 5000.0);
    check("gainAttackMs", gainAttackMs, 0.1, 500.0);
    check("gainReleaseMs", gainReleaseMs, 1.0, 5000.0);
    check("learningMs", learningMs, 0.0, 10000.0);
    check("baselineTrackingMs", baselineTrackingMs, 100.0, 60000.0);
}

}  // namespace torvelina::native_audio

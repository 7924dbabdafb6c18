#include "app/features/radio/presentation/radio_radar_telemetry_rules.h"

#include "app/core/localization/formatters.h"
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/l10n/app_localizations.h"

#include <cmath>

namespace torvelina {

RadarTelemetryTexts radarTelemetryTexts(const radio::RadioLiveNumbers& numbers, const AppLocalizations& texts) {
    RadarTelemetryTexts out;
    out.weight = numbers.measuredBitrateKbps < 1 ? texts.intakeMeasuring()
                                                 : QStringLiteral("~") + fmtKbps(double(numbers.measuredBitrateKbps));
    out.speed = numbers.netSpeedKbps < 1 ? QStringLiteral("—") : fmtKbps(double(numbers.netSpeedKbps));
    const double seconds = numbers.bufferSeconds;
    // A reserve that is not a number is shown as it is rather than hidden behind the dash.
    out.reserve = !(seconds <= 0) ? texts.reserveSeconds(fmtSeconds(seconds)) : texts.reserveDash();
    out.reserveColour = radio::LiveBufferGauge::colorForSeconds(seconds);
    out.bufferedMs = std::isfinite(seconds) ? std::llround(seconds * 1000) : 0;
    return out;
}

QColor radarFormatPlateColour(const QString& codecLabel, const QColor& accent) {
    const QString codec = codecLabel.toLower();
    if (codec.contains(QLatin1String("flac"))) return QColor::fromRgb(0xB388FF);
    if (codec.contains(QLatin1String("dsd")) || codec.contains(QLatin1String("dsf")) ||
        codec.contains(QLatin1String("dff")))
        return QColor::fromRgb(0x00D84A);
    return accent;
}

}  // namespace torvelina

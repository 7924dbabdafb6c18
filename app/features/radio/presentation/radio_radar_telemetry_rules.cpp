/*
 * Turns the live numbers of a station into the radar's read-out texts and computes where each
 * read-out lies. Texts and geometry are independent of each other. Sizes are fractions of the
 * radar's shorter side, so the read-outs scale with it, while their horizontal spread follows the
 * full width.
 */
#include "app/features/radio/presentation/radio_radar_telemetry_rules.h"

#include "app/core/localization/formatters.h"
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/l10n/app_localizations.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

constexpr double kTelemetryMargin = 0.04;
constexpr double kTelemetryGap = 0.04;
constexpr double kTelemetryValue = 0.048;
constexpr double kTelemetryLabel = 0.026;
// Comes to 0.0325 of the shorter side, between the label's size and the value's.
constexpr double kTelemetryReserve = 1.25 * kTelemetryLabel;
constexpr double kTelemetryPlateText = 0.86 * 0.04;
constexpr double kTelemetryPlateBox = 0.42;
constexpr double kTelemetryGaugeGap = 0.008;
constexpr double kTelemetryGauge = 0.03;
constexpr double kTelemetryLine = 1.25;  // a line's height per pixel of text
constexpr double kPlatePadding = 0.2;    // above and below, per pixel of the plate's text

}  // namespace

RadarTelemetryTexts radarTelemetryTexts(const radio::RadioLiveNumbers& numbers, const AppLocalizations& texts) {
    RadarTelemetryTexts out;
    // Anything below 1 counts as not measured yet, so a zero never appears as a bitrate.
    out.weight = numbers.measuredBitrateKbps < 1 ? texts.intakeMeasuring()
                                                 : QStringLiteral("~") + fmtKbps(double(numbers.measuredBitrateKbps));
    out.speed = numbers.netSpeedKbps < 1 ? QStringLiteral("—") : fmtKbps(double(numbers.netSpeedKbps));
    const double seconds = numbers.bufferSeconds;
    // A reserve that is not a number is shown as it is rather than hidden behind the dash.
    out.reserve = !(seconds <= 0) ? texts.reserveSeconds(fmtSeconds(seconds)) : texts.reserveDash();
    out.reserveColour = radio::LiveBufferGauge::colorForSeconds(seconds);
    // llround has no defined result for an infinite or NaN value, so those give 0. A reserve of
    // 2.5 seconds gives 2500.
    out.bufferedMs = std::isfinite(seconds) ? std::llround(seconds * 1000) : 0;
    return out;
}

RadarTelemetryLayout radarTelemetryLayout(const QSizeF& size, bool plate) {
    RadarTelemetryLayout out;
    const double a = std::min(size.width(), size.height());
    // Written as a negation so that NaN is caught along with zero and negative sizes; the layout
    // then stays all zeros with empty rectangles.
    if (!(a > 0)) return out;
    out.valuePixels = kTelemetryValue * a;
    out.labelPixels = kTelemetryLabel * a;
    out.reservePixels = kTelemetryReserve * a;
    out.platePixels = kTelemetryPlateText * a;
    const double margin = kTelemetryMargin * a;
    const double left = margin;
    const double width = size.width() - 2 * margin;

    // On a radar of 400 by 300 the margin and the gap are 12 each, the inner width is 376, and
    // each corner is (376 - 12) / 2 = 182 wide.
    const double cornerWidth = (width - kTelemetryGap * a) / 2;
    const double cornerHeight = kTelemetryLine * (out.valuePixels + 2 * out.labelPixels);
    out.weight = QRectF(left, margin, cornerWidth, cornerHeight);
    out.speed = QRectF(left + width - cornerWidth, margin, cornerWidth, cornerHeight);

    const double gaugeHeight = kTelemetryGauge * a;
    // The bottom is laid out upwards: the gauge rests on the margin, and the reserve and the plate
    // share the bottom edge just above it.
    out.gauge = QRectF(left, size.height() - margin - gaugeHeight, width, gaugeHeight);
    const double rowBottom = out.gauge.top() - kTelemetryGaugeGap * a;
    const double reserveHeight = kTelemetryLine * out.reservePixels;
    const double reserveWidth = plate ? width * 3 / 7 : width;
    out.reserve = QRectF(left, rowBottom - reserveHeight, reserveWidth, reserveHeight);
    if (plate) {
        const double plateHeight = kTelemetryLine * out.platePixels + 2 * kPlatePadding * out.platePixels;
        // At 400 by 300 the reserve takes about 161 of the 376 pixels and the plate's box 0.42 ·
        // 300 = 126, so the two do not overlap.
        const double plateWidth = std::min(kTelemetryPlateBox * a, width - reserveWidth);
        out.plate = QRectF(left + width - plateWidth, rowBottom - plateHeight, plateWidth, plateHeight);
    }
    return out;
}

QColor radarFormatPlateColour(const QString& codecLabel, const QColor& accent) {
    // Lower-casing makes the substring tests ignore case. FLAC is tested first and wins if a label
    // names both families.
    const QString codec = codecLabel.toLower();
    if (codec.contains(QLatin1String("flac"))) return QColor::fromRgb(0xB388FF);
    if (codec.contains(QLatin1String("dsd")) || codec.contains(QLatin1String("dsf")) ||
        codec.contains(QLatin1String("dff")))
        return QColor::fromRgb(0x00D84A);
    return accent;
}

}  // namespace torvelina

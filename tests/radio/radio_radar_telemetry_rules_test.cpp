// The radar's read-outs of a playing station: nothing measured yet, measured numbers, and the
// format plate's colour by codec.

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"
#include "app/features/radio/presentation/radio_radar_telemetry_rules.h"
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// The three inputs are the intake speed in kbit/s, the stream's bitrate in kbit/s and the buffered
// seconds. Zero stands for not measured and becomes a dash or a measuring text, never a formatted
// zero. The reserve's colour comes from the same gauge function in both cases, so the read-out and
// the gauge agree.
TEST(RadioRadarTelemetryRules, UnmeasuredNumbersReadAsDashesAndMeasuredOnesAsTheirTexts) {
    const AppLocalizations& texts = L10n::current();
    const RadarTelemetryTexts none = radarTelemetryTexts({0, 0, 0.0}, texts);
    EXPECT_EQ(none.speed, QStringLiteral("—"));
    EXPECT_EQ(none.weight, texts.intakeMeasuring());
    EXPECT_EQ(none.reserve, texts.reserveDash());
    EXPECT_EQ(none.reserveColour, radio::LiveBufferGauge::colorForSeconds(0));
    EXPECT_EQ(none.bufferedMs, 0);

    const RadarTelemetryTexts live = radarTelemetryTexts({1450, 320, 12.5}, texts);
    EXPECT_EQ(live.speed, fmtKbps(1450));
    EXPECT_EQ(live.weight, QStringLiteral("~") + fmtKbps(320));
    EXPECT_EQ(live.reserve, texts.reserveSeconds(fmtSeconds(12.5)));
    EXPECT_EQ(live.reserveColour, radio::LiveBufferGauge::colorForSeconds(12.5));
    EXPECT_NE(live.reserveColour, none.reserveColour);
    // 12.5 s become 12500 ms, so the fraction of a second is kept.
    EXPECT_EQ(live.bufferedMs, 12500);
}

TEST(RadioRadarTelemetryRules, ThePlateIsVioletForFlacGreenForDsdAndTheAccentOtherwise) {
    const QColor accent(0xE0, 0xA8, 0x20);
    struct Case {
        const char* codec;
        QColor colour;
    };
    // Letter case doesn't matter, and "flac 24" shows that text after the codec name is allowed.
    // DSD, DSF and DFF share one colour, while other codecs get the accent that was passed in.
    for (const Case& c : {Case{"FLAC", QColor::fromRgb(0xB388FF)}, Case{"flac 24", QColor::fromRgb(0xB388FF)},
                          Case{"DSD", QColor::fromRgb(0x00D84A)}, Case{"DSF", QColor::fromRgb(0x00D84A)},
                          Case{"dff", QColor::fromRgb(0x00D84A)}, Case{"MP3", accent}, Case{"", accent}})
        EXPECT_EQ(radarFormatPlateColour(QString::fromLatin1(c.codec), accent), c.colour) << c.codec;
}

}  // namespace
}  // namespace torvelina

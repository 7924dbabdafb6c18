// The radio vessel of the player's artwork: the station face's grow-in over time and which logo
// texts it shows, the read-outs' places on the radar, the sweep's pace and colour from the live
// numbers, and the artwork drawn for a station (vessel, read-outs) and for a file (neither).

#include "app/core/localization/formatters.h"
#include "app/features/player/presentation/widgets/album_art_widget.h"
#include "app/features/radio/presentation/radio_radar_telemetry_rules.h"
#include "app/features/radio/presentation/widgets/ether_radar_scope.h"
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/features/radio/presentation/widgets/radio_buffering_indicator.h"
#include "app/features/radio/presentation/widgets/radio_radar_telemetry.h"
#include "app/features/radio/presentation/widgets/station_face_in_radar_center.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/stream.h"
#include "ui/ui_test_support.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using player::AlbumArtWidget;
using radio::RadioLiveNumbers;
using radio::RadioRadarTelemetry;

// The expected 0.875 at half time is what a cubic ease-out gives: 1 - (1 - 0.5)^3. The same curve
// at 300 ms gives 1 - 0.75^3, about 0.578, which is why the last check asks for more than 0.5.
TEST(StationFaceGrowIn, GrowsFromNothingToWholeOverOnePointTwoSecondsEasingOut) {
    struct Case {
        std::chrono::microseconds elapsed;
        double value;
    };
    // Both ends are clamped: a time before the start reads as 0, and 1201 ms or 5 s stay at 1
    // instead of running past the whole size.
    const Case cases[] = {
        {-5ms, 0.0}, {0ms, 0.0}, {600ms, 0.875}, {1200ms, 1.0}, {1201ms, 1.0}, {5s, 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(radio::stationFaceGrowIn(c.elapsed), c.value, 1e-9) << c.elapsed.count();
    // Easing out: more than half grown at a quarter of the time.
    EXPECT_GT(radio::stationFaceGrowIn(300ms), 0.5);
}

// tick() takes the time since the start, not a step. Two ticks of 600 ms therefore stay at 0.875,
// while steps would have added up to 1200 ms and a whole face.
TEST(StationFaceGrowIn, AFrameWithNoElapsedTimeChangesNothingAndTheGrowInEndsWhole) {
    radio::StationFaceInRadarCenter face(nullptr);
    face.tick(600ms);
    const double mid = face.growIn();
    EXPECT_NEAR(mid, 0.875, 1e-9);
    face.tick(600ms);  // dt 0
    EXPECT_EQ(face.growIn(), mid);
    face.tick(1200ms);
    // The end is compared exactly, without a tolerance: at 1200 ms the value must be 1.0 itself,
    // and growing() must turn false at that same tick.
    EXPECT_EQ(face.growIn(), 1.0);
    EXPECT_FALSE(face.growing());
}

// The "asset:" prefix marks a shipped logo and is cut off to get the path. A cached file or a web
// address gives no path, and neither does a station without a clear logo.
TEST(StationFace, OnlyAShippedAssetIsAFaceAndAnArtistsFaceIsLarger) {
    struct Case {
        std::optional<QString> clear;
        std::optional<QString> asset;
    };
    const Case cases[] = {
        {QStringLiteral("asset:radio/logos/clear/wave.png"), QStringLiteral("radio/logos/clear/wave.png")},
        {QStringLiteral("/home/me/.cache/station_logos/wave.png"), std::nullopt},
        {QStringLiteral("https://radio.test/wave.png"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(radio::stationFaceAssetPath(c.clear), c.asset) << c.clear.value_or(QStringLiteral("none")).toStdString();
    EXPECT_EQ(radio::stationFaceSideFactor(false), 0.46);
    // The larger factor is one and a half times the plain one: 0.46 * 1.5 = 0.69.
    EXPECT_EQ(radio::stationFaceSideFactor(true), 0.69);
}

TEST(RadarTelemetryLayout, TheReadOutsSitInTheCornersAndThePlateAtTheBottomRight) {
    // A 600 square: margins of 24, the corners 264 wide, the gauge's bar 18 high at the bottom.
    const RadarTelemetryLayout plate = radarTelemetryLayout(QSizeF(600, 600), true);
    // The lengths scale with the side. For 600 the margin is 0.04 * 600 = 24, and two corners with
    // one margin between them share the rest: (600 - 3 * 24) / 2 = 264.
    EXPECT_EQ(plate.weight.topLeft(), QPointF(24, 24));
    EXPECT_DOUBLE_EQ(plate.weight.width(), 264);
    EXPECT_DOUBLE_EQ(plate.speed.right(), 576);
    EXPECT_DOUBLE_EQ(plate.speed.left() - plate.weight.right(), 24);
    // The text sizes scale the same way: 0.048 * 600 = 28.8 for a value and 0.026 * 600 = 15.6 for
    // a label.
    EXPECT_DOUBLE_EQ(plate.valuePixels, 28.8);
    EXPECT_DOUBLE_EQ(plate.labelPixels, 15.6);
    // The gauge spans the width between the margins, 600 - 2 * 24 = 552, and ends at the bottom
    // margin: 558 + 18 = 576.
    EXPECT_EQ(plate.gauge, QRectF(24, 558, 552, 18));
    // The row above the gauge is laid out from the bottom up. The reserve ends 4.8 above the bar,
    // and the plate shares that bottom edge, so moving the gauge moves both.
    EXPECT_DOUBLE_EQ(plate.reserve.bottom(), 558 - 4.8);
    EXPECT_DOUBLE_EQ(plate.reserve.width(), 552.0 * 3 / 7);
    EXPECT_DOUBLE_EQ(plate.plate.right(), 576);
    EXPECT_DOUBLE_EQ(plate.plate.width(), 252);
    EXPECT_DOUBLE_EQ(plate.plate.bottom(), plate.reserve.bottom());
    // The weight's corner has to end above the plate, or the two would overlap on a small radar.
    EXPECT_LT(plate.weight.bottom(), plate.plate.top());

    // Without a plate the reserve takes the whole row.
    const RadarTelemetryLayout none = radarTelemetryLayout(QSizeF(600, 600), false);
    // An empty plate rectangle is how the layout says there is no plate. The reserve then grows
    // from 3/7 of the row, about 236.6, to the full 552.
    EXPECT_TRUE(none.plate.isEmpty());
    EXPECT_DOUBLE_EQ(none.reserve.width(), 552);

    // A wide area is measured by its height; the corners still reach its sides.
    const RadarTelemetryLayout wide = radarTelemetryLayout(QSizeF(800, 400), true);
    // With 800 by 400 the measure is 400, so a value is 19.2 high, the margin is 16 and the plate
    // is 168 wide. Measured by the width, the text would be twice as high.
    EXPECT_DOUBLE_EQ(wide.valuePixels, 0.048 * 400);
    EXPECT_DOUBLE_EQ(wide.speed.right(), 800 - 16);
    EXPECT_DOUBLE_EQ(wide.plate.width(), 0.42 * 400);

    // One side of zero is enough to get the default layout, even though the height of 300 alone
    // would give usable sizes.
    EXPECT_EQ(radarTelemetryLayout(QSizeF(0, 300), true), RadarTelemetryLayout{});
}

// sweepLook() settles pace and colour together. A known pace is passed through and outranks
// buffering; buffering without a pace gives 0.85 and cyan; with neither, the pace stays empty and
// the sweep has nothing to turn by.
TEST(RadarVesselSweep, TheIntakePaceLeadsBufferingTurnsCyanAndNothingKnownStandsStill) {
    struct Case {
        std::optional<double> pace;
        std::optional<double> seconds;
        bool buffering;
        std::optional<double> shownPace;
        QColor colour;
    };
    // fromRgb() makes the colour opaque, whatever the top byte holds, so this equals the sweep's
    // colour only if that is opaque too.
    const QColor cyan = QColor::fromRgb(0x7FE9FF);
    const Case cases[] = {
        {2.5, 1.0, false, 2.5, radio::LiveBufferGauge::colorForSeconds(1.0)},
        {2.5, std::nullopt, true, 2.5, radio::LiveBufferGauge::colorForSeconds(10)},
        {std::nullopt, 1.0, true, 0.85, cyan},
        {std::nullopt, 1.0, false, std::nullopt, radio::LiveBufferGauge::colorForSeconds(1.0)},
        {std::nullopt, std::nullopt, false, std::nullopt, radio::LiveBufferGauge::colorForSeconds(10)},
    };
    // When the seconds are not known and the cyan does not apply, the colour is that of a 10 s
    // reserve. The second row shows it even while buffering, because its pace of 2.5 is known.
    for (const Case& c : cases) {
        const AlbumArtWidget::SweepLook look = AlbumArtWidget::sweepLook(c.pace, c.seconds, c.buffering);
        EXPECT_EQ(look.pace, c.shownPace) << c.pace.value_or(-1) << " " << c.buffering;
        EXPECT_EQ(look.colour, c.colour) << c.pace.value_or(-1) << " " << c.buffering;
    }
}

// How many pixels of `area` hold any ink.
int inked(const QImage& image, const QRect& area) {
    int count = 0;
    // QRect's bottom() and right() name the last row and column inside the area, hence <= in both
    // loops. The area must lie within the image, as pixel() has no value for a point outside it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

QImage drawn(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without this fill, inked() would count leftovers from
    // memory as drawing.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// The artwork runs on a real provider container in which just the preferences and the live numbers
// are replaced, so a test drives the read-outs by adding to `numbers`.
class RadarVesselArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<Override> overrides = prefs.overrides();
        // The override captures `this` and reads the subject when the provider is built, so
        // `numbers` has to outlive the container. Its place before `container` among the members
        // sees to that.
        overrides.push_back(radio::radioLiveNumbersProvider.overrideWith([this](Ref&) { return numbers.stream(); }));
        container = std::make_shared<ProviderContainer>(std::move(overrides));
        art = std::make_unique<AlbumArtWidget>(container.get());
        art->setTelemetry(new RadioRadarTelemetry(container.get()));
        art->resize(400, 400);
        art->show();
    }
    void TearDown() override {
        // The artwork and its telemetry were given a bare pointer to the container, so they go
        // first; disposing it before them would leave widgets attached to providers already gone.
        art.reset();
        container->dispose();
    }

    testing::TempPreferences prefs;
    // The subject starts with an empty optional, which a listener gets on subscribing. That is the
    // "no numbers yet" state that the searching view depends on.
    BehaviorSubject<std::optional<RadioLiveNumbers>> numbers{std::optional<RadioLiveNumbers>()};
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<AlbumArtWidget> art;
};

TEST_F(RadarVesselArtTest, AStationShowsTheVesselWithItsReadOutsAndAFileShowsNeither) {
    art->setInputs({.radio = true});
    // Changes that arrive through the event loop are let through before the widgets are looked at.
    // The same is done after each later change in this test.
    QCoreApplication::processEvents();
    ASSERT_TRUE(art->vessel()->isVisible());
    EXPECT_TRUE(art->face()->isVisible());
    RadioRadarTelemetry* telemetry = art->telemetry();
    ASSERT_TRUE(telemetry && telemetry->isVisible());
    // The read-outs cover the whole vessel from its own origin, so a position in the telemetry is
    // also a position in the vessel.
    EXPECT_EQ(telemetry->geometry(), QRect(QPoint(0, 0), art->vessel()->size()));

    // No live numbers yet: the searching view stands at the bottom, the corners stay empty.
    EXPECT_TRUE(telemetry->searching());
    EXPECT_TRUE(telemetry->searchIndicator()->isVisible());
    const QSize side = telemetry->size();
    // The areas are fractions of the telemetry's size, not fixed pixels, so they still fit if the
    // vessel's share of the 400 by 400 artwork changes.
    const QRect topLeft(0, 0, side.width() / 3, side.height() / 6);
    const QRect bottom(0, side.height() * 3 / 4, side.width(), side.height() / 4);
    QImage searching = drawn(*telemetry);
    EXPECT_EQ(inked(searching, topLeft), 0);
    EXPECT_GT(inked(searching, bottom), 100);

    // Live numbers: the read-outs in the corners, the gauge along the bottom.
    numbers.add(RadioLiveNumbers{1450, 320, 12.5});
    QCoreApplication::processEvents();
    EXPECT_FALSE(telemetry->searching());
    EXPECT_FALSE(telemetry->searchIndicator()->isVisible());
    EXPECT_TRUE(telemetry->gauge()->isVisible());
    const RadarTelemetryTexts texts = telemetry->texts();
    EXPECT_EQ(texts.reserve, AppLocalizations::of(telemetry).reserveSeconds(fmtSeconds(12.5)));
    // The gauge takes the reserve as a duration, so the 12.5 s of the live numbers must arrive as
    // 12500 ms with the half second kept.
    EXPECT_EQ(telemetry->gauge()->buffered(), 12500ms);
    const QImage reading = drawn(*telemetry);
    EXPECT_GT(inked(reading, topLeft), 100);
    EXPECT_GT(inked(reading, QRect(side.width() * 2 / 3, 0, side.width() / 3, side.height() / 6)), 100);

    // The whole artwork: the vessel's black under the read-outs, not the placeholder.
    const QImage radio = art->grab().toImage();
    const QRect square = art->square();
    // grab() returns device pixels while square() is in widget units. On a display with a ratio of
    // 2 the centre (200, 200) is found at (400, 400).
    const QColor centre = radio.pixelColor(square.center() * radio.devicePixelRatio());
    EXPECT_LT(centre.lightness(), 140) << centre.name().toStdString();

    // A file: no vessel, so neither the face nor the read-outs.
    art->setInputs({.artPath = std::nullopt});
    QCoreApplication::processEvents();
    EXPECT_FALSE(art->vessel()->isVisible());
    EXPECT_FALSE(telemetry->isVisible());
    EXPECT_FALSE(art->face()->isVisible());
    EXPECT_FALSE(art->sweeping());
    const QImage file = art->grab().toImage();
    // The two grabs have the same size, so a difference means that other things were painted, not
    // that the image was scaled.
    EXPECT_NE(file, radio);
}

TEST_F(RadarVesselArtTest, AQuietDisplayKeepsTheReadOutsButHasNoSweep) {
    art->setInputs({.radio = true});
    EXPECT_TRUE(art->sweeping());
    // The inputs are replaced as a whole, so `radio` has to be given again; with `quiet` alone the
    // vessel would go away and the check on the sweep would prove nothing.
    art->setInputs({.radio = true, .quiet = true});
    EXPECT_FALSE(art->sweeping());
    EXPECT_TRUE(art->telemetry()->isVisible());
    EXPECT_TRUE(art->face()->isVisible());
}

}  // namespace
}  // namespace torvelina

// The EQ studio in the running program, heard on the captured device: looped pink noise plays;
// the studio opens from Settings → SOUND → "EQ studio" and shows the noise's spectrum and levels;
// switched on, a drag of its 1 kHz band up by 6 dB raises what is heard around 1 kHz by 6 dB
// against 100 Hz; the button in a corner of the page returns to the settings; the program started anew
// plays the noise with the same curve.

#include "app/core/navigation/navigation_stack.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/settings/presentation/pages/settings_page.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"
#include "app/features/smart_eq/domain/band_editor_geometry.h"
#include "app/features/smart_eq/presentation/pages/parametric_eq_page.h"
#include "app/features/smart_eq/presentation/pages/studio_meter_rail.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/features/smart_eq/presentation/widgets/corner_arrow_button.h"
#include "app/features/smart_eq/presentation/widgets/simple_eq_bands.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Used twice over: as the gain the drag aims for and as the rise expected in the captured sound,
// so the two cannot drift apart.
constexpr double kStudioBoostDb = 6.0;
// Applies to differences between two measurements of captured noise; the gain read back from the
// studio's own document is held to a tighter 0.2 dB.
constexpr double kHeardToleranceDb = 1.0;
// Counted from zero, so it is the ninth band; the test checks that there are 15 bands and that
// this one sits at 1000 Hz before it drags anything.
constexpr int kStudio1kHzBand = 8;  // of the fifteen graphic bands

class EqStudioE2eTest : public EndToEndTest {
protected:
    // Everything a start reads is written here, before any program exists. A failed assertion here
    // keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(data.preferences()->setString(prefs::appLocalePreferenceV1.key(), QStringLiteral("en")));
        noise = pinkNoiseFile(QStringLiteral("pink.flac"), LoopedPinkNoise{});
        data.addLibraryTrack(noise, QStringLiteral("Pink"), 60);
        // Neither start is given a file and nothing presses play, so this saved queue with play on
        // launch is what makes the noise sound both times.
        data.savePlayback({noise}, 0, 0, /*playOnLaunch=*/true);
        pointThisProcessAtTheHome();
    }

    // The level around 1 kHz against the level around 100 Hz, over the last second of two
    // seconds captured from now on.
    double heard1kAgainst100Hz() const {
        // Counting from the present frame keeps sound captured earlier, such as that of the first
        // program or of the flat curve, out of the measurement.
        const std::size_t from = device.frames();
        if (!InProcessProgram::waitUntil([&] { return device.frames() >= from + std::size_t(kRate) * 2; }, 30s)) {
            // ASSERT macros return without a value and cannot be used in a function that returns a
            // double, so the failure is recorded and the caller goes on with 0.0.
            ADD_FAILURE() << "no sound captured";
            return 0.0;
        }
        const std::vector<float> samples = device.samples();
        // The samples are interleaved stereo, hence half their count in frames. Going back one
        // second from the end skips at least the first new second, and it cannot run below zero
        // because two seconds have arrived by now.
        const std::size_t start = samples.size() / 2 - std::size_t(kRate);
        // The difference of two levels in dB does not depend on the overall volume. The bands
        // differ in width, which shifts every reading alike, so only the change between two
        // readings has a meaning: -4 dB flat and +2 dB boosted make a rise of 6 dB.
        return bandPowerDb(samples, start, 950, 1050) - bandPowerDb(samples, start, 90, 110);
    }

    static bool settled(ProviderContainer& c) { return !c.read(eqProvider).isApplying(); }

    // Needs a started program. The page is looked up anew at each poll, and after 10 s the last
    // result is returned, null if no page was found, so callers check it.
    static SettingsPage* openSettings(InProcessProgram& program) {
        program.find<ShellPage>(QStringLiteral("windowsShellPage"))->navigationPane()->settingsButton()->click();
        SettingsPage* settings = nullptr;
        InProcessProgram::waitUntil(
            [&] {
                return (settings = program.find<SettingsPage>(QStringLiteral("page_settings"))) &&
                       settings->isVisible();
            },
            10s);
        return settings;
    }

    QString noise;
};

TEST_F(EqStudioE2eTest, DraggingThe1kHzBandUp6DbIsHeardAndKeptAfterARestart) {
    // Lives outside the block because the second program's sound is compared with this same
    // reading.
    double flat = 0.0;
    {
        // The block ends this program before the next one is built, so the curve heard later has
        // to come from what was stored and not from memory.
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        program.window().resize(1920, 1080);
        ProviderContainer& c = program.container();
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return c.read(playback::playerProvider).isPlaying(); }, 30s));
        ASSERT_TRUE(heardInProcess(std::size_t(kRate), 30s)) << "the noise is heard";
        // Must be taken before the studio is switched on, as both later measurements are
        // differences from it.
        flat = heard1kAgainst100Hz();

        SettingsPage* settings = openSettings(program);
        ASSERT_NE(settings, nullptr);
        auto* row = settings->findChild<SettingsTile*>(QStringLiteral("settingsEqStudio"));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->isEnabled());
        row->window()->activateWindow();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(12, row->height() / 2));
        smart_eq::ParametricEqPage* page = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] {
                // Waiting for the page transition to end matters because the clicks and geometry
                // below need a page at rest.
                return (page = program.find<smart_eq::ParametricEqPage>(QStringLiteral("eqStudioPage"))) &&
                       page->isVisible() && page->simpleBands()->isVisible() &&
                       !NavigationStack::of(page)->isAnimating();
            },
            10s))
            << "the studio opens on its graphic bands";
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] {
                const std::optional<QList<double>>& bins = page->ticker().frame().spectrum;
                // One bin above 0.01 is enough; a spectrum that is present but all zero does not
                // pass.
                return bins && std::any_of(bins->begin(), bins->end(), [](double v) { return v > 0.01; });
            },
            10s))
            << "the studio shows the spectrum of the noise";
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] {
                const std::optional<smart_eq::DspTelemetryFrame>& levels = page->ticker().telemetry();
                return levels && levels->peakL > 0.01 && levels->peakR > 0.01 && levels->rmsL > 0.001 &&
                       levels->rmsR > 0.001;
            },
            10s))
            << "the studio reads the levels of the noise";
        // The rail shows them: each channel's RMS as a column, its peak as a line above it.
        const auto* rail = page->findChild<smart_eq::StudioMeterRail*>(QStringLiteral("studioMeterRail"));
        ASSERT_NE(rail, nullptr);
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] {
                const smart_eq::MeterBars& bars = rail->bars();
                return rail->isVisible() && bars.leftLevel > 0 && bars.rightLevel > 0 &&
                       bars.leftPeak > bars.leftLevel && bars.rightPeak > bars.rightLevel;
            },
            10s))
            << "the meter rail shows the noise's levels";
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/eq_studio_playing_noise.png")));

        // Switched on, then the 1 kHz band dragged up by 6 dB.
        auto* power = page->findChild<QPushButton*>(QStringLiteral("eqStudioPower"));
        ASSERT_NE(power, nullptr);
        QTest::mouseClick(power, Qt::LeftButton);
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return c.read(smart_eq::activeEqEnabledProvider) && c.read(eqProvider).document().enabled(); }, 10s))
            << "the studio's switch reaches the equalizer that plays";
        smart_eq::SimpleEqBandArea* area = page->simpleBands()->bandArea();
        // An empty plot has no usable geometry, and all the drag coordinates below are derived
        // from it.
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !area->plot().isEmpty(); }, 5s)) << "the bands are drawn";
        const QRectF plot = area->plot();
        const int bands = int(c.read(smart_eq::simpleEqProvider).document().graphicPoints().size());
        ASSERT_EQ(bands, 15);
        ASSERT_EQ(c.read(smart_eq::simpleEqProvider).document().graphicPoints()[kStudio1kHzBand].frequencyHz, 1000.0);
        // The middle of the band's column: on a plot 1500 pixels wide each of the 15 bands takes
        // 100, and band 8 is centred 850 pixels from the left edge.
        const int x = int(plot.left() + plot.width() / bands * (kStudio1kHzBand + 0.5));
        // The press lands at the height of 0 dB, where the untouched band stands.
        const int from = int(std::lround(smart_eq::bandEditorYOf(plot, 0.0)));
        const int to = int(std::lround(smart_eq::bandEditorYOf(plot, kStudioBoostDb)));
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(x, from));
        // Multiplying before dividing makes the last step land exactly on the target: from 400 to
        // 300 the moves go to 380, 360, 340, 320 and 300.
        for (int step = 1; step <= 5; ++step) QTest::mouseMove(area, QPoint(x, from + (to - from) * step / 5));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(x, to));
        const double set = c.read(smart_eq::simpleEqProvider).document().graphicPoints()[kStudio1kHzBand].gainDb;
        // The pointer moves in whole pixels, so the gain reached can miss 6 dB by a fraction.
        EXPECT_NEAR(set, kStudioBoostDb, 0.2);
        // Both conditions are needed: before the curve arrives the equalizer may also be idle, and
        // once the nodes are there it may still be applying them.
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return !c.read(eqProvider).document().parametricNodes().isEmpty() && settled(c); }, 10s))
            << "the curve reaches the equalizer that plays: nodes "
            << c.read(eqProvider).document().parametricNodes().size() << ", applying " << c.read(eqProvider).isApplying()
            << ", enabled " << c.read(eqProvider).document().enabled() << ", loading " << c.read(eqProvider).isLoading()
            << ", name " << c.read(eqProvider).document().name().toStdString() << ", error "
            << c.read(eqProvider).errorMessage().value_or(QString()).toStdString();
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/eq_studio_1920x1080.png")));
        const double boosted = heard1kAgainst100Hz();
        EXPECT_NEAR(boosted - flat, kStudioBoostDb, kHeardToleranceDb) << "flat " << flat << " dB, boosted " << boosted << " dB";

        // The way back: the button in the page's bottom-right corner, above whatever lies there.
        smart_eq::CornerArrowButton* corner = page->cornerButtons()[3];
        const QPoint cornerCentre = corner->geometry().center();
        ASSERT_EQ(page->childAt(cornerCentre), corner) << "nothing covers the corner button";
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: on a page 900
        // high, a bottom of 893 leaves 6 pixels free.
        EXPECT_EQ(page->height() - corner->geometry().bottom() - 1, 6);
        EXPECT_EQ(page->width() - corner->geometry().right() - 1, 6);
        QTest::mouseClick(corner, Qt::LeftButton);
        // The studio page has to be gone, not just hidden, so the pointers to it and its children
        // must not be used after this.
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return settings->isVisible() && !program.find<smart_eq::ParametricEqPage>(QStringLiteral("eqStudioPage")); },
            10s))
            << "back returns to the settings";
    }

    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    ProviderContainer& c = again.container();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return c.read(playback::playerProvider).isPlaying(); }, 30s));
    // The stored curve has to be in force before the measurement, or part of the flat noise could
    // be captured.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return settled(c); }, 10s));
    ASSERT_TRUE(heardInProcess(std::size_t(kRate), 30s));
    EXPECT_NEAR(heard1kAgainst100Hz() - flat, kStudioBoostDb, kHeardToleranceDb) << "the curve is heard after a restart";
    // The studio's document is separate from the equalizer's and is awaited on its own before its
    // gain is read.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !c.read(smart_eq::simpleEqProvider).isLoading(); }, 10s));
    EXPECT_NEAR(c.read(smart_eq::simpleEqProvider).document().graphicPoints()[kStudio1kHzBand].gainDb, kStudioBoostDb, 0.2)
        << "and the studio shows it";
}

}  // namespace
}  // namespace torvelina::e2e

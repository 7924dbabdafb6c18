// The equalizer page in the running program, heard on the captured device: a stored +6 dB peak
// at 1 kHz plays; on the Equalizer page the meters move, the EQ letters switch the peak off and
// on, a built-in preset's curve is heard, a paused player lets the page draw nothing, and a
// preset saved as "Mine" is still there after a restart.

#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/eq/presentation/equalizer_page.h"
#include "app/features/eq/presentation/pages/equalizer_header.h"
#include "app/features/eq/presentation/pages/equalizer_visuals.h"
#include "app/features/eq/presentation/pages/preset_strip.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/eq/presentation/widgets/eq_header_buttons.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"
#include "app/features/eq/presentation/widgets/log_spectrum.h"
#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/equalizer_page_driver.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"

#include "platform/state/async_tasks.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// The program runs inside the test process with a stored one-peak curve and a file of steady
// tones. Levels measured from the captured device are compared, tone by tone, with the curve
// computed from the same equalizer document the program is meant to apply. The first test takes
// one running program through the stored peak, the switch, a preset and a pause, each step
// building on the state the last one left. The second starts the program twice on one home folder,
// so a preset can reach the second run only through what the first one stored.
constexpr double kToleranceDb = 0.3;
// The order of the frequencies is also the order of the measured and the computed levels, so index
// 2 minus index 0 compares 3000 Hz with 100 Hz.
const MultiTone kTones{{100, 1000, 3000, 8000}, 0.05, 60.0};
// Index of the 1000 Hz tone in kTones; a tone inserted before it would shift this.
constexpr std::size_t kPeak = 1;

// SetUp stores this document and the test computes its expected curve from it, so both follow a
// change made here. The 6.0 dB in the switch-off check and the name "One peak" expected in the
// save dialog are written out separately and do not.
eq::EqDocument peakAt1k() {
    return eq::EqDocument({.presetId = QStringLiteral("torvelina_fluid_nodes_v2"),
                           .name = QStringLiteral("One peak"),
                           .mode = eq::EqMode::parametric24,
                           .enabled = true,
                           .parametricNodes = {{QStringLiteral("fluid_1"), eq::EqFilterType::peak, 1000.0,
                                                6.0, 1.0, 1.0, true}}});
}

class EqualizerPageEndToEnd : public EndToEndTest {
protected:
    void SetUp() override {
        song = multiToneFile(QStringLiteral("tones.flac"), kTones);
        data.addLibraryTrack(song, QStringLiteral("Tones"), int(kTones.seconds));
        data.storeEqualizer(peakAt1k());
        data.savePlayback({song}, 0, 0, /*playOnLaunch=*/true);
        pointThisProcessAtTheHome();
    }

    // Counts lit pixels in a rendering of the meters. A pixel needs green above 120 and more than
    // 40 above blue: green 200 with blue 120 counts, while a pale grey with 200 and 180 does not.
    // Red is not looked at, so yellow counts as lit too.
    static int brightMeterPixels(SoundLabVuMeterPair* meters) {
        const QImage picture = meters->grab().toImage();
        int lit = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (const QColor c = picture.pixelColor(x, y); c.green() > 120 && c.green() > c.blue() + 40)
                    ++lit;
        return lit;
    }

    QString song;
    ToneEar ear{device, kTones};
};

TEST_F(EqualizerPageEndToEnd, TheEqSwitchAndABuiltinPresetAreHeardAndAPauseDrawsNothing) {
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ProviderContainer& c = program.container();
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return c.read(playback::playerProvider).isPlaying(); }, 30s));
    ASSERT_TRUE(device.waitForSound(std::size_t(kRate), 30s)) << "the tones are heard";
    EqualizerPage* page = openEqualizerPage(program);
    ASSERT_NE(page, nullptr);

    // The meters move with what plays.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->meters()->left()->level() > 0.05; }, 10s));
    // The level only shows that the meter received a signal; the pixels show that it is also
    // drawn.
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return brightMeterPixels(page->meters()) > 50; }, 5s))
        << "no lit column in the meters";
    // The spectrum of what plays rises above rest.
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] { return hasSpectrumEnergy(page->visuals().smoothedSpectrum()); }, 10s))
        << "the spectrum stays at rest";
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/equalizer_page_playing.png")));

    const std::vector<double> on = ear.heardNow();
    ear.expectHeard(on, ear.curveDb(peakAt1k()), kToleranceDb, "the stored peak");
    // An empty result means nothing was measured, and on[kPeak] further down would read past the
    // end of it.
    ASSERT_FALSE(on.empty());

    QTest::mouseClick(page->header()->letterToggle(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !c.read(eqProvider).document().enabled(); }, 10s));
    // The document changes before the engine has finished taking it over, so a measurement made
    // between the two could still hear the old curve.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !c.read(eqProvider).isApplying(); }, 10s));
    const std::vector<double> off = ear.heardNow();
    ASSERT_FALSE(off.empty());
    // The difference between two measurements cancels whatever level error both share; the check
    // after it compares all four tones with a flat curve.
    EXPECT_NEAR(on[kPeak] - off[kPeak], 6.0, kToleranceDb) << "switched off, the 1 kHz tone loses its 6 dB";
    ear.expectHeard(off, {0, 0, 0, 0}, kToleranceDb, "switched off");

    QTest::mouseClick(page->header()->letterToggle(), Qt::LeftButton);
    // There is no wait for the engine here, as nothing is measured until the preset is chosen, and
    // that step waits for the applying to end.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return c.read(eqProvider).document().enabled(); }, 10s));
    QTest::mouseClick(page->header()->presetsButton(), Qt::LeftButton);
    auto* chip = page->findChild<PresetChip*>(QStringLiteral("eqBuiltinPreset_builtin_fullTreble"));
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return chip->isVisible(); }, 5s));
    QTest::mouseClick(chip, Qt::LeftButton);
    // Name and applying state are read in one condition, so the wait ends only when the new
    // document is shown and no longer being applied.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] {
            return c.read(eqProvider).document().name() == chip->label() && !c.read(eqProvider).isApplying();
        },
        10s));
    EXPECT_TRUE(chip->selected());
    // The preset is taken as switched on, the state the second click on the letters left the page
    // in.
    const eq::EqDocument treble =
        eq::EqBuiltinPresets::byId(QStringLiteral("builtin_fullTreble"))->copyWith({.enabled = true});
    const std::vector<double> expected = ear.curveDb(treble);
    // Checks the reference itself: if the computed curve were nearly flat, matching it would say
    // little about whether the preset was applied.
    EXPECT_GT(expected[2] - expected[0], 4.0) << "the preset's curve rises toward the treble";
    ear.expectHeard(ear.heardNow(), expected, kToleranceDb, "the Full Treble preset");

    // Paused: once the spectrum and the meters have fallen, the page draws nothing.
    startDetached(c.notifier(playback::playerProvider).pause(), "pausing");
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return !c.read(playback::playerProvider).isPlaying(); }, 10s));
    // The peaks fall for about three seconds of processed frames; a loaded machine whose frames
    // come further apart than 0.1 s processes fewer of them, so this waits for the quiet itself.
    const auto quiet = [&] {
        // The visual ticker and each of the two meters animate on their own, so all three must
        // have stopped.
        return !page->visualTicker()->isActive() && !page->meters()->left()->animating() &&
               !page->meters()->right()->animating();
    };
    ASSERT_TRUE(InProcessProgram::waitUntil(quiet, 90s))
        << "still moving: ticker " << page->visualTicker()->isActive() << ", spectrum energy "
        << hasSpectrumEnergy(page->visuals().smoothedSpectrum()) << ", peaks "
        << hasSpectrumEnergy(page->visuals().peakHold()) << ", signal light "
        << page->visuals().signalLight().level;
    const long long frames = page->visualFrames();
    // A condition that is never true turns the wait into a plain pause of two seconds.
    InProcessProgram::waitUntil([] { return false; }, 2s);
    // The frame count catches what the ticker's state alone would miss: a ticker that woke, drew a
    // frame and stopped again within the pause.
    EXPECT_EQ(page->visualFrames(), frames) << "the paused page was woken";
    EXPECT_FALSE(page->visualTicker()->isActive());
    EXPECT_FALSE(page->meters()->left()->animating());
}

TEST_F(EqualizerPageEndToEnd, APresetSavedAsMineIsThereAfterARestart) {
    {
        // The enclosing block destroys this program before the second one starts, so the two never
        // run on the same home folder at once.
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        EqualizerPage* page = openEqualizerPage(program);
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(page->header()->presetsButton(), Qt::LeftButton);
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->presetStrip()->isVisible(); }, 5s));
        QTest::mouseClick(page->presetStrip()->saveChip(), Qt::LeftButton);
        // The dialog is looked up right after the click, so the click must return while the dialog
        // is open; one that blocked in its own event loop would hold the test here.
        QDialog* dialog = page->findChild<QDialog*>(QStringLiteral("eqSavePresetDialog"));
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("eqPresetNameField"));
        EXPECT_EQ(field->text(), QStringLiteral("One peak")) << "prefilled with the curve's name";
        // setText replaces the prefilled name whole, whatever is selected in the field.
        field->setText(QStringLiteral("Mine"));
        QTest::keyClick(field, Qt::Key_Return);
        // chip gives a null pointer until the strip has a preset of that name, so the pointer
        // serves as the condition.
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return page->presetStrip()->chip(QStringLiteral("Mine")); }, 10s));
        EXPECT_TRUE(page->presetStrip()->chip(QStringLiteral("Mine"))->selected());
        EXPECT_TRUE(
            program.screenshot().save(screenshotDir() + QStringLiteral("/equalizer_page_presets.png")));
        // The first window size: the header scales down, the strip wraps, the content stays wide.
        program.window().resize(1000, 700);
        // The page is narrower than the window, so a width below 1000 shows that the new size has
        // reached it.
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->width() < 1000; }, 5s));
        EXPECT_TRUE(page->wideLayout());
        InProcessProgram::waitUntil([] { return false; }, 300ms);  // the shell's panes settle
        EXPECT_TRUE(program.screenshot().save(screenshotDir() +
                                              QStringLiteral("/equalizer_page_presets_1000x700.png")));
    }
    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    EqualizerPage* page = openEqualizerPage(again);
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->header()->presetsButton(), Qt::LeftButton);
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return page->presetStrip()->chip(QStringLiteral("Mine")); }, 10s));
    PresetChip* mine = page->presetStrip()->chip(QStringLiteral("Mine"));
    // Exactly one user preset: saving must not have stored it twice, nor stored "One peak" beside
    // it.
    EXPECT_EQ(page->presetStrip()->userChips().size(), 1);
    EXPECT_TRUE(mine->selected()) << "the stored document still bears the name";
}

}  // namespace
}  // namespace torvelina::e2e

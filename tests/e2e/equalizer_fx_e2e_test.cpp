// The equalizer's effects in the running program, heard on the captured device: tone bursts play
// on the native path; on the Equalizer page, FX and then REVERB fill the silence after each burst
// with a tail it did not hold before, the inspector reads ACTIVE, and the balance knob turned to
// "L 3 dB" leaves the right channel 3 dB below the left.

#include "app/features/eq/presentation/equalizer_page.h"
#include "app/features/eq/presentation/pages/balance_controls.h"
#include "app/features/eq/presentation/pages/eq_inspector.h"
#include "app/features/eq/presentation/pages/equalizer_header.h"
#include "app/features/eq/presentation/pages/fx_strip.h"
#include "app/features/eq/presentation/providers/eq_playback_link.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/eq/presentation/widgets/eq_header_buttons.h"
#include "app/features/eq/presentation/widgets/eq_mode_toggle.h"
#include "app/features/eq/presentation/widgets/sound_lab_knob.h"
#include "app/features/eq/presentation/widgets/reverb_field.h"
#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/player/presentation/widgets/eq_monitor_header.h"
#include "app/features/player/presentation/widgets/now_playing_eq_monitor.h"
#include "app/core/navigation/navigation_index.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/equalizer_page_driver.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"
#include "e2e/support/tone_bursts.h"

#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Both tests run the program inside the test process, on a home folder that SetUp fills before the
// launch, and click its real widgets. A click changes provider state first, the engine's state
// later and the sound last, so each step waits on the earlier stages before anything is measured.
// The first test compares levels taken from the captured device before and after a change; the
// second measures no sound and follows the reverb's state from the equalizer page to the player
// section's monitor.
const ToneBursts kBursts;

class EqualizerFxEndToEnd : public EndToEndTest {
protected:
    // The burst file is made first, then named in the library and in the saved playback. Play on
    // launch is set, so the tests press no play button and only wait for isPlaying.
    void SetUp() override {
        const QString path = home.musicDir() + QStringLiteral("/bursts.flac");
        std::string command = kBursts.flacCommand();
        // The 5 is the length of "{out}", which the command must contain: without it find gives
        // npos and replace throws. The single quotes keep a path with spaces one word for the
        // shell.
        command.replace(command.find("{out}"), 5, "'" + path.toStdString() + "'");
        // A failed assertion in SetUp keeps the test body from running, so no test waits for a
        // song that was never written. The encoder's own output is dropped, hence the command in
        // the message.
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
        song = path;
        data.addLibraryTrack(song, QStringLiteral("Bursts"), int(kBursts.seconds));
        data.savePlayback({song}, 0, 0, /*playOnLaunch=*/true);
        pointThisProcessAtTheHome();
    }

    // Two seconds of sound from now on, once `settleSeconds` have passed for a change to reach
    // the device; the bursts whose tails lie wholly inside it.
    struct Heard {
        // The capture as the device holds it, not cut to the window; the onsets are positions in
        // this same capture, so the two must be passed on together.
        std::vector<float> samples;
        std::vector<std::size_t> onsets;
    };
    // Places a window ahead of the present capture position, waits until the device has passed its
    // end, then looks for bursts in it. With the default settle time that takes 2.6 seconds of
    // captured sound, with 1.0 it takes 3. When no sound arrives it returns no onsets, so callers
    // check the count before they measure.
    Heard hearBursts(double settleSeconds = 0.6) const {
        // Counted in captured frames rather than by the clock, so a stalled device delays the
        // window instead of leaving it partly empty.
        const std::size_t from = device.frames() + std::size_t(settleSeconds * kRate);
        const std::size_t count = std::size_t(2 * kRate);
        Heard heard;
        if (!InProcessProgram::waitUntil([&] { return device.frames() >= from + count; }, 30s)) {
            // An ASSERT cannot be used in a function that returns a value, so the failure is
            // recorded and the empty result returned by hand.
            ADD_FAILURE() << "no sound captured";
            return heard;
        }
        heard.samples = device.samples();
        // A restart inside the window could cut a burst or its tail and falsify the level; one
        // before the window does no harm.
        for (std::size_t s : device.streamStarts())
            EXPECT_FALSE(s > from && s < from + count) << "the device stream restarted while measuring";
        // A burst counts only if its whole period fits. Were the period 0.5 s, an onset 1.4 s into
        // the window would end at 1.9 s and be kept, while one at 1.6 s would end at 2.1 s and be
        // dropped.
        for (std::size_t onset : kBursts.onsets(heard.samples, from, count))
            if (onset + std::size_t(kBursts.periodSeconds * kRate) <= from + count) heard.onsets.push_back(onset);
        return heard;
    }

    QString song;
};

TEST_F(EqualizerFxEndToEnd, ReverbFillsTheSilenceAfterEachBurstAndTheKnobTurnsTheBalance) {
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ProviderContainer& c = program.container();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return c.read(playback::playerProvider).isPlaying(); }, 30s));
    ASSERT_TRUE(device.waitForSound(std::size_t(kRate), 30s)) << "the bursts are heard";
    EqualizerPage* page = openEqualizerPage(program);
    ASSERT_NE(page, nullptr);
    // Shown, the page takes the file onto the native path.
    const auto native = [&] {
        // The native state can be empty, so it is tested before its fields are read.
        const NativeState& e = c.read(eqProvider).dynamicAudioState();
        return e && e->loaded && e->playing;
    };
    ASSERT_TRUE(InProcessProgram::waitUntil(native, 30s)) << "the bursts never reached the native path";
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return c.read(eqPlaybackProvider).nativeAvailable(); }, 30s));

    // The baseline has to be taken before the FX are touched; the reverb is judged by its rise
    // over this level, not by an absolute level alone.
    const Heard dry = hearBursts();
    ASSERT_GE(dry.onsets.size(), 2u) << "the bursts could not be found";
    const double dryTail = kBursts.levelAfterBurstsDb(dry.samples, dry.onsets, 0.2, 0.05);

    QTest::mouseClick(page->header()->fxButton(), Qt::LeftButton);
    FxStrip* strip = page->fxStrip();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return strip->isVisible(); }, 5s));
    // Visible is not yet usable: Qt widgets ignore mouse clicks while disabled, so a click sent
    // too early would be lost and the wait for the reverb would time out.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return strip->reverbToggle()->isEnabled(); }, 10s));
    QTest::mouseClick(strip->reverbToggle(), Qt::LeftButton);
    // Asks for the switch in the provider, the engine's own report and the end of the transition
    // together. The provider's flag alone would only prove that the reverb was requested.
    const auto reverbRuns = [&] {
        const NativeState& e = c.read(eqProvider).dynamicAudioState();
        return c.read(eqProvider).isReverbEnabled() && e && e->loaded && e->reverbEnabled &&
               !c.read(eqProvider).isDynamicEqTransitioning();
    };
    ASSERT_TRUE(InProcessProgram::waitUntil(reverbRuns, 20s)) << "the engine never reported the reverb";
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return strip->height() == 252; }, 5s))
        << "the decay and room rows";
    EXPECT_EQ(page->inspector()->view().left[0].value, QStringLiteral("ACTIVE"));
    EXPECT_EQ(page->inspector()->view().statusLine, QStringLiteral("NATIVE DSP ACTIVE"));

    const Heard wet = hearBursts(1.0);
    ASSERT_GE(wet.onsets.size(), 2u) << "the bursts could not be found under the reverb";
    // Uses the same offsets as the dry measurement, so the difference between the two levels comes
    // from the reverb and not from where they were read.
    const double wetTail = kBursts.levelAfterBurstsDb(wet.samples, wet.onsets, 0.2, 0.05);
    std::printf("level 200 ms after the bursts: dry %.1f dBFS, with reverb %.1f dBFS (+%.1f dB)\n", dryTail, wetTail,
                wetTail - dryTail);
    // The two limits cover different failures. A tail going from -90 to -65 dBFS gains 25 dB and
    // passes the first, yet is too faint for the second.
    EXPECT_GT(wetTail - dryTail, 20.0) << "the reverb adds no tail";
    EXPECT_GT(wetTail, -60.0);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/equalizer_fx_reverb.png")));

    // The balance without the reverb, whose tail differs between the channels.
    QTest::mouseClick(strip->reverbToggle(), Qt::LeftButton);
    // The engine must still be loaded with its reverb off, so an engine that went away does not
    // pass for one that switched the reverb off.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] {
            const NativeState& e = c.read(eqProvider).dynamicAudioState();
            return !c.read(eqProvider).isReverbEnabled() && e && e->loaded && !e->reverbEnabled &&
                   !c.read(eqProvider).isDynamicEqTransitioning();
        },
        20s));
    SoundLabKnob* knob = page->balanceKnob()->knob();
    // Down a quarter of the knob's travel: from the centre to 3 dB to the left.
    knob->beginDrag(0.0);
    // A quarter of the travel has to give exactly 3 dB, so a change to the knob's range or scale
    // needs a different drag here.
    knob->dragTo(SoundLabKnob::kTravelPixels / 4);
    knob->endDrag();
    // Negative values lean to the left. The exact comparison works because -3.0 has an exact
    // binary form, but it needs the knob to land on that very value.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return c.read(playback::playerProvider).stereoBalanceDb() == -3.0; }, 10s));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return knob->params().valueText == QStringLiteral("L 3.0"); }, 5s));
    EXPECT_EQ(page->fxStrip()->balanceRow()->resetChip()->text(), QStringLiteral("L 3.0 dB"));
    const Heard turned = hearBursts(1.0);
    ASSERT_GE(turned.onsets.size(), 2u);
    // The sign is the reverse of the provider's: -3.0 there is a left channel 3 dB louder here, so
    // the measurement must lie between 2.8 and 3.2.
    const double leftOverRight = kBursts.leftOverRightDb(turned.samples, turned.onsets);
    std::printf("left over right with the balance at L 3 dB: %.2f dB\n", leftOverRight);
    EXPECT_NEAR(leftOverRight, 3.0, 0.2);
    EXPECT_TRUE(page->inspector()->view().balanceOffset);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/equalizer_fx_balance.png")));
}

TEST_F(EqualizerFxEndToEnd, ThePlayerPagesMonitorShowsTheRunningReverbAndOpensTheEqualizer) {
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ProviderContainer& c = program.container();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return c.read(playback::playerProvider).isPlaying(); }, 30s));
    EqualizerPage* page = openEqualizerPage(program);
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->header()->fxButton(), Qt::LeftButton);
    FxStrip* strip = page->fxStrip();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return strip->isVisible() && strip->reverbToggle()->isEnabled(); }, 30s));
    QTest::mouseClick(strip->reverbToggle(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] {
            const NativeState& e = c.read(eqProvider).dynamicAudioState();
            return e && e->loaded && e->reverbEnabled;
        },
        20s))
        << "the engine never reported the reverb";
    // The page has no reverb field at first, so the pointer itself is what is waited for.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->reverbField() != nullptr; }, 10s))
        << "the reverb field behind the equalizer page";

    // The player section, as its navigation item shows it, in the wide layout.
    c.notifier(navigationIndexProvider).set(1);
    auto* monitor = program.find<player::NowPlayingEqMonitor>(QStringLiteral("windows-now-playing-eq-monitor"));
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return monitor->isVisible(); }, 10s));
    // Gives an empty string for a label the header does not show, so the wait below simply polls
    // on until the status appears.
    const auto statusOf = [&](const QString& label) {
        for (const player::EqMonitorStatus& s : monitor->header()->statuses())
            if (s.label == label) return s.value;
        return QString();
    };
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return statusOf(QStringLiteral("REV")) == QStringLiteral("ON"); }, 10s))
        << statusOf(QStringLiteral("REV")).toStdString();
    // The reverb runs while the equalizer is off, so the monitor has to report the two separately.
    EXPECT_EQ(statusOf(QStringLiteral("EQ")), QStringLiteral("OFF"));
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return monitor->header()->signalText() == QStringLiteral("POST-DSP PCM"); }, 10s));
    ASSERT_NE(monitor->reverbField(), nullptr);
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return !monitor->reverbField()->picture().isNull(); }, 10s))
        << "the reverb field lights with the bursts";
    // The bursts leave silence between them, so a single reading could find zero; polling goes on
    // until one falls on sound.
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return monitor->meters()->left()->level() > 0.0; }, 10s));
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/player_eq_monitor.png")));

    // A click on the monitor has to change the navigation index from the 1 set above to 2, the
    // equalizer's section.
    QTest::mouseClick(monitor, Qt::LeftButton, {}, monitor->rect().center());
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return c.read(navigationIndexProvider) == 2; }, 10s));
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return page->isVisible(); }, 10s)) << "the equalizer page is shown";
}

}  // namespace
}  // namespace torvelina::e2e

// The engine's operations against the in-process sink: load, transport, settings, refusals and
// the state each leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/support/audio_fixtures.h"
#include "engine/support/engine_harness.h"
#include "engine/support/result_text.h"
#include "engine/support/signal_helpers.h"
#include "host/engine/native_dsp_graph.h"
#include "engine_fixtures.h"

namespace torvelina::engine {
namespace {

using testing::failureText;

using testing::EngineHarness;
using testing::flatDspConfig;
using testing::sineWav;

// Fixes the defaults a client sees first: full volume, a silent spectrum and the ring size that
// local files use.
TEST(EngineLifecycle, StateBeforeAnyLoad) {
    EngineHarness h;
    const EngineSnapshot s = h.state();
    EXPECT_FALSE(s.loaded);
    EXPECT_FALSE(s.playing);
    EXPECT_FALSE(s.available);
    EXPECT_EQ(s.volume, 1.0);
    EXPECT_EQ(s.liveState, 0);
    EXPECT_EQ(s.sampleRateHz, 0);
    EXPECT_EQ(s.bufferCapacityFrames, 262144);
    for (double v : s.spectrum) EXPECT_EQ(v, 0.0);
}

// Loading opens the output and fills in the format but does not start playback. The fixture is a
// float WAV, which explains the decoder name.
TEST(EngineLifecycle, LoadLocalLeavesAPausedItemReady) {
    EngineHarness h;
    ASSERT_TRUE(h.load(sineWav(44100, 2.0))) << h.error;
    const EngineSnapshot s = h.state();
    EXPECT_TRUE(s.available);
    EXPECT_TRUE(s.loaded);
    EXPECT_FALSE(s.playing);
    EXPECT_FALSE(s.completed);
    EXPECT_EQ(s.sampleRateHz, 44100);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.outputBits, 32);
    EXPECT_EQ(s.durationMs, 2000);
    EXPECT_EQ(s.positionMs, 0);
    EXPECT_EQ(s.decoderName, "pcm_f32le");
    EXPECT_EQ(s.deviceName, "Test sink");
    EXPECT_EQ(s.error, "");
    EXPECT_FALSE(s.exclusiveActive);
}

TEST(EngineLifecycle, FailedLoadsLeaveNothingHalfOpen) {
    EngineHarness h;
    ASSERT_TRUE(h.load(sineWav(48000, 1.0)));
    // A failed load also drops the item that was loaded before it, and the reason is both returned
    // and kept in the state.
    EXPECT_FALSE(h.load(""));
    EXPECT_EQ(h.error, "The local audio path is empty.");
    EngineSnapshot s = h.state();
    EXPECT_FALSE(s.loaded);
    EXPECT_EQ(s.error, "The local audio path is empty.");

    EXPECT_FALSE(h.load(testing::fixtureDirectory() + "/missing.wav"));
    EXPECT_EQ(h.error.rfind("Local decoder failed: ", 0), 0u) << h.error;

    // The file itself is good here, so the failure comes from the output. Duration, decoder name
    // and rate must all be back to empty, or the state would describe an item that cannot play.
    h.sink().failNextOpen("device gone");
    EXPECT_FALSE(h.load(sineWav(48000, 1.0)));
    EXPECT_EQ(h.error, "ALSA shared device failed: device gone");
    s = h.state();
    EXPECT_FALSE(s.loaded);
    EXPECT_EQ(s.durationMs, 0);
    EXPECT_EQ(s.decoderName, "");
    EXPECT_EQ(s.sampleRateHz, 0);
    EXPECT_FALSE(h.sink().isOpen());

    NativeDspConfig tooMany = flatDspConfig();
    // One section over the limit is enough for the whole load to be refused; the surplus is not
    // cut off.
    tooMany.staticSections.assign(kMaximumStaticSections + 1, dsp::BiquadSection{});
    EXPECT_FALSE(h.load(sineWav(48000, 1.0), 0, tooMany));
    EXPECT_EQ(h.error, "Native static EQ section budget exceeded.");
    EXPECT_FALSE(h.state().loaded);
}

TEST(EngineLifecycle, AnOggWhoseFirstSoundPacketIsDamagedLoadsAndPlays) {
    // An empty error doubles as the expected success of the load, which is why the first character
    // is compared with the terminator below.
    struct Row {
        const char* file;
        const char* error;  // "" when it loads
    };
    const Row rows[] = {
        {"first_packet_damaged.ogg", ""},
        {"every_packet_damaged.ogg", "Native seek failed: reader refused the position."},
    };
    for (const Row& row : rows) {
        EngineHarness h;
        EXPECT_EQ(h.load(test::fixturePath(row.file)), row.error[0] == '\0') << row.file;
        EXPECT_EQ(h.error, row.error) << row.file;
        // The refused row has nothing to play, so the playback checks apply to the other one.
        if (row.error[0] != '\0') continue;
        ASSERT_EQ(failureText(h.engine().play()), "");
        ASSERT_TRUE(h.waitFor([](const EngineSnapshot& s) { return s.completed; })) << row.file;
        // Completion alone would also hold for an item that ended early, so the position shows
        // that nearly all of the sound was played.
        EXPECT_GT(h.state().positionMs, 1900) << row.file;
    }
}

// At 22050 Hz the highest representable frequency is 11025 Hz, so a 14 kHz band cannot work. It
// must be bypassed on its own, without refusing the load or switching off the six bands below it.
TEST(EngineLifecycle, A22050HzTrackPlaysWithTheDefaultDynamicEqAndItsTopBandBypassed) {
    EngineHarness h;
    NativeDspConfig config = flatDspConfig();
    config.dynamic = dsp::DynamicEqBandSettings{};  // on, with the bank's own bands up to 14 kHz
    ASSERT_TRUE(h.load(sineWav(22050, 1.0), 0, config)) << h.error;
    ASSERT_EQ(failureText(h.engine().play()), "");
    // The band readings appear some time after playback starts, so a nonzero frequency is awaited
    // before the snapshot is checked.
    ASSERT_TRUE(h.waitFor([](const EngineSnapshot& s) { return s.dynamicBands[6].frequencyHz > 0.0; }));
    const EngineSnapshot s = h.state();
    EXPECT_TRUE(s.dynamicEnabled);
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(s.dynamicBands[6].frequencyHz, 14000.0);
    EXPECT_TRUE(s.dynamicBands[6].bypassed);
    for (int band = 0; band < 6; ++band) EXPECT_FALSE(s.dynamicBands[band].bypassed) << band;
}

TEST(EngineLifecycle, RingSizeFollowsTheExactSchemePrefix) {
    EngineHarness h;
    struct Case {
        const char* path;
        std::int64_t capacity;
    };
    const Case cases[] = {{"https://127.0.0.1:9/a.wav", 2880000},
                          {"http://127.0.0.1:9/a.wav", 2880000},
                          {"HTTPS://127.0.0.1:9/a.wav", 262144}};
    for (const Case& c : cases) {
        EXPECT_FALSE(h.load(c.path));
        EXPECT_EQ(h.state().bufferCapacityFrames, c.capacity) << c.path;
    }
}

TEST(EngineLifecycle, TransportMovesThroughItsStates) {
    EngineHarness h;
    // With nothing loaded, pause succeeds quietly while stop is refused with the seek message,
    // because stopping includes a return to the start.
    EXPECT_EQ(failureText(h.engine().pause()), "");
    EXPECT_EQ(failureText(h.engine().stop()), "Cannot seek before a native local file is loaded.");
    EXPECT_EQ(failureText(h.engine().play()), "No native local file is loaded.");

    ASSERT_TRUE(h.load(sineWav(48000, 3.0)));
    ASSERT_EQ(failureText(h.engine().play()), "");
    EXPECT_TRUE(h.state().playing);
    EXPECT_TRUE(h.waitFor([](const EngineSnapshot& s) { return s.positionMs > 0; }));
    ASSERT_EQ(failureText(h.engine().pause()), "");
    EXPECT_FALSE(h.state().playing);

    ASSERT_EQ(failureText(h.engine().seek(1000)), "");
    EngineSnapshot s = h.state();
    EXPECT_FALSE(s.playing);
    // A seek may land slightly before the requested place but not after it, so the range is open
    // by 50 ms on the early side alone.
    EXPECT_GE(s.positionMs, 950);
    EXPECT_LE(s.positionMs, 1000);
    EXPECT_FALSE(s.completed);

    ASSERT_EQ(failureText(h.engine().play()), "");
    ASSERT_EQ(failureText(h.engine().seek(2000)), "");
    EXPECT_TRUE(h.state().playing);  // a seek while playing plays on

    // Stop rewinds and keeps the item loaded; the unload below also clears its duration and its
    // DSP state.
    ASSERT_EQ(failureText(h.engine().stop()), "");
    s = h.state();
    EXPECT_FALSE(s.playing);
    EXPECT_TRUE(s.loaded);
    EXPECT_EQ(s.positionMs, 0);

    h.engine().unload();
    s = h.state();
    EXPECT_FALSE(s.loaded);
    EXPECT_EQ(s.positionMs, 0);
    EXPECT_EQ(s.durationMs, 0);
    EXPECT_FALSE(s.dynamicEnabled);
}

TEST(EngineLifecycle, EndOfTrackCompletesAndPlayStartsAgain) {
    // Pulled by hand: a sink rendering on its own thread goes on into the silence after the
    // end, and the spectrum falls again before a poll can see the tone.
    EngineHarness h(testing::TestSinkOutput::Mode::Manual);
    // 50 blocks of 480 frames are 24000 frames, exactly the 0.5 s item at 48000 Hz.
    const auto renderWholeItem = [&h] {
        for (int block = 0; block < 50; ++block) h.sink().pull(480);
    };
    ASSERT_TRUE(h.load(sineWav(48000, 0.5)));
    // Pulling by hand does not wait for the decoder, so the ring has to be filled first. Otherwise
    // the pulls could run dry and the underrun count checked below would not stay at zero.
    ASSERT_TRUE(h.waitUntilBuffered());
    ASSERT_EQ(failureText(h.engine().play()), "");
    renderWholeItem();
    ASSERT_TRUE(h.waitFor([](const EngineSnapshot& s) { return s.completed; }));
    EngineSnapshot s = h.state();
    EXPECT_TRUE(s.loaded);
    // The end position is exact: 24000 frames at 48 per millisecond.
    EXPECT_EQ(s.positionMs, 500);
    EXPECT_EQ(s.underrunCount, 0);
    // The spectrum saw the rendered tone: every full window of its 24,000 frames.
    EXPECT_TRUE(h.waitFor([](const EngineSnapshot& st) { return st.spectrumWindowCount >= 39; }));
    s = h.state();
    EXPECT_GT(*std::max_element(s.spectrum.begin(), s.spectrum.end()), 0.5);

    // A pause after the end must not turn the next play into a resume at the end.
    ASSERT_EQ(failureText(h.engine().pause()), "");
    ASSERT_EQ(failureText(h.engine().play()), "");  // restarts from the beginning
    s = h.state();
    EXPECT_FALSE(s.completed);
    EXPECT_LT(s.positionMs, 500);
    // The decoder refills from the start meanwhile; blocks are pulled until the item ends again.
    EXPECT_TRUE(h.waitFor([&h](const EngineSnapshot& st) {
        // The predicate drives the sink itself: each poll renders one more block, because nothing
        // else pulls in manual mode. It stops pulling once the item has completed.
        if (!st.completed) h.sink().pull(480);
        return st.completed;
    }));
}

TEST(EngineLifecycle, NothingIsAnalysedWhileNothingShowsTheSpectrum) {
    EngineHarness h(testing::TestSinkOutput::Mode::Manual);
    // Set before the load, so this also checks that loading does not switch the analysis back on.
    h.engine().setSpectrumShown(false);
    ASSERT_TRUE(h.load(sineWav(48000, 2.0)));
    ASSERT_TRUE(h.waitUntilBuffered());
    ASSERT_EQ(failureText(h.engine().play()), "");
    // Plays 0.5 s of the 2 s item, which leaves enough sound for the second run of blocks once the
    // spectrum is shown again.
    for (int block = 0; block < 50; ++block) h.sink().pull(480);
    EXPECT_EQ(h.state().spectrumWindowCount, 0);
    EXPECT_GT(h.state().positionMs, 0) << "it plays on without the spectrum";

    // Shown again while it plays: the blocks rendered from then on are analysed.
    h.engine().setSpectrumShown(true);
    for (int block = 0; block < 50; ++block) h.sink().pull(480);
    // The windows are counted a little after the blocks are rendered, so this polls. The limit of
    // 30 leaves some slack for the same 24000 frames that yield at least 39 in the test above.
    EXPECT_TRUE(h.waitFor([](const EngineSnapshot& s) { return s.spectrumWindowCount >= 30; }));
    const EngineSnapshot s = h.state();
    EXPECT_GT(*std::max_element(s.spectrum.begin(), s.spectrum.end()), 0.5);
}

TEST(EngineLifecycle, ThePositionLeavesOutWhatTheOutputStillHoldsUntilASeekDropsIt) {
    EngineHarness h(testing::TestSinkOutput::Mode::Manual);
    ASSERT_TRUE(h.load(sineWav(48000, 2.0)));
    ASSERT_TRUE(h.waitUntilBuffered());
    ASSERT_EQ(failureText(h.engine().play()), "");
    for (int block = 0; block < 10; ++block) h.sink().pull(480);
    // 10 blocks of 480 are 4800 frames, or 100 ms rendered. With 2400 of them still held by the
    // output, 50 ms have been heard.
    h.sink().setQueuedFrames(2400);
    EXPECT_EQ(h.state().positionMs, 50);
    // Paused, the held frames play first on the next start: the place heard stays.
    ASSERT_EQ(failureText(h.engine().pause()), "");
    EXPECT_EQ(h.state().positionMs, 50);
    // A seek moves the place: what the output held is dropped.
    ASSERT_EQ(failureText(h.engine().seek(500)), "");
    // If the 2400 held frames were still subtracted after the seek, the position would read 450
    // instead of 500.
    EXPECT_GE(h.sink().discards(), 1);
    EXPECT_EQ(h.state().positionMs, 500);
}

TEST(EngineLifecycle, SettingsAcceptTheirRangesAndRefuseTheRest) {
    EngineHarness h;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct VolumeCase {
        double volume;
        bool accepted;
    };
    // The limits 0 and 1 are themselves accepted. An accepted value also clears the error left by
    // the refused one before it, so the order of the rows matters.
    for (const VolumeCase& c : {VolumeCase{nan, false},
                                {-0.1, false},
                                {1.1, false},
                                {inf, false},
                                {0.0, true},
                                {1.0, true},
                                {0.3, true}}) {
        EXPECT_EQ(h.engine().setVolume(c.volume).ok(), c.accepted) << c.volume;
        EXPECT_EQ(h.state().error, c.accepted ? "" : "Volume must be finite and inside [0, 1].");
    }
    // The volume is held as a float, and 0.3f widened to double differs from 0.3 by far more than
    // this comparison allows.
    EXPECT_DOUBLE_EQ(h.state().volume, 0.3f);
    // Reuses the volume rows for decibels. Both limits are inclusive, and 6.01 just outside them
    // is refused rather than clamped.
    for (const VolumeCase& c :
         {VolumeCase{nan, false}, {6.01, false}, {-6.01, false}, {6.0, true}, {-6.0, true}, {0.0, true}}) {
        EXPECT_EQ(failureText(h.engine().setStereoBalance(c.volume)),
                  c.accepted ? "" : "Stereo balance must be finite and inside [-6, 6] dB.")
            << c.volume;
    }
    struct GainCase {
        double requested;
        double stored;
    };
    // Track gain is clamped where volume and balance are refused: 20 becomes 12, minus infinity
    // becomes -12, and NaN, which has no nearest limit, becomes 0.
    for (const GainCase& c : {GainCase{nan, 0.0}, {20.0, 12.0}, {-inf, -12.0}, {-3.5, -3.5}}) {
        h.engine().setTrackGain(c.requested);  // never refused
        EXPECT_EQ(h.state().trackGainDb, c.stored);
    }
    h.engine().setBitPerfect(true);
    EXPECT_TRUE(h.state().bitPerfectRequested);
}

TEST(EngineLifecycle, ConfigureInstallsWhilePausedAndSwapsWhilePlaying) {
    EngineHarness h;
    NativeDspConfig compressed = flatDspConfig();
    compressed.compressor.enabled = true;
    // The chain belongs to a loaded item, so a configuration sent earlier is refused, not stored
    // for the next load.
    EXPECT_EQ(failureText(h.engine().configureDsp(compressed)),
              "Cannot configure DSP before a native local file is loaded.");

    ASSERT_TRUE(h.load(sineWav(48000, 4.0)));
    EXPECT_FALSE(h.state().compressorEnabled);
    // Paused, the new configuration shows in the state at once, without any rendering.
    ASSERT_EQ(failureText(h.engine().configureDsp(compressed)), "");
    EXPECT_TRUE(h.state().compressorEnabled);

    ASSERT_EQ(failureText(h.engine().play()), "");
    NativeDspConfig bass = flatDspConfig();
    bass.bass = {true, {testing::peakingSection(100, 1, 4, 48000)}};
    // A configuration replaces the whole chain instead of merging with it: this one leaves the
    // compressor off, so the compressor set above must go while the bass section comes in.
    ASSERT_EQ(failureText(h.engine().configureDsp(bass)), "");
    EngineSnapshot s = h.state();
    EXPECT_FALSE(s.compressorEnabled);
    EXPECT_TRUE(s.bassEnabled);

    NativeDspConfig broken = flatDspConfig();
    // One NaN coefficient is enough to refuse the configuration. The check has to come before the
    // swap, since NaN fed into a recursive filter stays in its state and spoils all later output.
    broken.crystal.sections = {{1.0, std::nan(""), 0, 0, 0}};
    EXPECT_EQ(failureText(h.engine().configureDsp(broken)),
              "Native Crystal contains non-finite coefficients.");
    EXPECT_TRUE(h.state().bassEnabled);  // the running graph stays
}

TEST(EngineLifecycle, ALostOutputDeviceStopsTheItemAndSaysSo) {
    EngineHarness h;
    ASSERT_TRUE(h.load(sineWav(48000, 2.0)));
    ASSERT_EQ(failureText(h.engine().play()), "");
    // The state is read straight afterwards, without waiting, so the loss must be recorded by the
    // time this call returns.
    h.sink().loseDevice();
    const EngineSnapshot s = h.state();
    EXPECT_FALSE(s.playing);
    EXPECT_TRUE(s.loaded);
    EXPECT_EQ(s.error, "Вывод звука прервался: устройство исчезло");
}

TEST(EngineLifecycle, BitPerfectFallsBackToSharedWithANoteOrPlaysExclusive) {
    EngineHarness h;
    testing::FakeDeviceSetup dac{.name = "USB DAC"};
    // The device takes 44100 Hz alone, so the 48000 Hz item has to use the shared sink and the
    // 44100 Hz one can go exclusive.
    dac.accepted = testing::formatsAt({44100}, {ExclusiveSampleKind::Int32});
    h.devices().addDevice("hw:CARD=DAC,DEV=0", dac);
    h.devices().setDefault("hw:CARD=DAC,DEV=0");
    h.engine().setBitPerfect(true);

    ASSERT_TRUE(h.load(sineWav(48000, 1.0))) << h.error;
    EngineSnapshot s = h.state();
    EXPECT_FALSE(s.exclusiveActive);
    EXPECT_EQ(s.bitPerfectNote, "ЦАП не принимает 48000 Гц в эксклюзивном режиме — играем обычным трактом");
    EXPECT_EQ(s.sampleRateHz, 48000);
    EXPECT_EQ(s.deviceName, "Test sink");

    ASSERT_TRUE(h.load(sineWav(44100, 1.0))) << h.error;
    s = h.state();
    EXPECT_TRUE(s.exclusiveActive);
    // The note belongs to one load, so the explanation from the fallback above must be gone.
    EXPECT_EQ(s.bitPerfectNote, "");
    EXPECT_EQ(s.sampleRateHz, 44100);
    EXPECT_EQ(s.outputBits, 32);
    EXPECT_EQ(s.deviceName, "USB DAC");
    EXPECT_GT(s.exclusiveLatencyMs, 0.0);
    // The first load opened the shared sink; exclusive playback must not leave it open beside the
    // device.
    EXPECT_FALSE(h.sink().isOpen());
}

TEST(EngineLifecycle, LiveItemsRefuseWhatAStreamCannotDo) {
    EngineHarness h;
    const NativeDspConfig config = flatDspConfig();
    EXPECT_EQ(failureText(h.engine().loadLive("", config)), "Адрес станции пуст.");
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so the address is refused before a connection
    // is tried.
    EXPECT_EQ(failureText(h.engine().loadLive("http://127.0.0.1:9/\xff\xfe", config)),
              "Адрес станции не переводится в UTF-8.");

    // Succeeds although no station answers there: connecting goes on in the background, and its
    // outcome arrives through the state. Until then the item is live but not loaded, which is why
    // play is refused below.
    ASSERT_EQ(failureText(h.engine().loadLive("http://127.0.0.1:9/stream", config)), "");
    EngineSnapshot s = h.state();
    EXPECT_TRUE(s.live);
    EXPECT_FALSE(s.loaded);
    EXPECT_EQ(s.bufferCapacityFrames, 2880000);
    EXPECT_EQ(failureText(h.engine().seek(0)), "Эфир не перематывается: у прямого потока нет начала.");
    EXPECT_EQ(failureText(h.engine().configureDsp(config)), "");  // kept for when the output opens
    EXPECT_EQ(failureText(h.engine().play()), "Эфир ещё подключается.");

    // The connection failure is reported as live state 5 with a text in liveError, not by a call's
    // result, so it has to be polled for.
    ASSERT_TRUE(h.waitFor([](const EngineSnapshot& st) { return st.liveState == 5; }));
    EXPECT_EQ(h.state().liveError.rfind("Станция не открылась (код ", 0), 0u) << h.state().liveError;
    h.engine().unload();
    s = h.state();
    EXPECT_FALSE(s.live);
    // Unloading clears the live flag but keeps the last live state, so the state number alone does
    // not tell whether a station is still loaded.
    EXPECT_EQ(s.liveState, 5);
}

}  // namespace
}  // namespace torvelina::engine

// A generated queue played through the player notifier over the real engine front: a FLAC with
// an EQ plan on the native path (the host's engine behind its channel), an Ogg on the media-player
// path (libmpv), and the phase inversion on either path. The sound is taken from the captured ALSA
// device.

#include "engine/support/audio_fixtures.h"
#include "playback/audio_fixtures.h"
#include "playback/captured_player_rig.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::playback;
using testing_support::runTask;
namespace fixtures = torvelina::engine::testing;

double peakDbOfSecondHalf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (std::size_t i = samples.size() / 2; i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return 20.0 * std::log10(std::max(peak, 1e-9f));
}

// The highest sample against the deepest one of a channel over the second half: a tone whose
// peaks above zero are twice those below reads 2, upside down 0.5.
double lopsidedness(const std::vector<float>& samples, int channel) {
    float high = 0.0f, low = 0.0f;
    for (std::size_t frame = samples.size() / 4; frame * 2 + 1 < samples.size(); ++frame) {
        high = std::max(high, samples[frame * 2 + std::size_t(channel)]);
        low = std::min(low, samples[frame * 2 + std::size_t(channel)]);
    }
    return low < 0.0f ? double(high) / double(-low) : 0.0;
}

class PlayerNotifierEndToEndTest : public ::testing::Test {
protected:
    // Returns the peak of the sound in dBFS.
    double playAndMeasure(const Track& track) { return peakDbOfSecondHalf(rig.playAndCapture(track, 48000)); }
    void expectPlaying(const QString& id) {
        EXPECT_TRUE(playback_test::eventually([&] { return notifier->state().position() > 0us; }));
        const PlayerState& s = notifier->state();
        ASSERT_TRUE(s.currentTrack());
        EXPECT_EQ(s.currentTrack()->id, id);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_FALSE(s.isLoading());
        EXPECT_FALSE(s.errorMessage());
    }
    static Track fileTrack(const QString& id, const std::string& path) {
        return playback_test::CapturedPlayerRig::fileTrack(id, path, 3);
    }

    playback_test::CapturedPlayerRig rig;
    std::shared_ptr<AudioEngine>& engine = rig.engine;
    std::shared_ptr<PlayerNotifier>& notifier = rig.notifier;
};

TEST_F(PlayerNotifierEndToEndTest, AFlacWithAnEqPlanPlaysOnTheNativePath) {
    const std::string flac = fixtures::generateFixture(
        "e2e_tone.flac", "sox -n -r 48000 -c 2 -b 16 {out} synth 3 sine 1000 vol 0.5");
    native_audio::NativeDspInputs dsp;
    dsp.plan.sampleRate = 48000.0;
    dsp.plan.preampLinear = 0.5;  // -6 dB: the plan must be what sounds
    EXPECT_TRUE(runTask(engine->enableSpectrumAnalyzer(dsp)).ok());

    const double peakDb = playAndMeasure(fileTrack(QStringLiteral("native"), flac));
    EXPECT_TRUE(engine->isDynamicEqActive());
    EXPECT_FALSE(engine->isPlaylistLoaded());
    EXPECT_NEAR(peakDb, -12.04, 0.2);  // the file's -6 dBFS sine through the -6 dB preamp
    expectPlaying(QStringLiteral("native"));

    runTask(notifier->pause());
    EXPECT_FALSE(notifier->state().isPlaying());
}

TEST_F(PlayerNotifierEndToEndTest, AnOggPlaysOnTheMediaPlayerPath) {
    const std::string ogg =
        fixtures::generateFixture("e2e_tone.ogg", "sox -n -r 48000 -c 2 {out} synth 3 sine 1000 vol 0.5");
    const double peakDb = playAndMeasure(fileTrack(QStringLiteral("media"), ogg));
    EXPECT_FALSE(engine->isDynamicEqActive());
    EXPECT_TRUE(engine->isPlaylistLoaded());
    EXPECT_NEAR(peakDb, -6.02, 0.5);  // lossy: a little room
    expectPlaying(QStringLiteral("media"));
}

TEST_F(PlayerNotifierEndToEndTest, TheChosenChannelIsTurnedUpsideDownOnEitherPath) {
    // Float samples: the capture reads the device's stream as float, whichever path plays.
    const std::string wav =
        fixtures::generateFixture("e2e_lopsided.wav",
                                  "ffmpeg -y -loglevel error -f lavfi -i "
                                  "\"aevalsrc='0.3*cos(2*PI*200*t)+0.15*cos(2*PI*400*t)':s=48000:d=5\" "
                                  "-ac 2 -c:a pcm_f32le {out}");
    struct Case {
        const char* path;
        bool nativePath;
    };
    for (const Case& c : {Case{"media player", false}, Case{"native", true}}) {
        SCOPED_TRACE(c.path);
        if (c.nativePath) {
            native_audio::NativeDspInputs dsp;
            dsp.plan.sampleRate = 48000.0;
            EXPECT_TRUE(runTask(engine->enableSpectrumAnalyzer(dsp)).ok());
        }
        // Chosen before the track starts: the path it plays on picks the choice up.
        runTask(notifier->setPhaseInvert(true, false));
        const Track track = playback_test::CapturedPlayerRig::fileTrack(QStringLiteral("lopsided"), wav, 5);
        const std::vector<float> sound = rig.playAndCapture(track, 48000);
        EXPECT_EQ(engine->isDynamicEqActive(), c.nativePath);
        EXPECT_LT(lopsidedness(sound, 0), 0.65);
        EXPECT_GT(lopsidedness(sound, 1), 1.6);

        // Changed while it plays: heard at once.
        runTask(notifier->setPhaseInvert(false, true));
        auto& capture = torvelina::engine::testing::AlsaCapture::instance();
        const std::size_t from = capture.samples().size() / 2 + 24000;  // past what was queued
        ASSERT_TRUE(capture.waitForFrames(from + 48000, 15s));
        const std::vector<float> all = capture.samples();
        const std::vector<float> later(all.begin() + std::ptrdiff_t(from * 2), all.end());
        EXPECT_GT(lopsidedness(later, 0), 1.6);
        EXPECT_LT(lopsidedness(later, 1), 0.65);
        runTask(notifier->setPhaseInvert(false, false));
        runTask(notifier->pause());
    }
}

}  // namespace

// The equalizer page's visual clock and spectrum poll, driven frame by frame with a manual clock:
// its frame pacing, smoothing and peak hold, the decoder's back-off, and sleeping once
// everything is still.

#include "app/features/eq/presentation/pages/equalizer_visuals.h"
#include "app/features/eq/presentation/widgets/log_spectrum.h"

#include "platform/state/manual_clock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <limits>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// The page's inputs, set by the test.
struct Rig {
    // The callbacks capture this and read the fields afresh on every call, so a test steers the
    // visuals by changing a field between calls, and a Rig must stay where it was built. A real
    // one-byte file is written because a path that is no file never reaches the decoder.
    Rig() {
        QFile file(dir.filePath(QStringLiteral("song.flac")));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        path = file.fileName();
        EqualizerVisuals::Sources sources;
        sources.engine = [this] { return engine; };
        sources.player = [this] { return player; };
        sources.visualMode = [this] { return mode; };
        sources.shown = [this] { return shown; };
        sources.spectrum = [this](QString asked, int bands, std::chrono::milliseconds at) {
            // The request is recorded before the answer is made, so the tests can tell "not asked"
            // from "asked and ignored".
            requests.push_back({asked, bands, at});
            return answer(nextAnswer);
        };
        // starts counts only the visuals' own calls to start: running is already true when the
        // test begins, so a rig that never slept still has 0.
        EqualizerVisuals::Ticker ticker{[this] { return running; }, [this] { running = true, ++starts; },
                                        [this] { running = false; }};
        visuals = std::make_shared<EqualizerVisuals>(std::move(sources), std::move(ticker), clock);
        // 1,000,000 / 60 rounds to 16,667 µs, the step frames() uses by default, so none of its
        // frames comes too early.
        visuals->adoptDisplayRefreshRate(60.0);
    }
    // Static and by value: the coroutine keeps its own copy and no pointer to the Rig. It never
    // suspends on anything, so the answer is in place when pollSpectrum() returns and the tests
    // need no event loop.
    static QCoro::Task<Result<QList<double>>> answer(Result<QList<double>> value) { co_return value; }

    void play(QString file) {
        player.hasTrack = true;
        player.trackId = QStringLiteral("t1");
        player.filePath = std::move(file);
        player.isPlaying = true;
    }
    // A decoder answer of 128 equal values.
    void decoderSays(double value) { nextAnswer = QList<double>(128, value); }
    // Frames at the display's pace from `from` for `count` frames; returns the time after the last.
    microseconds frames(microseconds from, int count, microseconds step = 16'667us) {
        for (int i = 0; i < count; ++i) {
            visuals->onTick(from);
            from += step;
        }
        return from;
    }

    struct Request {
        QString path;
        int bands;
        std::chrono::milliseconds at;
    };
    // Member order matters: the directory is ready before the constructor writes into it, and
    // visuals, declared last, is released first, while the fields its callbacks read still exist.
    QTemporaryDir dir;
    QString path;
    ManualClock clock;
    NativeState engine;
    EqPlaybackView player;
    EqVisualMode mode = EqVisualMode::full;
    bool shown = true;
    bool running = true;
    int starts = 0;
    Result<QList<double>> nextAnswer = QList<double>(128, 0.0);
    std::vector<Request> requests;
    std::shared_ptr<EqualizerVisuals> visuals;
};

TEST(EqualizerVisualClock, FramesArePacedByTheDisplayAndHalvedWhenCalm) {
    Rig rig;
    struct Row {
        double hz;
        EqVisualMode mode;
        long long wantedUs;
    };
    // 144 Hz gives 1,000,000 / 144 = 6,944 µs. Rates of 0, 1000 and NaN fall back to 60 Hz. Eco
    // doubles the rounded interval at 60 Hz, 2 x 16,667 = 33,334, but leaves displays of 20 and 24
    // Hz at their own pace, 50,000 and 41,667.
    const Row rows[] = {
        {144.0, EqVisualMode::full, 6'944},
        {0.0, EqVisualMode::full, 16'667},
        {1000.0, EqVisualMode::full, 16'667},
        {std::numeric_limits<double>::quiet_NaN(), EqVisualMode::full, 16'667},
        {60.0, EqVisualMode::eco, 33'334},
        {20.0, EqVisualMode::eco, 50'000},
        {24.0, EqVisualMode::eco, 41'667},
    };
    for (const Row& row : rows) {
        // All rows share one object, and the 0 Hz row follows 144 Hz, so it also shows that an
        // unusable rate gives 60 Hz and does not keep the last good one.
        rig.visuals->adoptDisplayRefreshRate(row.hz);
        EXPECT_EQ(rig.visuals->wantedInterval(row.mode).count(), row.wantedUs) << row.hz;
    }
}

TEST(EqualizerVisualClock, AFrameSoonerThanTheIntervalIsSkippedAndALongPauseOnlyRebases) {
    Rig rig;
    rig.play(rig.path);
    rig.decoderSays(0.8);
    rig.visuals->pollSpectrum();
    ASSERT_EQ(rig.requests.size(), 1u);
    rig.visuals->onTick(100'000us);  // the first frame only takes the time
    EXPECT_EQ(rig.visuals->smoothedSpectrum()[50], 0.0);
    EXPECT_FALSE(rig.visuals->onTick(116'000us)) << "sooner than 16,667 µs";
    EXPECT_EQ(rig.visuals->smoothedSpectrum()[50], 0.0);
    // Counted from 100,000, exactly one interval. The skipped frame at 116,000 must not have moved
    // the clock, or only 667 µs would have passed and this frame would be skipped too.
    EXPECT_TRUE(rig.visuals->onTick(116'667us));
    EXPECT_EQ(rig.visuals->smoothedSpectrum()[50], 0.8) << "a rise is reached in one frame";

    rig.decoderSays(0.0);
    rig.visuals->pollSpectrum();
    // Read after the poll, so that only the tick below could change it.
    const std::uint64_t version = rig.visuals->version();
    // 1,116,667 - 116,667 is one second. Taken as a normal step towards the target 0, it would
    // have wiped out nearly all of the 0.8 at once.
    EXPECT_FALSE(rig.visuals->onTick(1'116'667us)) << "a second away: only the clock moves";
    EXPECT_EQ(rig.visuals->smoothedSpectrum()[50], 0.8);
    EXPECT_EQ(rig.visuals->version(), version);
    EXPECT_EQ(rig.visuals->lastTickElapsed(), 1'116'667us);
}

TEST(EqualizerVisualClock, AFallHalvesPerHalfLifeAndPeaksFallLinearly) {
    Rig rig;
    rig.play(rig.path);
    rig.decoderSays(1.0);
    rig.visuals->pollSpectrum();
    rig.visuals->onTick(10'000us);
    // The second frame lifts the bars to 1.0 and sets the clock to 30,000, from which the 90,000
    // µs of the fall are counted.
    rig.visuals->onTick(30'000us);
    ASSERT_EQ(rig.visuals->smoothedSpectrum()[0], 1.0);
    rig.decoderSays(0.0);
    rig.visuals->pollSpectrum();
    // tau 0.09 s on the decoder's path: after dt 0.09 s it stands halfway.
    rig.visuals->onTick(120'000us);
    EXPECT_NEAR(rig.visuals->smoothedSpectrum()[0], 0.5, 1e-12);

    Rig peaks;
    peaks.play(peaks.path);
    peaks.decoderSays(0.5);
    peaks.visuals->pollSpectrum();
    peaks.visuals->onTick(10'000us);
    peaks.visuals->onTick(30'000us);
    ASSERT_EQ(peaks.visuals->peakHold()[10], 0.5);
    peaks.decoderSays(0.0);
    peaks.visuals->pollSpectrum();
    peaks.visuals->onTick(130'000us);  // 0.1 s
    // Peaks lose 0.35 per second from the first moment: 0.5 - 0.1 x 0.35 = 0.465. The bar under it
    // has halved more than once by then, to about 0.23. A gap of 0.1 s still counts as a frame,
    // unlike the full second in the test above.
    EXPECT_NEAR(peaks.visuals->peakHold()[10], 0.465, 1e-12);
    EXPECT_LT(peaks.visuals->smoothedSpectrum()[10], 0.465);
}

TEST(EqualizerVisualClock, TheEnginesSpectrumIsFollowedEveryFrameAtAnyLength) {
    Rig rig;
    rig.play(rig.path);
    auto engine = std::make_shared<native_audio::DynamicAudioState>();
    engine->loaded = engine->playing = true;
    engine->spectrumWindowCount = 3;
    engine->spectrum = QList<double>(96, 0.0);  // not 192: resampled, never read out of range
    // Only the last of 96 points is lit, so finding 0.9 at index 191 shows that the stretch to 192
    // points maps end to end.
    engine->spectrum[95] = 0.9;
    rig.engine = engine;
    rig.visuals->pollSpectrum();
    EXPECT_TRUE(rig.requests.empty()) << "on the native path the decoder is not asked";
    rig.visuals->onTick(10'000us);
    rig.visuals->onTick(30'000us);
    EXPECT_EQ(rig.visuals->smoothedSpectrum().size(), 192);
    EXPECT_EQ(rig.visuals->smoothedSpectrum()[191], 0.9);
    // A report without energy keeps the last target.
    engine->spectrum = QList<double>(192, 0.0);
    rig.visuals->onTick(50'000us);
    // With 0 taken as the target, 20 ms of falling would already have lowered this value.
    EXPECT_EQ(rig.visuals->smoothedSpectrum()[191], 0.9);
}

TEST(EqualizerSpectrumPoll, FailuresBackOffOneTwoFourThenEightSecondsUntilTheTrackChanges) {
    Rig rig;
    rig.play(QStringLiteral("https://cloud.example/album/01.flac"));
    std::vector<long long> waits;
    for (int attempt = 0; attempt < 5; ++attempt) {
        rig.visuals->pollSpectrum();
        ASSERT_TRUE(rig.visuals->retryAt().has_value());
        // Measured on the manual clock, so the waits come out as exact seconds without any
        // sleeping.
        const auto wait = *rig.visuals->retryAt() - rig.clock.now();
        waits.push_back(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
        rig.visuals->pollSpectrum();  // too early: nothing asked, nothing counted
        EXPECT_EQ(rig.visuals->spectrumFailures(), attempt + 1);
        // Moves the clock exactly to retryAt(), so the next pass also shows that a poll at that
        // very moment is allowed. The failure count goes on to 5 while the wait stays at 8 s.
        rig.clock.advance(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
    }
    EXPECT_EQ(waits, (std::vector<long long>{1, 2, 4, 8, 8}));
    EXPECT_TRUE(rig.requests.empty()) << "a path that is no file never reaches the decoder";
    EXPECT_FALSE(hasSpectrumEnergy(rig.visuals->targetSpectrum()));

    rig.play(rig.path);
    rig.decoderSays(0.4);
    rig.visuals->pollSpectrum();
    EXPECT_EQ(rig.visuals->spectrumFailures(), 0);
    ASSERT_EQ(rig.requests.size(), 1u);
    EXPECT_EQ(rig.requests[0].bands, 128);
    EXPECT_EQ(rig.visuals->targetSpectrum()[100], 0.4);
}

TEST(EqualizerSpectrumPoll, StationsHiddenPagesAndOtherLengthsAskOrChangeNothing) {
    Rig rig;
    rig.play(rig.path);
    // The file exists and is playing, so the track id alone keeps the decoder from being asked.
    rig.player.trackId = QStringLiteral("radio_42");
    rig.visuals->pollSpectrum();
    EXPECT_TRUE(rig.requests.empty()) << "no request for stations";

    rig.player.trackId = QStringLiteral("t1");
    rig.player.position = 2'345'678us;
    rig.shown = false;
    rig.visuals->pollSpectrum();
    EXPECT_TRUE(rig.requests.empty()) << "hidden, the poll does nothing";

    rig.shown = true;
    // Half of the 128 values asked for. The answer is dropped without counting as a failure, so no
    // back-off begins.
    rig.nextAnswer = QList<double>(64, 0.7);
    rig.visuals->pollSpectrum();
    ASSERT_EQ(rig.requests.size(), 1u);
    EXPECT_EQ(rig.requests[0].at, 2345ms) << "whole milliseconds, truncated";
    EXPECT_FALSE(hasSpectrumEnergy(rig.visuals->targetSpectrum())) << "another length is ignored";
    EXPECT_EQ(rig.visuals->spectrumFailures(), 0);
}

TEST(EqualizerVisualClock, SleepsOnceEverythingIsStillAndThePollWakesIt) {
    Rig rig;
    rig.play(rig.path);
    rig.decoderSays(0.6);
    rig.visuals->pollSpectrum();
    // t is the time of the next frame due, so the loop below carries on at the same pace with no
    // pause in between.
    microseconds t = rig.frames(10'000us, 10);
    ASSERT_TRUE(rig.running);
    EXPECT_GT(rig.visuals->signalLight().level, 0.0);

    rig.player.isPlaying = false;  // paused
    rig.visuals->pollSpectrum();
    EXPECT_FALSE(hasSpectrumEnergy(rig.visuals->targetSpectrum()));
    int frames = 0;
    // The cap, about 33 s of frames, makes a clock that never stops fail the test instead of
    // hanging it. A peak of 0.6 falling 0.35 per second needs about 1.7 s, roughly 103 frames.
    while (rig.running && frames < 2000) {
        rig.visuals->onTick(t);
        t += 16'667us;
        ++frames;
    }
    EXPECT_FALSE(rig.running) << "the ticker stops";
    EXPECT_LT(frames, 2000);
    // Still means at or below 0.0005, not 0, since a value that keeps halving only creeps towards
    // 0.
    for (double v : rig.visuals->smoothedSpectrum()) EXPECT_LE(v, 0.0005);
    for (double v : rig.visuals->peakHold()) EXPECT_LE(v, 0.0005);
    EXPECT_LE(rig.visuals->signalLight().flash, 0.0005);
    // Going to sleep clears the last frame's time, so the time spent asleep is not measured as a
    // frame after waking.
    EXPECT_EQ(rig.visuals->lastTickElapsed(), 0us);

    const int starts = rig.starts;
    rig.visuals->pollSpectrum();
    EXPECT_EQ(rig.starts, starts) << "paused and silent: nothing to wake for";
    rig.player.isPlaying = true;
    // Playing again is noticed by the poll, not by a frame: with the ticker stopped no frames
    // arrive, so the poll has to start it.
    rig.visuals->pollSpectrum();
    EXPECT_EQ(rig.starts, starts + 1);
    EXPECT_TRUE(rig.running);

    rig.mode = EqVisualMode::off;
    rig.visuals->onTick(t);
    // The frame before this one only takes the time after waking; this one comes 20,000 µs later,
    // past the 16,667 µs interval.
    rig.visuals->onTick(t + 20'000us);
    EXPECT_FALSE(rig.running) << "off: the clock stops on its next frame";
}

}  // namespace
}  // namespace torvelina

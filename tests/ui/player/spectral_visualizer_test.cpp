// The spectrum strip over a stand-in spectrum service and a hand-moved clock: the pause after
// failures and its reset, a late answer for the previous track, answers of the wrong length,
// the fall after a pause and the end of painting once settled, a long frame, stations.

#include "app/features/player/domain/spectrum_motion.h"
#include "app/features/player/presentation/widgets/spectral_visualizer.h"
#include "platform/state/manual_clock.h"
#include "tests/support/drain_events.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <coroutine>
#include <vector>

namespace torvelina::player {
namespace {

using namespace std::chrono_literals;
using testing_support::drainEvents;

// A request held until the test answers it: the answer resumes the waiting request at once.
struct HeldAnswer {
    // Stays empty until answered; getSpectrum() copies it out, so it remains set and marks the
    // request as answered.
    std::optional<Result<QList<double>>> reply;
    std::coroutine_handle<> waiting;
};
// The wait itself refers to the answer: the task may await a copy of it.
struct WaitForAnswer {
    HeldAnswer* held;
    bool await_ready() const noexcept { return held->reply.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) const noexcept { held->waiting = handle; }
    void await_resume() const noexcept {}
};

// The strip asks, the request is listed and its coroutine sleeps until a test calls answer(). The
// test thus decides the order, the moment and the content of each reply, with no file read.
class HeldSpectra final : public SpectrumService {
public:
    struct Request {
        QString path;
        std::chrono::milliseconds position;
        std::shared_ptr<HeldAnswer> answer;
    };

    // The task starts at once, so the request is already listed when the call returns. Path and
    // position are taken by value and live on in the coroutine; the unnamed int has no effect on
    // the reply, whose length the test chooses.
    QCoro::Task<Result<QList<double>>> getSpectrum(QString path, int, std::chrono::milliseconds position) const override {
        auto held = std::make_shared<HeldAnswer>();
        requests.push_back({path, position, held});
        co_await WaitForAnswer{held.get()};
        co_return *held->reply;
    }

    void answer(std::size_t index, Result<QList<double>> reply) const {
        // A copy, not a reference: resuming can make the strip ask again, and the growing vector
        // would move its elements. The reply is stored before the resume because the coroutine
        // reads it at once, and the handle is cleared first so that a second answer cannot resume
        // a finished coroutine.
        const std::shared_ptr<HeldAnswer> held = requests.at(index).answer;
        held->reply = std::move(reply);
        if (held->waiting) std::exchange(held->waiting, {}).resume();
        drainEvents();
    }

    // Requests nobody answered end as failures, so no waiting task outlives the test.
    void answerTheRest() const {
        // By index with the size read anew, since an answer may add requests.
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (!requests[i].answer->reply) answer(i, Result<QList<double>>::failure("unanswered"));
    }

    mutable std::vector<Request> requests;
};

QList<double> bandsAt(double value, qsizetype count = kSpectrumBands) { return QList<double>(count, value); }

class SpectralVisualizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"one.flac", "two.flac"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        strip.resize(400, 40);
        strip.show();
        SpectralVisualizer::Inputs inputs;
        inputs.trackPath = dir.filePath(QStringLiteral("one.flac"));
        inputs.playing = true;
        inputs.position = 1500ms;
        // This already sends the first request, at 1500 ms, so each test starts with request 0
        // waiting.
        strip.setInputs(inputs);
    }
    void TearDown() override { spectra->answerTheRest(); }
    SpectralVisualizer::Inputs inputs() const {
        SpectralVisualizer::Inputs in;
        in.trackPath = dir.filePath(QStringLiteral("one.flac"));
        in.playing = true;
        return in;
    }
    // Frames of 16 ms for `span`, from the strip's last frame time.
    int runFrames(std::chrono::milliseconds span) {
        const int before = strip.repaintsAsked();
        // Whole frames only: 1 s gives 62 frames, or 992 ms. The time carries over, so later calls
        // go on from the last frame.
        for (auto t = 16ms; t <= span; t += 16ms) strip.frame(elapsed += 16ms);
        return strip.repaintsAsked() - before;
    }

    QTemporaryDir dir;
    std::shared_ptr<HeldSpectra> spectra = std::make_shared<HeldSpectra>();
    ManualClock clock;
    // Declared after the service and the clock it uses, so it is destroyed before them. The caller
    // does the ticking: polls and frames happen only when a test makes them.
    SpectralVisualizer strip{spectra, clock, nullptr, SpectralVisualizer::Ticking::byCaller};
    // Frame time, separate from the manual clock: the clock governs the pauses between requests
    // and this one the motion.
    std::chrono::milliseconds elapsed{1000};
};

TEST_F(SpectralVisualizerTest, FailuresPauseRequestsForOneTwoFourEightAndEightSecondsUntilASuccess) {
    ASSERT_EQ(spectra->requests.size(), 1u);
    EXPECT_EQ(spectra->requests[0].position, 1500ms);
    std::size_t asked = 1;
    for (const auto pause : {1s, 2s, 4s, 8s, 8s}) {
        spectra->answer(asked - 1, Result<QList<double>>::failure("damaged"));
        EXPECT_EQ(strip.targets(), SpectrumBands{});
        // One millisecond short of the pause must not ask, and the full pause must. The pause
        // doubles from 1 s and stays at 8 s.
        clock.advance(pause - 1ms);
        strip.poll();
        EXPECT_EQ(spectra->requests.size(), asked) << "still pausing after " << pause.count() << " s";
        clock.advance(1ms);
        strip.poll();
        // The macro evaluates its argument once, so asked grows by exactly one and asked - 1 is
        // the newest request.
        ASSERT_EQ(spectra->requests.size(), ++asked) << "asks again after " << pause.count() << " s";
    }
    spectra->answer(asked - 1, bandsAt(0.5));
    EXPECT_EQ(strip.failures(), 0);
    // No clock step before this poll: a success lifts the pause altogether.
    strip.poll();
    ASSERT_EQ(spectra->requests.size(), ++asked);
    spectra->answer(asked - 1, Result<QList<double>>::failure("damaged"));
    clock.advance(1s);
    strip.poll();
    EXPECT_EQ(spectra->requests.size(), asked + 1) << "the sequence starts over at 1 s";
}

TEST_F(SpectralVisualizerTest, AnAnswerForThePreviousTrackIsDroppedAndTheNewTrackAskedAtOnce) {
    ASSERT_EQ(spectra->requests.size(), 1u);
    SpectralVisualizer::Inputs next = inputs();
    next.trackPath = QStringLiteral("file://") + dir.filePath(QStringLiteral("two.flac"));
    strip.setInputs(next);
    ASSERT_EQ(spectra->requests.size(), 2u) << "the new track is asked at once";
    // Request 0 belongs to one.flac; its bands must not show, nor may its end clear the busy state
    // of request 1.
    spectra->answer(0, bandsAt(0.9));
    EXPECT_EQ(strip.targets(), SpectrumBands{}) << "a late answer for the first track";
    EXPECT_TRUE(strip.busy()) << "the new track's request is still out";
    EXPECT_EQ(spectra->requests[1].path, dir.filePath(QStringLiteral("two.flac"))) << "a file address is a local path";
    spectra->answer(1, bandsAt(0.4));
    EXPECT_DOUBLE_EQ(strip.targets()[7], 0.4);
}

TEST_F(SpectralVisualizerTest, AnAnswerOfAnotherLengthIsIgnoredWithoutCountingAsAFailure) {
    spectra->answer(0, bandsAt(0.7, 31));
    EXPECT_EQ(strip.targets(), SpectrumBands{});
    EXPECT_EQ(strip.failures(), 0);
    EXPECT_FALSE(strip.busy());
    strip.poll();
    EXPECT_EQ(spectra->requests.size(), 2u) << "no pause follows";
}

TEST_F(SpectralVisualizerTest, AfterAPauseAFullBandFallsAndPaintingStopsOnceSettled) {
    spectra->answer(0, bandsAt(1.0));
    runFrames(2s);
    EXPECT_NEAR(strip.shown()[0], 1.0, 0.001);
    SpectralVisualizer::Inputs paused = inputs();
    paused.playing = false;
    strip.setInputs(paused);
    strip.poll();
    EXPECT_EQ(strip.targets(), SpectrumBands{});
    // The targets drop to zero at once, while the shown bands still have to fall.
    EXPECT_TRUE(strip.animating());
    runFrames(1s);
    EXPECT_NEAR(strip.shown()[0], 0.09, 0.01);
    runFrames(3s);
    EXPECT_FALSE(strip.animating()) << "settled within four seconds of full scale";
    EXPECT_EQ(runFrames(1s), 0) << "a settled strip asks for no paint";
    EXPECT_EQ(spectra->requests.size(), 1u) << "no request while paused";
}

TEST_F(SpectralVisualizerTest, AFrameAfterALongGapMovesNothing) {
    spectra->answer(0, bandsAt(1.0));
    strip.frame(elapsed);
    strip.frame(elapsed += 150ms);
    EXPECT_EQ(strip.shown(), SpectrumBands{});
    // The skipped frame must still move the time base; counted from the frame before it, this one
    // would span 166 ms and move nothing either.
    strip.frame(elapsed += 16ms);
    EXPECT_GT(strip.shown()[0], 0.1);
}

TEST_F(SpectralVisualizerTest, AStationNeverAsks) {
    SpectralVisualizer::Inputs station = inputs();
    station.radio = true;
    station.trackPath = QStringLiteral("http://radio.invalid/stream");
    spectra->answer(0, bandsAt(0.5));
    strip.setInputs(station);
    for (int i = 0; i < 5; ++i) strip.poll();
    EXPECT_EQ(spectra->requests.size(), 1u);
    EXPECT_EQ(strip.targets(), SpectrumBands{});
}

TEST(SpectrumMotion, TheCurveHasNinetyFourPointsAndAFloor) {
    const QList<double> silent(kSpectrumBands, 0.0);
    const QList<QPointF> points = spectrumCurvePoints(silent, 1.0, 0.0, 310.0, 40.0);
    ASSERT_EQ(points.size(), 94);
    EXPECT_DOUBLE_EQ(points.front().x(), 0.0);
    EXPECT_DOUBLE_EQ(points.back().x(), 310.0);
    // Silence is drawn at 0.045 of the usable 92 % of the height: 40 * 0.92 * 0.045 = 1.656, so y
    // is 38.344, counted downwards.
    for (const QPointF& p : points) EXPECT_NEAR(p.y(), 40.0 - 0.045 * 40.0 * 0.92, 1e-9);
    const QList<QPointF> full = spectrumCurvePoints(QList<double>(kSpectrumBands, 1.0), 1.0, 0.0, 310.0, 40.0);
    EXPECT_NEAR(full[10].y(), 40.0 * 0.08, 1e-9) << "full scale reaches 92 % of the height";
    // A single value instead of the full set of bands gives no curve.
    EXPECT_TRUE(spectrumCurvePoints({0.5}, 1.0, 0.0, 10.0, 10.0).isEmpty());
    EXPECT_EQ(spectrumPalette(QStringLiteral("cyber"))[0], 0xFF1493u);
    EXPECT_EQ(spectrumPalette(QStringLiteral("studio"))[0], 0xDC3545u);
}

}  // namespace
}  // namespace torvelina::player

// The crossfade on a hand-driven clock: the fade-out steps, the switch, the fade-in, and every
// way out of it giving the volume back.
#include "task_probe.h"

#include "app/features/playback/presentation/providers/crossfade_controller.h"
#include "platform/state/manual_clock.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace playback_testing {
namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::playback;

// Commands finish without suspending, so their effects are in place as soon as the clock has been
// advanced. volumes keeps each level that was set, in order; calls keeps the switching and
// transport commands, and volume changes are left out of it.
class FakeCrossfadeEngine final : public CrossfadeEngine {
public:
    double currentVolume = 0.8;
    int index = 0;
    int count = 3;
    bool playing = true;
    std::vector<double> volumes;
    QStringList calls;

    double volume() const override { return currentVolume; }
    std::optional<int> currentIndex() const override { return index; }
    // With three items, index 2 is the last and has no next one; hasNext() follows from this, so
    // the two cannot disagree.
    std::optional<int> nextIndex() const override {
        return index + 1 < count ? std::optional<int>(index + 1) : std::nullopt;
    }
    bool hasNext() const override { return nextIndex().has_value(); }
    QCoro::Task<Result<void>> setVolume(double v) override {
        currentVolume = v;
        volumes.push_back(v);
        co_return {};
    }
    QCoro::Task<Result<void>> seekToIndex(int i) override {
        // Logged differently from seekToNext, so a test can tell a switch to a chosen index from a
        // plain step forward.
        calls << QStringLiteral("index %1").arg(i);
        index = i;
        co_return {};
    }
    QCoro::Task<Result<void>> seekToNext() override {
        calls << QStringLiteral("next");
        ++index;
        co_return {};
    }
    QCoro::Task<Result<void>> play() override {
        calls << QStringLiteral("play");
        playing = true;
        co_return {};
    }
    QCoro::Task<Result<void>> pause() override {
        calls << QStringLiteral("pause");
        playing = false;
        co_return {};
    }
};

// The controller learns whether something plays from this object; the engine fake's own playing
// flag just records the last play or pause. setStopAfterCurrent writes the field back, which lets
// a test see the flag being cleared.
class FakeCrossfadeHost final : public CrossfadeHost {
public:
    std::int64_t seconds = 5;
    bool stopAfter = false;
    bool playing = true;
    std::vector<int> indexes;
    QStringList errors;

    std::int64_t crossfadeSeconds() const override { return seconds; }
    bool stopAfterCurrent() const override { return stopAfter; }
    void setStopAfterCurrent(bool on) override { stopAfter = on; }
    bool isPlaying() const override { return playing; }
    void publishCurrentIndex(int i) override { indexes.push_back(i); }
    void publishError(const QString& message) override { errors << message; }
};

struct CrossfadeRig {
    ManualClock clock;
    FakeCrossfadeEngine engine;
    FakeCrossfadeHost host;
    // Declared last because it is given the three members above: they are built before it and
    // destroyed after it.
    CrossfadeController crossfade{engine, host, clock};

    ~CrossfadeRig() {
        crossfade.dispose();
        // Lets a timer that survived dispose() fire now, while engine and host still exist, and
        // not after they are gone.
        clock.advance(10s);
    }
    // A position event of a 3-minute track, `left` before its end.
    void positionBeforeEnd(std::chrono::milliseconds left) {
        // With 5,000 ms left the reported position is 175 s of 180 s.
        crossfade.checkCrossfade(std::chrono::microseconds(180s - left), std::chrono::microseconds(180s));
    }
};

TEST(Crossfade, FiveSecondsFadeOutInOneHundredStepsThenTheNextItemFadesInOverTwenty) {
    CrossfadeRig rig;
    // One millisecond outside the five-second window; exactly 5,000 ms is already inside.
    rig.positionBeforeEnd(5'001ms);
    EXPECT_FALSE(rig.crossfade.crossfading());
    rig.positionBeforeEnd(5'000ms);
    ASSERT_TRUE(rig.crossfade.crossfading());
    rig.clock.advance(4'950ms);
    // A step comes every 50 ms, so 4,950 ms make 99 of the 100. Each lowers the volume by 0.8 /
    // 100 = 0.008: the first leaves 0.792 and the 99th 0.008.
    ASSERT_EQ(rig.engine.volumes.size(), 99u);
    EXPECT_NEAR(rig.engine.volumes[0], 0.8 - 0.008, 1e-12);
    EXPECT_NEAR(rig.engine.volumes[98], 0.008, 1e-12);
    EXPECT_TRUE(rig.engine.calls.isEmpty());
    rig.clock.advance(50ms);
    EXPECT_NEAR(rig.engine.volumes[99], 0.0, 1e-12);
    // The switch waits for the step that reaches silence. The item is chosen before play is
    // called, and the host is told the new index.
    EXPECT_EQ(rig.engine.calls, (QStringList{QStringLiteral("index 1"), QStringLiteral("play")}));
    EXPECT_EQ(rig.host.indexes, std::vector<int>{1});
    rig.clock.advance(1s);
    ASSERT_EQ(rig.engine.volumes.size(), 100u + 1u + 20u + 1u);  // fade-out, silence, fade-in, final
    // Entry 100 is the extra silence after the switch, so the fade-in starts at 101 with 0.8 / 20
    // = 0.04 and its twentieth step is entry 120.
    EXPECT_NEAR(rig.engine.volumes[101], 0.04, 1e-12);
    EXPECT_NEAR(rig.engine.volumes[120], 0.8, 1e-12);
    // Compared more strictly than the steps: the final write puts back the saved volume itself, so
    // no rounding from the steps remains.
    EXPECT_DOUBLE_EQ(rig.engine.currentVolume, 0.8);
    EXPECT_FALSE(rig.crossfade.crossfading());
}

TEST(Crossfade, NeverStartsWhenOffPausedOrWithoutANextItem) {
    struct Case {
        const char* name;
        std::int64_t seconds;
        bool playing;
        int index;
    };
    // Each row spoils one condition and keeps the others valid, so that condition alone must stop
    // the fade. One second before the end lies well inside a five-second window.
    for (const Case& c :
         {Case{"setting 0", 0, true, 0}, Case{"paused", 5, false, 0}, Case{"last item", 5, true, 2}}) {
        CrossfadeRig rig;
        rig.host.seconds = c.seconds;
        rig.host.playing = c.playing;
        rig.engine.index = c.index;
        rig.positionBeforeEnd(1s);
        rig.clock.advance(10s);
        EXPECT_FALSE(rig.crossfade.crossfading()) << c.name;
        EXPECT_TRUE(rig.engine.volumes.empty()) << c.name;
    }
}

TEST(Crossfade, PausingMidFadeRestoresTheVolumeAndStopsTheFade) {
    CrossfadeRig rig;
    rig.positionBeforeEnd(5s);
    rig.clock.advance(2s);
    auto cancelled = probe(rig.crossfade.cancelCrossfade());  // what a pause does first
    // The clock has not moved since the call, so the cancellation has to finish without waiting
    // for another tick.
    ASSERT_TRUE(cancelled->done);
    EXPECT_DOUBLE_EQ(rig.engine.currentVolume, 0.8);
    // Counted after the volume was restored; a timer still running would add entries during the
    // next ten seconds.
    const auto steps = rig.engine.volumes.size();
    rig.clock.advance(10s);
    EXPECT_EQ(rig.engine.volumes.size(), steps);
    EXPECT_TRUE(rig.engine.calls.isEmpty());
    EXPECT_FALSE(rig.crossfade.crossfading());
}

TEST(Crossfade, TurningTheSettingToZeroMidFadeCancelsOnTheNextTick) {
    CrossfadeRig rig;
    rig.positionBeforeEnd(5s);
    rig.clock.advance(1s);
    rig.host.seconds = 0;
    // One step's length is enough: the running fade reads the setting again on its tick and gives
    // up there.
    rig.clock.advance(50ms);
    EXPECT_FALSE(rig.crossfade.crossfading());
    EXPECT_DOUBLE_EQ(rig.engine.currentVolume, 0.8);
    rig.clock.advance(10s);
    EXPECT_TRUE(rig.engine.calls.isEmpty());
}

TEST(Crossfade, WhenTheEngineAdvancedByItselfItOnlyPlaysThatItem) {
    CrossfadeRig rig;
    rig.host.seconds = 2;
    rig.positionBeforeEnd(2s);
    rig.clock.advance(1s);
    // Happens halfway through the fade-out. Seeking to index 1 at its end would start the item
    // again from the beginning, so the controller has to notice that the engine is already there.
    rig.engine.index = 1;  // the media player moved on by itself
    rig.clock.advance(1s);
    EXPECT_EQ(rig.engine.calls, QStringList{QStringLiteral("play")});
    EXPECT_EQ(rig.host.indexes, std::vector<int>{1});
    // The fade-in still runs after such a switch; without it the new item would stay silent.
    rig.clock.advance(1s);
    EXPECT_DOUBLE_EQ(rig.engine.currentVolume, 0.8);
}

TEST(Crossfade, StopAfterTrackEndsOnTheNextItemPausedWithTheVolumeBack) {
    CrossfadeRig rig;
    rig.host.stopAfter = true;
    rig.host.seconds = 1;
    rig.positionBeforeEnd(1s);
    rig.clock.advance(1s);
    // The pause comes before the step forward and again after it, so the next item is left paused
    // and never receives a play.
    EXPECT_EQ(rig.engine.calls,
              (QStringList{QStringLiteral("pause"), QStringLiteral("next"), QStringLiteral("pause")}));
    EXPECT_EQ(rig.engine.index, 1);
    EXPECT_FALSE(rig.engine.playing);
    // The request holds for one track; left on, it would stop the following one as well.
    EXPECT_FALSE(rig.host.stopAfter);
    EXPECT_FALSE(rig.crossfade.crossfading());
    EXPECT_DOUBLE_EQ(rig.engine.currentVolume, 0.8);
}

TEST(Crossfade, AFailedSwitchIsReportedAndTheVolumeRestored) {
    // Seeking by index is the one command that fails here, so a reported error must come from the
    // switch itself.
    class FailingEngine final : public CrossfadeEngine {
    public:
        double v = 0.5;
        double volume() const override { return v; }
        std::optional<int> currentIndex() const override { return 0; }
        std::optional<int> nextIndex() const override { return 1; }
        bool hasNext() const override { return true; }
        QCoro::Task<Result<void>> setVolume(double next) override {
            v = next;
            co_return {};
        }
        QCoro::Task<Result<void>> seekToIndex(int) override { co_return Error{"Не удалось открыть файл"}; }
        QCoro::Task<Result<void>> seekToNext() override { co_return {}; }
        QCoro::Task<Result<void>> play() override { co_return {}; }
        QCoro::Task<Result<void>> pause() override { co_return {}; }
    } engine;
    ManualClock clock;
    FakeCrossfadeHost host;
    host.seconds = 1;
    CrossfadeController crossfade(engine, host, clock);
    // Exactly one second is left of ten, which matches the one-second setting and starts the fade
    // at once.
    crossfade.checkCrossfade(std::chrono::microseconds(9s), std::chrono::microseconds(10s));
    clock.advance(1s);
    ASSERT_EQ(host.errors.size(), 1);
    // Checking the ending leaves room for words before the engine's own message, which has to
    // arrive whole.
    EXPECT_TRUE(host.errors[0].endsWith(QStringLiteral("Не удалось открыть файл")));
    // The fade-out had already brought the volume to zero when the seek failed, so the error path
    // has to restore 0.5 itself.
    EXPECT_DOUBLE_EQ(engine.v, 0.5);
    EXPECT_FALSE(crossfade.crossfading());
}

}  // namespace
}  // namespace playback_testing

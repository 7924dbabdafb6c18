// The sleep timer on a hand-driven clock: the countdown by ticks, the pause at the end, once.
#include "task_probe.h"

#include "app/features/playback/presentation/providers/sleep_timer_notifier.h"
#include "platform/state/manual_clock.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <vector>

namespace playback_testing {
namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::playback;

// A pause action that can be held open, counting its runs.
struct PauseAction {
    int runs = 0;
    bool hold = false;
    std::vector<std::coroutine_handle<>> held;

    // Lets the coroutine run straight through unless hold is set; otherwise its handle is parked
    // in held until release.
    struct Wait {
        PauseAction* action;
        bool await_ready() const noexcept { return !action->hold; }
        void await_suspend(std::coroutine_handle<> caller) { action->held.push_back(caller); }
        void await_resume() const noexcept {}
    };
    // The run is counted before the wait, so a pause that is still held open already shows in
    // runs.
    static QCoro::Task<> run(PauseAction* action) {
        ++action->runs;
        Wait wait{action};
        co_await wait;
    }
    // Hold is cleared and the list emptied before anything resumes, so a pause started by a
    // resumed coroutine runs through and cannot alter the list being walked.
    void release() {
        hold = false;
        for (auto h : std::exchange(held, {})) h.resume();
    }
};

// The timer refers to the clock and the pause action, and the listener writes to published, so
// each is declared after what it uses.
struct SleepRig {
    ManualClock clock;
    PauseAction pause;
    std::shared_ptr<SleepTimerNotifier> timer =
        std::make_shared<SleepTimerNotifier>(clock, [this] { return PauseAction::run(&pause); });
    std::vector<std::optional<std::chrono::milliseconds>> published;
    Subscription listening =
        timer->listen([this](const SleepTimerState& s) { published.push_back(s.remaining); });

    // The timer is disposed first, then held pauses are resumed so that their coroutines can
    // finish, and at last the clock moves on so that ticks still pending come due while all
    // members exist.
    ~SleepRig() {
        timer->dispose();
        pause.release();
        clock.advance(5s);
    }
};

TEST(SleepTimer, OneMinuteCountsDownByTicksAndPausesOnceAtZero) {
    SleepRig rig;
    rig.timer->setTimer(1);
    EXPECT_EQ(rig.published, (std::vector<std::optional<std::chrono::milliseconds>>{60s}));
    rig.clock.advance(2s);
    EXPECT_EQ(rig.published.back(), std::optional<std::chrono::milliseconds>(58s));
    rig.clock.advance(57s);
    EXPECT_EQ(rig.published.back(), std::optional<std::chrono::milliseconds>(1s));
    EXPECT_EQ(rig.pause.runs, 0);
    rig.clock.advance(1s);
    EXPECT_EQ(rig.pause.runs, 1);
    EXPECT_FALSE(rig.timer->state().remaining);
    EXPECT_EQ(rig.published.size(), 61u);  // 60 s .. 1 s, then the empty state
    // Far beyond the end, to show that the countdown does not start over.
    rig.clock.advance(5min);
    EXPECT_EQ(rig.pause.runs, 1);
}

TEST(SleepTimer, ZeroPausesAtOnceAndCancelBeforeTheFirstTickLeavesPlaybackAlone) {
    SleepRig zero;
    zero.timer->setTimer(0);
    EXPECT_EQ(zero.pause.runs, 1);
    EXPECT_FALSE(zero.timer->state().remaining);

    SleepRig cancelled;
    cancelled.timer->setTimer(5);
    // Half a second is short of the first tick, so the cancel has to stop a countdown that has not
    // yet moved; the 10 minutes then pass its original end at 5.
    cancelled.clock.advance(500ms);
    cancelled.timer->cancelTimer();
    cancelled.clock.advance(10min);
    EXPECT_EQ(cancelled.pause.runs, 0);
    EXPECT_FALSE(cancelled.timer->state().remaining);
}

TEST(SleepTimer, SettingAgainRestartsFromTheNewLength) {
    SleepRig rig;
    rig.timer->setTimer(1);
    rig.clock.advance(30s);
    rig.timer->setTimer(2);
    EXPECT_EQ(rig.timer->state().remaining, std::optional<std::chrono::milliseconds>(120s));
    rig.clock.advance(1s);
    EXPECT_EQ(rig.timer->state().remaining, std::optional<std::chrono::milliseconds>(119s));
    // 1 + 119 s completes the new 120 s. A countdown left over from the first setting would have
    // ended earlier and raised the runs to 2.
    rig.clock.advance(119s);
    EXPECT_EQ(rig.pause.runs, 1);
}

TEST(SleepTimer, AnExpiryWhileThePauseStillRunsDoesNotPauseTwice) {
    SleepRig rig;
    rig.pause.hold = true;
    rig.timer->setTimer(0);
    // The first pause is still suspended, so this second expiry must not start another. Once it is
    // released, the next expiry pauses again and the count reaches 2.
    rig.timer->setTimerDuration(0ms);
    EXPECT_EQ(rig.pause.runs, 1);
    rig.pause.release();
    rig.timer->setTimerDuration(0ms);
    EXPECT_EQ(rig.pause.runs, 2);
}

TEST(SleepTimer, AFailingPauseLeavesTheTimerIdle) {
    ManualClock clock;
    auto failing = []() -> QCoro::Task<> {
        throw std::runtime_error("no player");
        // Never reached, but its presence makes the lambda a coroutine, so the exception ends up
        // in the task instead of leaving the call.
        co_return;
    };
    auto timer = std::make_shared<SleepTimerNotifier>(clock, failing);
    timer->setTimerDuration(1s);
    clock.advance(1s);
    EXPECT_FALSE(timer->state().remaining);
    // The failure must not block the timer: a new countdown starts as usual.
    timer->setTimerDuration(1s);
    EXPECT_EQ(timer->state().remaining, std::optional<std::chrono::milliseconds>(1s));
    // Disposed with a second still to run; the clock then passes that end to show that nothing
    // fires afterwards.
    timer->dispose();
    clock.advance(2s);
}

}  // namespace
}  // namespace playback_testing

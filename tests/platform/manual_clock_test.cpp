// Logic that waits on a Clock runs in tests without sleeping.

#include "platform/state/manual_clock.h"
#include "platform/state/async_tasks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace torvelina;
using namespace std::chrono_literals;

namespace {

QCoro::Task<> poll(Clock* clock, std::vector<long>* heardAtMs, int times) {
    const auto start = clock->now();
    for (int i = 0; i < times; ++i) {
        co_await clock->delay(33ms);
        heardAtMs->push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(clock->now() - start).count());
    }
}

}  // namespace

TEST(ManualClock, ResumesDelaysInDueOrderAsTimeAdvances) {
    ManualClock clock(std::chrono::system_clock::time_point(1000ms));
    std::vector<long> fast;
    std::vector<long> slow;
    auto a = poll(&clock, &fast, 4);
    auto b = [](Clock* c, std::vector<long>* heard) -> QCoro::Task<> {
        co_await c->delay(50ms);
        heard->push_back(50);
    }(&clock, &slow);
    EXPECT_EQ(clock.pendingDelays(), 2u);

    clock.advance(100ms);
    EXPECT_EQ(fast, (std::vector<long>{33, 66, 99}));
    EXPECT_EQ(slow, (std::vector<long>{50}));
    EXPECT_EQ(clock.wallNow(), std::chrono::system_clock::time_point(1100ms));

    clock.advance(32ms);
    EXPECT_EQ(fast.size(), 4u);
    EXPECT_EQ(clock.pendingDelays(), 0u);
    EXPECT_TRUE(a.isReady());
    EXPECT_TRUE(b.isReady());
}

namespace {

QCoro::Task<> waitOnce(Clock* clock, std::shared_ptr<DelayCancellation> cancellation, std::vector<bool>* ended) {
    const bool elapsed = co_await clock->delay(10s, std::move(cancellation));
    ended->push_back(elapsed);
}

}  // namespace

// Two delayed steps of one owner share its cancellation: when the owner goes, both end at once,
// on the test clock and on the real one, and none is left suspended on a timer.
TEST(DelayCancellation, EndsEveryWaitInProgressAndEveryLaterOne) {
    ManualClock manual(std::chrono::system_clock::time_point(0ms));
    for (Clock* clock : {static_cast<Clock*>(&manual), &Clock::system()}) {
        auto cancellation = std::make_shared<DelayCancellation>();
        std::vector<bool> ended;
        auto first = waitOnce(clock, cancellation, &ended);
        auto second = waitOnce(clock, cancellation, &ended);
        EXPECT_TRUE(ended.empty());

        cancellation->cancel();
        EXPECT_EQ(ended, (std::vector<bool>{false, false}));
        EXPECT_TRUE(first.isReady());
        EXPECT_TRUE(second.isReady());

        auto late = waitOnce(clock, cancellation, &ended);
        EXPECT_TRUE(late.isReady());
        EXPECT_EQ(ended.size(), 3u);
    }
    EXPECT_EQ(manual.pendingDelays(), 0u);
}

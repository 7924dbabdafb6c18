// Async helpers: generation counter, serial chain, detached tasks, delays and time-outs.

#include "platform/state/async_tasks.h"
#include "platform/state/generation_counter.h"
#include "platform/state/serial_chain.h"
#include "platform/state/stream.h"

#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

using namespace torvelina;
using testing_support::runTask;

namespace {

// Completes when `gate` next delivers, with the value it delivered.
struct GateAwaiter {
    const StreamController<int>& gate;
    // The listener must cancel its own subscription, which exists just after listen() returns.
    // Sharing it lets the callback reach what is assigned later; the value is shared so that both
    // sides see one int.
    std::shared_ptr<Subscription> subscription = std::make_shared<Subscription>();
    std::shared_ptr<int> value = std::make_shared<int>(0);
    // Suspends even if the gate has delivered before: earlier values are not seen.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller) {
        *subscription = gate.stream().listen([subscription = subscription, value = value, caller](int v) {
            *value = v;
            // Cancelled before resuming, because the resumed coroutine may run to its end and
            // destroy this awaiter. A later delivery would otherwise resume a handle that is no
            // longer waiting.
            subscription->cancel();
            caller.resume();
        });
    }
    int await_resume() const noexcept { return *value; }
};

QCoro::Task<int> waitForGate(const StreamController<int>* gate) {
    GateAwaiter awaiter{*gate};
    co_return co_await awaiter;
}

// Logs its start, waits if it was given a gate, and logs its end. With a null gate it does both
// without suspending.
QCoro::Task<> record(std::vector<std::string>* log, std::string name, const StreamController<int>* gate) {
    log->push_back(name + " start");
    if (gate) co_await waitForGate(gate);
    log->push_back(name + " end");
}

QCoro::Task<int> failAfter(const StreamController<int>* gate) {
    co_await waitForGate(gate);
    throw std::runtime_error("step failed");
}

}  // namespace

TEST(GenerationCounter, LatestRequestWins) {
    GenerationCounter counter;
    EXPECT_EQ(counter.current(), 0);
    // Each invalidate() hands out a new number and makes the earlier ones stale, so a slow request
    // can tell that a newer one has replaced it.
    const auto first = counter.invalidate();
    EXPECT_TRUE(counter.isCurrent(first));
    const auto second = counter.invalidate();
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(counter.isCurrent(first));
    EXPECT_TRUE(counter.isCurrent(second));
}

TEST(SerialChain, RunsStepsOneAfterAnotherAndSurvivesAFailure) {
    SerialChain chain;
    StreamController<int> gate;
    std::vector<std::string> log;
    // The chain gets the function and its arguments apart, not a started task, so it can hold back
    // the call until the step's turn. That is why the log shows just "a start" after three run()
    // calls.
    auto a = chain.run(record, &log, std::string("a"), &gate);
    auto b = chain.run(failAfter, &gate);
    auto c = chain.run(record, &log, std::string("c"), static_cast<const StreamController<int>*>(nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"a start"}));
    EXPECT_FALSE(chain.idle());
    gate.add(1);  // ends a; b starts and waits for the gate
    // b begins to listen while the value 1 is being delivered and must not receive it. If it did,
    // it would fail here and c would already be in the log.
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a end"}));
    gate.add(2);  // b fails; c runs at once
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a end", "c start", "c end"}));
    EXPECT_TRUE(chain.idle());
    // The chain moves on after b's failure, but the exception stays in b's own task and is thrown
    // to whoever awaits it.
    EXPECT_THROW(runTask(std::move(b)), std::runtime_error);
    runTask(std::move(c));
}

TEST(AsyncTasks, StartDetachedRunsToTheEndAndSwallowsTheFailure) {
    StreamController<int> gate;
    std::vector<std::string> log;
    startDetached(record(&log, "detached", &gate), "recording");
    startDetached(failAfter(&gate), "failing on purpose");
    // One delivery ends both tasks. The second one's exception must not come out of add(), and the
    // first one's log must be complete.
    gate.add(1);
    EXPECT_EQ(log, (std::vector<std::string>{"detached start", "detached end"}));
}

// Qt takes a plain function as its message handler, which cannot capture a local, so the test's
// list is reached through this pointer.
QStringList* capturedWarnings = nullptr;

void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && capturedWarnings) capturedWarnings->append(message);
}

TEST(AsyncTasks, StartDetachedLogsTheErrorOfAFailedResult) {
    QStringList warnings;
    capturedWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    auto failing = []() -> QCoro::Task<Result<int>> { co_return Result<int>::failure("Store: disk full"); };
    auto fine = []() -> QCoro::Task<Result<void>> { co_return Result<void>::success(); };
    // Both coroutines finish without suspending, so the warning arrives while the capturing
    // handler is still installed.
    startDetached(failing(), "saving the list");
    startDetached(fine(), "saving nothing");
    // The old handler is restored before the pointer is cleared and the list goes out of scope.
    qInstallMessageHandler(previous);
    capturedWarnings = nullptr;
    // Comparing the whole list also shows that the successful task logged nothing.
    EXPECT_EQ(warnings,
              QStringList{QStringLiteral("Background task failed: saving the list - Store: disk full")});
}

TEST(AsyncTasks, WithTimeoutGivesTheValueOrNothing) {
    StreamController<int> never;  // until the end of the test
    auto ready = []() -> QCoro::Task<int> { co_return 4; };
    EXPECT_EQ(runTask(withTimeout(ready(), std::chrono::milliseconds(1000))), 4);
    // The time-out gives up waiting but does not end the task, which still listens to `never`.
    // That controller therefore has to live until the last line delivers to it.
    EXPECT_EQ(runTask(withTimeout(waitForGate(&never), std::chrono::milliseconds(1))), std::nullopt);
    StreamController<int> gate;
    auto failing = withTimeout(failAfter(&gate), std::chrono::milliseconds(1000));
    // The task fails before its limit, so the caller gets the exception and not an empty value.
    gate.add(1);
    EXPECT_THROW(runTask(std::move(failing)), std::runtime_error);
    runTask(delay(std::chrono::milliseconds(1)));
    never.add(0);  // the abandoned task ends; its late value is dropped
}

#pragma once
// Runs asynchronous steps one after another, in the order they were queued: a step starts only
// when every step queued before it has ended. A failing step does not stop the chain; its
// exception reaches whoever awaits that step. The chain may go away while steps are queued:
// they still run.
//
//   co_await publicationChain_.run(&PlayerNotifier::publishFollowUp, keepAlive(), token);
//
// `step` is called with `args` (copied, never captured: see async_tasks.h) and returns a
// QCoro::Task.

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace torvelina {

class SerialChain {
public:
    template <class Step, class... Args>
    auto run(Step step, Args... args) {
        auto previous = std::exchange(tail_, std::make_shared<Link>());
        return runAfter(std::move(previous), tail_, std::move(step), std::move(args)...);
    }

    // True when no queued step is still waiting or running.
    bool idle() const { return !tail_ || tail_->done; }

private:
    struct Link {
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
        void finish() {
            done = true;
            for (auto waiter : std::exchange(waiters, {})) waiter.resume();
        }
    };
    struct AfterLink {
        std::shared_ptr<Link> link;
        bool await_ready() const noexcept { return !link || link->done; }
        void await_suspend(std::coroutine_handle<> caller) { link->waiters.push_back(caller); }
        void await_resume() const noexcept {}
    };

    template <class Step, class... Args>
    static std::invoke_result_t<Step&, Args&...> runAfter(std::shared_ptr<Link> previous,
                                                          std::shared_ptr<Link> mine, Step step,
                                                          Args... args) {
        using Value = typename std::invoke_result_t<Step&, Args&...>::value_type;
        AfterLink after{std::move(previous)};
        co_await after;
        after.link.reset();
        std::exception_ptr failure;
        if constexpr (std::is_void_v<Value>) {
            try {
                auto task = std::invoke(step, args...);
                co_await task;
            } catch (...) {
                failure = std::current_exception();
            }
            mine->finish();
            if (failure) std::rethrow_exception(failure);
        } else {
            std::optional<Value> result;
            try {
                auto task = std::invoke(step, args...);
                result = co_await task;
            } catch (...) {
                failure = std::current_exception();
            }
            mine->finish();
            if (failure) std::rethrow_exception(failure);
            co_return std::move(*result);
        }
    }

    std::shared_ptr<Link> tail_;
};

}  // namespace torvelina

#pragma once
// The network's airtime gate: while a station is being opened the radio scan holds back, and it
// goes on once every hold has been let go. UI thread only.

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace torvelina::playback {

class RadioAirtimePriority {
public:
    // Raises the hold count, runs the action made by `start`, lowers the count again when it
    // ends (also on failure) and hands back its result or error.
    template <class T>
    QCoro::Task<T> holdWhile(std::function<QCoro::Task<T>()> start) {
        ++holds_;
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                auto action = start();
                co_await action;
            } catch (...) {
                failure = std::current_exception();
            }
            release();
            if (failure) std::rethrow_exception(failure);
        } else {
            std::optional<T> result;
            try {
                auto action = start();
                result = co_await action;
            } catch (...) {
                failure = std::current_exception();
            }
            release();
            if (failure) std::rethrow_exception(failure);
            co_return std::move(*result);
        }
    }

    int holdCount() const { return holds_; }

    // Completes once no hold is left (at once when none is).
    struct Released {
        RadioAirtimePriority* gate;
        bool await_ready() const noexcept { return gate->holds_ == 0; }
        void await_suspend(std::coroutine_handle<> caller) { gate->waiters_.push_back(caller); }
        void await_resume() const noexcept {}
    };
    Released released() { return Released{this}; }

private:
    void release() {
        if (--holds_ > 0) return;
        for (auto waiter : std::exchange(waiters_, {})) waiter.resume();
    }

    int holds_ = 0;
    std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace torvelina::playback

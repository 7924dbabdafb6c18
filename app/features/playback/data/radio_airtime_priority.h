#pragma once
// The network's airtime gate: while a station is being opened the radio scan holds back, and it
// goes on once every hold has been let go, or after 24 s, so a hold that never ends cannot stall
// the scan for good. UI thread only.

#include "platform/state/clock.h"

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace torvelina::playback {

class RadioAirtimePriority {
public:
    static constexpr std::chrono::seconds kLongestWait{24};

    explicit RadioAirtimePriority(Clock& clock = Clock::system()) : clock_(clock) {}
    RadioAirtimePriority(const RadioAirtimePriority&) = delete;
    RadioAirtimePriority& operator=(const RadioAirtimePriority&) = delete;

    void begin() { ++holds_; }
    // Nothing without a hold: the count never goes below 0.
    void end() {
        if (holds_ == 0) return;
        release();
    }

    // Raises the hold count, runs the action made by `start`, lowers the count again when it
    // ends (also on failure) and hands back its result or error.
    template <class T>
    QCoro::Task<T> holdWhile(std::function<QCoro::Task<T>()> start) {
        begin();
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                auto action = start();
                co_await action;
            } catch (...) {
                failure = std::current_exception();
            }
            end();
            if (failure) std::rethrow_exception(failure);
        } else {
            std::optional<T> result;
            try {
                auto action = start();
                result = co_await action;
            } catch (...) {
                failure = std::current_exception();
            }
            end();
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

    // Completes at once when the gate is free, else when it frees or after 24 s, whichever is first.
    QCoro::Task<> whenFree();

private:
    void release();

    Clock& clock_;
    int holds_ = 0;
    std::vector<std::coroutine_handle<>> waiters_;
    // The bounded waits of whenFree, ended early when the gate frees.
    std::vector<std::weak_ptr<DelayCancellation>> boundedWaits_;
};

}  // namespace torvelina::playback

#pragma once
// A one-shot result that coroutines can await: completed once with a value or an error, awaited
// by any number of coroutines. Waiters are resumed from the event loop, never inline with
// complete(), so whoever completes it may keep running with its own state intact.

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace torvelina::audio {

template <class T = void>
class Completer {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
        bool done() const { return value.has_value() || error; }
    };

public:
    Completer() : state_(std::make_shared<State>()) {}

    bool isCompleted() const { return state_->done(); }

    template <class U = T>
    requires(!std::is_void_v<U>) void complete(U value) {
        if (state_->done()) return;
        state_->value.emplace(std::move(value));
        wake();
    }
    void complete() requires std::is_void_v<T> {
        if (state_->done()) return;
        state_->value.emplace(true);
        wake();
    }
    void fail(std::exception_ptr error) {
        if (state_->done()) return;
        state_->error = std::move(error);
        wake();
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done(); }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        T await_resume() const {
            if (state->error) std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>) return *state->value;
        }
    };
    // Copies share the state, so a completer can be awaited after its owner moved on.
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    void wake() {
        auto waiters = std::move(state_->waiters);
        state_->waiters.clear();
        for (auto handle : waiters)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> state_;
};

}  // namespace torvelina::audio

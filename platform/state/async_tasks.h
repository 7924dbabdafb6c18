#pragma once
// Helpers for coroutines (QCoro tasks) on the UI thread.
//
// A coroutine lambda must not capture: its captures live in the lambda object, which is usually
// gone after the first suspension, so they dangle. Pass what it needs as parameters (they are
// copied into the coroutine's frame), by value:
//
//   auto load = [](std::shared_ptr<Store> store, QString id) -> QCoro::Task<> { co_await store->load(id); };
//   startDetached(load(store, id), "loading the playlist");
//
// The same holds for member coroutines: `this` is a plain pointer, so the object must outlive
// every suspension (notifiers: `auto alive = keepAlive();`). And name your awaiters:
// g++ 12 mishandles temporaries with non-trivial members inside a co_await expression.

#include "platform/base/result.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace torvelina {

namespace detail {

void logDetachedFailure(const std::string& what, const std::exception_ptr& failure);
void logDetachedError(const std::string& what, const std::string& error);

template <class T>
struct IsResult : std::false_type {};
template <class T>
struct IsResult<Result<T>> : std::true_type {};

template <class T>
QCoro::Task<> watchDetached(QCoro::Task<T> task, std::string what) {
    try {
        if constexpr (IsResult<T>::value) {
            const T result = co_await task;
            if (!result.ok()) logDetachedError(what, result.errorMessage());
        } else {
            co_await task;
        }
    } catch (...) {
        logDetachedFailure(what, std::current_exception());
    }
}

}  // namespace detail

// Starts a task nobody awaits, on purpose: it runs to its end by itself, and an exception
// escaping it, or the error of a failed Result it yields, is logged with `what` instead of
// vanishing.
template <class T>
void startDetached(QCoro::Task<T> task, std::string what) {
    detail::watchDetached(std::move(task), std::move(what));
}

// Resumes after `duration` on the calling thread's event loop.
QCoro::Task<> delay(std::chrono::milliseconds duration);

// The task's value, or nothing when `limit` passes first; the task itself runs on and its late
// result is dropped. Its exception reaches the caller when it comes before the limit.
template <class T>
QCoro::Task<std::optional<T>> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit) {
    struct Race {
        std::optional<T> value;
        std::exception_ptr failure;
        bool settled = false;
        std::coroutine_handle<> waiter;
        // Stopped once the race is decided: a poll that answers in time leaves no timer behind to
        // wake the event loop later.
        QTimer deadline;
        void settle() {
            if (settled) return;
            settled = true;
            deadline.stop();
            if (auto waiting = std::exchange(waiter, {})) waiting.resume();
        }
    };
    struct Feed {
        static QCoro::Task<> run(std::shared_ptr<Race> race, QCoro::Task<T> task) {
            try {
                auto value = co_await task;
                if (!race->settled) race->value = std::move(value);
            } catch (...) {
                if (!race->settled) race->failure = std::current_exception();
            }
            race->settle();
        }
    };
    struct Wait {
        std::shared_ptr<Race> race;
        bool await_ready() const noexcept { return race->settled; }
        void await_suspend(std::coroutine_handle<> caller) { race->waiter = caller; }
        void await_resume() const noexcept {}
    };

    auto race = std::make_shared<Race>();
    race->deadline.setSingleShot(true);
    race->deadline.setTimerType(Qt::PreciseTimer);
    // Queued: the waiter resumed by the deadline never ends the race (and its timer) inside the
    // timer's own signal.
    QObject::connect(
        &race->deadline, &QTimer::timeout, &race->deadline, [state = race.get()] { state->settle(); },
        Qt::QueuedConnection);
    Feed::run(race, std::move(task));
    if (!race->settled) race->deadline.start(limit);
    Wait wait{race};
    co_await wait;
    if (race->failure) std::rethrow_exception(race->failure);
    co_return std::move(race->value);
}

}  // namespace torvelina

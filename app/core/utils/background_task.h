#pragma once
// Work off the UI thread: a job runs on a pool thread with what it was given (moved or copied in)
// and hands its result back to the awaiting coroutine on the UI thread. Jobs share nothing with
// the caller while they run, so they need no locks.

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace torvelina {

// The job's exception, if any, is rethrown in the awaiting coroutine. The result is moved, never
// copied, back to the caller (a QFuture would keep a copy of its own, and a large implicitly
// shared value would then be copied again on its next change).
template <class Job, class R = std::invoke_result_t<Job&>>
QCoro::Task<R> runInBackground(Job job) {
    using Outcome = std::variant<std::monostate, std::conditional_t<std::is_void_v<R>, std::monostate, R>,
                                 std::exception_ptr>;
    auto outcome = std::make_shared<Outcome>();
    QFuture<void> done = QtConcurrent::run([job = std::move(job), outcome]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                job();
                outcome->template emplace<1>();
            } else {
                outcome->template emplace<1>(job());
            }
        } catch (...) {
            outcome->template emplace<2>(std::current_exception());
        }
    });
    co_await done;
    if (auto* failure = std::get_if<2>(outcome.get())) std::rethrow_exception(*failure);
    if constexpr (!std::is_void_v<R>) co_return std::move(std::get<1>(*outcome));
}

}  // namespace torvelina

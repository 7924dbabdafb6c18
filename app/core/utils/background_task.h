#pragma once
// Work off the UI thread: a job runs on a pool thread with what it was given (moved or copied in)
// and hands its result back to the awaiting coroutine on the UI thread. Jobs share nothing with
// the caller while they run, so they need no locks.

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

namespace torvelina {

// The job's exception, if any, is rethrown in the awaiting coroutine.
template <class Job, class R = std::invoke_result_t<Job&>>
QCoro::Task<R> runInBackground(Job job) {
    using Outcome =
        std::variant<std::conditional_t<std::is_void_v<R>, std::monostate, R>, std::exception_ptr>;
    QFuture<Outcome> future = QtConcurrent::run([job = std::move(job)]() mutable -> Outcome {
        try {
            if constexpr (std::is_void_v<R>) {
                job();
                return std::monostate{};
            } else {
                return job();
            }
        } catch (...) {
            return std::current_exception();
        }
    });
    Outcome outcome = co_await future;
    if (auto* failure = std::get_if<std::exception_ptr>(&outcome)) std::rethrow_exception(*failure);
    if constexpr (!std::is_void_v<R>) co_return std::move(std::get<0>(outcome));
}

}  // namespace torvelina

#pragma once
// Runs a QCoro task to its end on a nested event loop and hands back its value, rethrowing its
// exception. (QCoro::waitFor never returns when the task throws.)

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace testing_support {

template <class T>
T runTask(QCoro::Task<T> task) {
    struct Outcome {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr failure;
        bool done = false;
        QEventLoop loop;
    } outcome;
    auto drive = [](QCoro::Task<T> running, Outcome& out) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await running;
            else
                out.value = co_await running;
        } catch (...) {
            out.failure = std::current_exception();
        }
        out.done = true;
        out.loop.quit();
    };
    auto driver = drive(std::move(task), outcome);
    if (!outcome.done) outcome.loop.exec();
    if (outcome.failure) std::rethrow_exception(outcome.failure);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
}

}  // namespace testing_support

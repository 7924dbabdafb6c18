#pragma once
// Starts a task and keeps what it ends with, for tests that drive time by hand: the task runs
// as far as it can at once and goes on whenever the clock is advanced.

#include "platform/base/result.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace playback_testing {

template <class T>
struct Probe {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
};

template <class T>
QCoro::Task<> feedProbe(QCoro::Task<T> task, std::shared_ptr<Probe<T>> probe) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            probe->value = true;
        } else {
            probe->value = co_await task;
        }
    } catch (...) {
        probe->error = std::current_exception();
    }
    probe->done = true;
}

template <class T>
std::shared_ptr<Probe<T>> probe(QCoro::Task<T> task) {
    auto result = std::make_shared<Probe<T>>();
    feedProbe(std::move(task), result);
    return result;
}

template <class T>
struct IsResultProbe : std::false_type {};
template <class T>
struct IsResultProbe<torvelina::Result<T>> : std::true_type {};

// The error of a task that ended with a failed Result; null while it runs, when it succeeded or
// when it threw.
template <class T>
const torvelina::Error* failureOf(const Probe<T>& probe) {
    if constexpr (IsResultProbe<T>::value) {
        if (probe.value && !probe.value->ok()) return &probe.value->error();
    }
    return nullptr;
}

// The text of the probe's error, thrown or returned as a failed Result; empty without one.
template <class T>
std::string errorText(const Probe<T>& probe) {
    if (const torvelina::Error* failure = failureOf(probe)) return failure->message;
    if (!probe.error) return {};
    try {
        std::rethrow_exception(probe.error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown";
    }
}

}  // namespace playback_testing

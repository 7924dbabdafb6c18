#pragma once
// A value that may still be loading or may have failed.

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace torvelina {

struct AsyncError {
    std::string message;
    std::exception_ptr exception;  // may be null
    bool operator==(const AsyncError&) const = default;
};

// The text of an exception: what() for the standard family, a fixed text otherwise.
inline std::string describeException(const std::exception_ptr& exception) {
    if (!exception) return "unknown error";
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";  // not of the standard family: nothing more to tell
    }
}

template <class T>
class AsyncValue {
public:
    AsyncValue() = default;  // loading

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value) { return AsyncValue(std::in_place_index<1>, std::move(value)); }
    static AsyncValue error(std::string message, std::exception_ptr exception = nullptr) {
        return AsyncValue(std::in_place_index<2>, AsyncError{std::move(message), std::move(exception)});
    }
    // Inside a catch block: the error being handled.
    static AsyncValue currentError() {
        auto exception = std::current_exception();
        return error(describeException(exception), exception);
    }

    bool isLoading() const { return state_.index() == 0; }
    bool hasValue() const { return state_.index() == 1; }
    bool hasError() const { return state_.index() == 2; }

    const T* valueOrNull() const { return std::get_if<1>(&state_); }
    // The value; rethrows the error, or throws std::logic_error while loading.
    const T& value() const {
        if (hasError()) {
            const AsyncError& failure = std::get<2>(state_);
            if (failure.exception) std::rethrow_exception(failure.exception);
            throw std::runtime_error(failure.message);
        }
        if (isLoading()) throw std::logic_error("AsyncValue: still loading");
        return std::get<1>(state_);
    }
    const AsyncError* error() const { return std::get_if<2>(&state_); }

    bool operator==(const AsyncValue&) const = default;

private:
    template <std::size_t I, class V>
    AsyncValue(std::in_place_index_t<I> index, V&& value) : state_(index, std::forward<V>(value)) {}

    std::variant<std::monostate, T, AsyncError> state_;
};

}  // namespace torvelina

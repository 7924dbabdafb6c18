#pragma once
// A value or an error text: the return shape of our own APIs for expected failures
// (an unreadable file, a refused device, a malformed message). Header-only and Qt-free,
// so the native engine can use it too.

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace torvelina {

struct Error {
    std::string message;
    bool operator==(const Error&) const = default;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    static Result failure(std::string message) { return Result(Error{std::move(message)}); }

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T valueOr(T fallback) const { return ok() ? std::get<0>(state_) : std::move(fallback); }

    const Error& error() const& { return std::get<1>(state_); }
    const std::string& errorMessage() const { return std::get<1>(state_).message; }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), ok_(false) {}

    static Result success() { return Result(); }
    static Result failure(std::string message) { return Result(Error{std::move(message)}); }

    bool ok() const noexcept { return ok_; }
    explicit operator bool() const noexcept { return ok_; }
    const Error& error() const& { return error_; }
    const std::string& errorMessage() const { return error_.message; }

private:
    Error error_;
    bool ok_ = true;
};

}  // namespace torvelina

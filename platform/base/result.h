#pragma once
// A value or an error text: the return shape of our own APIs for expected failures
// (an unreadable file, a refused device, a malformed message). Header-only and Qt-free,
// so the native engine can use it too.
//
// Reading the value of a failure (or the error of a success) is a programming error: it stops
// the program with the message instead of reading a variant that is not there.
//
// Early return: TORVELINA_TRY(step()) hands a failed step's error to the caller;
// TORVELINA_TRY_ASSIGN(auto x, make()) does the same and otherwise declares x with the value.
// In a coroutine returning a task of a Result, TORVELINA_CO_TRY and TORVELINA_CO_TRY_ASSIGN do the
// same with co_return (the expression may itself co_await: TORVELINA_CO_TRY(co_await save())).

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace torvelina {

struct Error {
    Error() = default;
    explicit Error(std::string message, int code = 0, std::optional<std::string> reason = std::nullopt)
        : message(std::move(message)), code(code), reason(std::move(reason)) {}

    std::string message;
    // The library's own number behind the failure (an FFmpeg code, a negative ALSA error
    // number), for callers that react to the kind of failure; 0 when there is none.
    int code = 0;
    // The failing party's own words when `message` wraps them in a longer text (the message a
    // channel's handler gave when it refused a call); empty when the message is all there is.
    std::optional<std::string> reason;
    bool operator==(const Error&) const = default;

    // The same error with `prefix` in front of its message.
    Error prefixed(std::string_view prefix) const& {
        return Error{std::string(prefix) + message, code, reason};
    }
};

namespace result_detail {

[[noreturn]] inline void misuse(const char* what, const std::string& message) {
    std::fprintf(stderr, "torvelina::Result misuse: %s%s\n", what, message.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace result_detail

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    static Result failure(std::string message, int code = 0) {
        return Result(Error{std::move(message), code});
    }

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T& value() & { return *std::get_if<0>(&checkedValue()); }
    const T& value() const& { return *std::get_if<0>(&checkedValue()); }
    T&& value() && { return std::move(*std::get_if<0>(&checkedValue())); }
    T valueOr(T fallback) const& { return ok() ? *std::get_if<0>(&state_) : std::move(fallback); }

    const Error& error() const& {
        if (ok()) result_detail::misuse("error() of a successful Result", {});
        return *std::get_if<1>(&state_);
    }
    const std::string& errorMessage() const { return error().message; }

    // A failure gets `prefix` in front of its message; a success passes unchanged.
    Result prefixed(std::string_view prefix) && {
        if (ok()) return std::move(*this);
        return Result(error().prefixed(prefix));
    }

    // Equal when both hold equal values or equal errors (observed values compare before notifying).
    bool operator==(const Result&) const = default;

private:
    std::variant<T, Error>& checkedValue() {
        if (!ok()) result_detail::misuse("value() of a failed Result: ", std::get_if<1>(&state_)->message);
        return state_;
    }
    const std::variant<T, Error>& checkedValue() const {
        if (!ok()) result_detail::misuse("value() of a failed Result: ", std::get_if<1>(&state_)->message);
        return state_;
    }

    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), ok_(false) {}

    static Result success() { return Result(); }
    static Result failure(std::string message, int code = 0) {
        return Result(Error{std::move(message), code});
    }

    bool ok() const noexcept { return ok_; }
    explicit operator bool() const noexcept { return ok_; }
    const Error& error() const& {
        if (ok_) result_detail::misuse("error() of a successful Result", {});
        return error_;
    }
    const std::string& errorMessage() const { return error().message; }

    Result prefixed(std::string_view prefix) && {
        if (ok_) return {};
        return Result(error_.prefixed(prefix));
    }

    bool operator==(const Result&) const = default;

private:
    Error error_;
    bool ok_ = true;
};

}  // namespace torvelina

#define TORVELINA_RESULT_CONCAT_INNER(a, b) a##b
#define TORVELINA_RESULT_CONCAT(a, b) TORVELINA_RESULT_CONCAT_INNER(a, b)

// The early return, with the statement that leaves the function: `return` or `co_return`.
#define TORVELINA_RESULT_TRY_WITH(leave, expr)                        \
    do {                                                              \
        if (auto&& torvelinaTried_ = (expr); !torvelinaTried_.ok()) { \
            leave ::torvelina::Error(torvelinaTried_.error());        \
        }                                                             \
    } while (false)

#define TORVELINA_RESULT_TRY_ASSIGN_WITH(leave, declaration, expr)                                 \
    auto&& TORVELINA_RESULT_CONCAT(torvelinaTriedValue_, __LINE__) = (expr);                       \
    if (!TORVELINA_RESULT_CONCAT(torvelinaTriedValue_, __LINE__).ok()) {                           \
        leave ::torvelina::Error(TORVELINA_RESULT_CONCAT(torvelinaTriedValue_, __LINE__).error()); \
    }                                                                                              \
    declaration = std::move(TORVELINA_RESULT_CONCAT(torvelinaTriedValue_, __LINE__)).value()

// Returns the error of `expr` (any Result) from the enclosing function, which returns a Result.
#define TORVELINA_TRY(expr) TORVELINA_RESULT_TRY_WITH(return, expr)

// `declaration` receives the value of `expr`, or the enclosing function returns its error.
#define TORVELINA_TRY_ASSIGN(declaration, expr) TORVELINA_RESULT_TRY_ASSIGN_WITH(return, declaration, expr)

// The coroutine forms: the enclosing coroutine co_returns the error (its task yields a Result).
#define TORVELINA_CO_TRY(expr) TORVELINA_RESULT_TRY_WITH(co_return, expr)
#define TORVELINA_CO_TRY_ASSIGN(declaration, expr) \
    TORVELINA_RESULT_TRY_ASSIGN_WITH(co_return, declaration, expr)

#pragma once
// An answer a test gives later: a coroutine awaiting it stays suspended until the test resolves
// or fails it, and then runs on at once, inside that call. Lets a test order overlapping work.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace torvelina::testing {

template <class T>
class PendingAnswer {
public:
    void resolve(T value) {
        value_ = std::move(value);
        wake();
    }
    void fail(std::exception_ptr error) {
        error_ = std::move(error);
        wake();
    }
    bool answered() const { return value_.has_value() || error_; }
    bool awaited() const { return bool(waiter_); }

    auto operator co_await() {
        struct Awaiter {
            PendingAnswer& answer;
            bool await_ready() const noexcept { return answer.answered(); }
            void await_suspend(std::coroutine_handle<> caller) { answer.waiter_ = caller; }
            T await_resume() {
                if (answer.error_) std::rethrow_exception(answer.error_);
                return std::move(*answer.value_);
            }
        };
        return Awaiter{*this};
    }

private:
    void wake() {
        if (auto waiter = std::exchange(waiter_, {})) waiter.resume();
    }
    std::optional<T> value_;
    std::exception_ptr error_;
    std::coroutine_handle<> waiter_;
};

}  // namespace torvelina::testing

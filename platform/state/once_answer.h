#pragma once
// The answer of a question put to the user once (a dialog, a picker): a future that completes
// exactly once. The first answer wins; torn down unanswered, it answers `dismissed`, so a flow
// awaiting it always ends instead of hanging on a promise nobody will keep.

#include <QFuture>
#include <QPromise>

#include <utility>

namespace torvelina {

template <class T>
class OnceAnswer {
public:
    explicit OnceAnswer(T dismissed) : dismissed_(std::move(dismissed)) { promise_.start(); }
    ~OnceAnswer() { give(std::move(dismissed_)); }
    OnceAnswer(const OnceAnswer&) = delete;
    OnceAnswer& operator=(const OnceAnswer&) = delete;

    QFuture<T> future() const { return promise_.future(); }
    bool isGiven() const { return given_; }

    // Completes the future with `value`; false, and nothing changes, once it has answered.
    bool give(T value) {
        if (given_) return false;
        given_ = true;
        promise_.addResult(std::move(value));
        promise_.finish();
        return true;
    }
    bool giveDismissed() { return give(dismissed_); }

private:
    QPromise<T> promise_;
    T dismissed_;
    bool given_ = false;
};

}  // namespace torvelina

#pragma once
// A notifier owns one immutable state value and replaces it whole; it publishes only when the
// new value differs from the current one (operator==). Subclasses offer the operations (the
// one mutation path) and call setState. UI thread only.
//
// Providers hold notifiers by shared_ptr and dispose them when they let go; a disposed
// notifier publishes nothing more. A member coroutine keeps its notifier alive across its
// suspensions with `auto alive = keepAlive();` as its first statement, and checks disposed()
// after each co_await before touching anything but its own state.

#include "platform/state/listener_list.h"
#include "platform/state/subscription.h"

#include <functional>
#include <memory>
#include <utility>

namespace torvelina {

template <class S>
class Notifier : public std::enable_shared_from_this<Notifier<S>> {
public:
    using State = S;

    explicit Notifier(S initial) : state_(std::move(initial)) {}
    virtual ~Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    const S& state() const { return state_; }
    Subscription listen(std::function<void(const S&)> onChange) {
        return listeners_.add(std::move(onChange));
    }

    void dispose() {
        if (disposed_) return;
        disposed_ = true;
        onDispose();
    }
    bool disposed() const { return disposed_; }

    // Only for notifiers owned by a shared_ptr (as providers own them).
    std::shared_ptr<void> keepAlive() { return this->shared_from_this(); }

protected:
    // Returns whether the state changed (and was published).
    bool setState(S next) {
        if (disposed_ || next == state_) return false;
        state_ = std::move(next);
        listeners_.notify(state_);
        return true;
    }
    // Releases what the notifier holds (timers, subscriptions); runs once.
    virtual void onDispose() {}

private:
    S state_;
    ListenerList<const S&> listeners_;
    bool disposed_ = false;
};

// A notifier whose state anyone may set: for small pieces of screen state (a page index, a flag).
template <class S>
class StateController : public Notifier<S> {
public:
    using Notifier<S>::Notifier;
    bool set(S next) { return this->setState(std::move(next)); }
    template <class F>
    bool update(F&& change) {
        return this->setState(std::forward<F>(change)(this->state()));
    }
};

}  // namespace torvelina

#pragma once
// Streams of values on the UI thread. A Stream is a cheap, copyable handle: listening returns
// an RAII Subscription; values arrive synchronously, in order, while it is held.
// Sources: StreamController (broadcast) and BehaviorSubject (replays its latest value).
// Operators build new streams; each listener of an operator stream gets its own state.

#include "platform/state/listener_list.h"
#include "platform/state/subscription.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace torvelina {

template <class T>
class Stream {
public:
    using Value = T;
    using Listener = std::function<void(const T&)>;
    using Subscribe = std::function<Subscription(Listener)>;

    Stream() = default;  // a stream that never delivers
    explicit Stream(Subscribe subscribe) : subscribe_(std::move(subscribe)) {}

    Subscription listen(Listener listener) const {
        return subscribe_ ? subscribe_(std::move(listener)) : Subscription();
    }

    template <class F>
    auto map(F transform) const {
        using U = std::decay_t<std::invoke_result_t<const F&, const T&>>;
        return Stream<U>([source = *this, transform](typename Stream<U>::Listener listener) {
            return source.listen([transform, listener](const T& value) { listener(transform(value)); });
        });
    }

    // Drops a value equal to the one this listener heard last.
    Stream distinct() const {
        return Stream([source = *this](Listener listener) {
            auto last = std::make_shared<std::optional<T>>();
            return source.listen([last, listener](const T& value) {
                if (*last && **last == value) return;
                *last = value;
                listener(value);
            });
        });
    }

    // Each value picks a stream to follow; the stream picked before is let go at once.
    template <class F>
    auto switchMap(F pick) const {
        using Inner = std::decay_t<std::invoke_result_t<const F&, const T&>>;
        using U = typename Inner::Value;
        return Stream<U>([source = *this, pick](typename Stream<U>::Listener listener) {
            auto inner = std::make_shared<Subscription>();
            auto outer =
                std::make_shared<Subscription>(source.listen([inner, pick, listener](const T& value) {
                    inner->cancel();
                    *inner = pick(value).listen(listener);
                }));
            return Subscription([inner, outer] {
                outer->cancel();
                inner->cancel();
            });
        });
    }

private:
    Subscribe subscribe_;
};

// A broadcast source: every listener hears each value added while it listens.
template <class T>
class StreamController {
public:
    void add(const T& value) const { listeners_->notify(value); }
    bool hasListener() const { return !listeners_->empty(); }

    Stream<T> stream() const {
        return Stream<T>(
            [list = std::weak_ptr<ListenerList<const T&>>(listeners_)](typename Stream<T>::Listener l) {
                const auto live = list.lock();
                return live ? live->add(std::move(l)) : Subscription();
            });
    }

private:
    std::shared_ptr<ListenerList<const T&>> listeners_ = std::make_shared<ListenerList<const T&>>();
};

// A source that remembers its latest value and hands it to each new listener at once.
template <class T>
class BehaviorSubject {
public:
    BehaviorSubject() = default;
    explicit BehaviorSubject(T seed) { state_->latest = std::move(seed); }

    void add(T value) {
        state_->latest = value;
        state_->listeners.notify(value);
    }
    const std::optional<T>& value() const { return state_->latest; }
    bool hasValue() const { return state_->latest.has_value(); }

    Stream<T> stream() const {
        return Stream<T>([weak = std::weak_ptr<State>(state_)](typename Stream<T>::Listener listener) {
            const auto state = weak.lock();
            if (!state) return Subscription();
            if (state->latest) listener(*state->latest);
            return state->listeners.add(std::move(listener));
        });
    }

private:
    struct State {
        std::optional<T> latest;
        ListenerList<const T&> listeners;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace torvelina

/*
 * Listening to the combined stream listens to every source and sets up one optional slot per
 * source for that run. A delivery fills its source's slot, then the combining function runs if no
 * slot is empty. The public overloads take two or three streams; combineLatestOf works out the
 * result type and listenCombined does the subscribing.
 */
#pragma once
// Combines the latest values of several streams: nothing until each has delivered once, then
// the combined value on every new value of any of them.
//
//   Stream<PositionData> position = combineLatest(positionStream, durationStream,
//       [](Duration position, Duration duration) { return PositionData{position, duration}; });

#include "platform/state/stream.h"

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace torvelina {

namespace detail {

// The index pack, not the type, picks the slot, so two sources of the same type keep separate
// values.
template <class R, class F, class... Ts, std::size_t... I>
Subscription listenCombined(std::index_sequence<I...>, const std::tuple<Stream<Ts>...>& sources,
                            const F& combine, typename Stream<R>::Listener listener) {
    struct State {
        std::tuple<std::optional<Ts>...> latest;
        F combine;
        typename Stream<R>::Listener listener;
        void publishLatest() const {
            if ((std::get<I>(latest).has_value() && ...)) listener(combine(*std::get<I>(latest)...));
        }
    };
    // Shared by all source listeners and made before the first listen, because a source may
    // deliver while being listened to. If the first gives 5 at once, slot 0 holds 5 and nothing is
    // published until slot 1 is filled.
    auto state = std::make_shared<State>(State{{}, combine, std::move(listener)});
    auto subscriptions = std::make_shared<std::vector<Subscription>>();
    (subscriptions->push_back(std::get<I>(sources).listen([state](const Ts& value) {
        std::get<I>(state->latest) = value;
        state->publishLatest();
    })),
     ...);
    // The one returned subscription owns those of all sources and drops them together.
    return Subscription([subscriptions] { subscriptions->clear(); });
}

template <class F, class... Ts>
auto combineLatestOf(F combine, Stream<Ts>... sources) {
    using R = std::decay_t<std::invoke_result_t<const F&, const Ts&...>>;
    return Stream<R>(
        [sources = std::make_tuple(std::move(sources)...), combine](typename Stream<R>::Listener listener) {
            return listenCombined<R>(std::index_sequence_for<Ts...>{}, sources, combine, std::move(listener));
        });
}

}  // namespace detail

template <class A, class B, class F>
auto combineLatest(const Stream<A>& a, const Stream<B>& b, F combine) {
    return detail::combineLatestOf(std::move(combine), a, b);
}

template <class A, class B, class C, class F>
auto combineLatest(const Stream<A>& a, const Stream<B>& b, const Stream<C>& c, F combine) {
    return detail::combineLatestOf(std::move(combine), a, b, c);
}

}  // namespace torvelina

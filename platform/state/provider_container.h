#pragma once
// The root scope of the application's state: it creates each provider's value lazily on first
// read, keeps it, rebuilds it when a provider it watches publishes, and disposes everything,
// newest first, when it goes. Start-up hands it the opened boxes and the preferences as
// overrides. UI thread only.
//
//   ProviderContainer container({trackBoxProvider.overrideWithValue(box)});
//   const PlayerState& now = container.read(playerProvider);          // creates it if needed
//   container.notifier(playerProvider).pause();                       // fetch, never keep, a notifier
//   Subscription s = container.watch(playerProvider, [this](const PlayerState& state) { show(state); });
//   Subscription p = container.listen(select(playerProvider, &PlayerState::isPlaying),
//                                     [this](bool playing) { setPlayIcon(playing); });

#include "platform/state/listener_list.h"
#include "platform/state/subscription.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace torvelina {

class ProviderContainer;
class Ref;

namespace detail {

class ProviderDefinitionBase;

// One provider's live state inside one container.
class ProviderElementBase {
public:
    ProviderElementBase(ProviderContainer& container, std::string name)
        : container_(container), name_(std::move(name)) {}
    // Elements call disposeBuild() in their own destructors, while their value still exists;
    // this one catches a build that failed half-way in a constructor.
    virtual ~ProviderElementBase() { disposeBuild(); }
    ProviderElementBase(const ProviderElementBase&) = delete;
    ProviderElementBase& operator=(const ProviderElementBase&) = delete;

    const std::string& name() const { return name_; }
    // Releases the current build: its dispose callbacks (newest first) and its watches.
    void disposeBuild();
    // Rebuilds now (a watched provider published, or the provider was invalidated).
    virtual void rebuild() = 0;

protected:
    friend class torvelina::Ref;
    ProviderContainer& container_;

private:
    friend class torvelina::ProviderContainer;
    std::string name_;
    std::vector<std::function<void()>> onDispose_;
    std::vector<Subscription> watches_;
    std::unordered_set<const void*> watched_;
};

// An element that exposes a value of type V to readers and listeners.
template <class V>
class ValueElement : public ProviderElementBase {
public:
    using Value = V;
    using ProviderElementBase::ProviderElementBase;

    virtual const V& value() const = 0;
    Subscription listen(std::function<void(const V&)> onChange) {
        return listeners_.add(std::move(onChange));
    }

protected:
    void publish() { listeners_.notify(value()); }

private:
    ListenerList<const V&> listeners_;
};

}  // namespace detail

// Replaces a provider's own factory inside one container.
struct Override {
    const void* provider = nullptr;
    std::function<std::unique_ptr<detail::ProviderElementBase>(ProviderContainer&)> createElement;
};

// A part of a provider's value: listeners hear only when that part changes.
template <class P, class F>
struct Selection {
    const P& provider;
    F selector;
};
template <class P, class F>
Selection<P, F> select(const P& provider, F selector) {
    return {provider, std::move(selector)};
}

class ProviderContainer {
public:
    explicit ProviderContainer(std::vector<Override> overrides = {});
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The provider's value, created on first use. A factory's exception reaches the reader and
    // nothing is kept: the next read tries again.
    template <class P>
    const auto& read(const P& provider) {
        return element(provider).value();
    }
    // The notifier of a notifier provider. Fetch it for each call: a rebuild replaces it.
    template <class P>
    auto& notifier(const P& provider) {
        return element(provider).notifier();
    }
    // Calls `onChange` with each new value (not the current one).
    template <class P, class F>
    Subscription listen(const P& provider, F onChange) {
        return element(provider).listen(std::move(onChange));
    }
    template <class P, class S, class F>
    Subscription listen(const Selection<P, S>& selection, F onChange);
    // Calls `onChange` with the current value now, then with each new value.
    template <class P, class F>
    Subscription watch(const P& provider, F onChange) {
        auto& source = element(provider);
        onChange(source.value());
        return source.listen(std::move(onChange));
    }
    template <class P, class S, class F>
    Subscription watch(const Selection<P, S>& selection, F onChange);

    // Rebuilds the provider now if it exists (its old value or notifier is disposed).
    template <class P>
    void invalidate(const P& provider) {
        if (auto* existing = find(&provider)) existing->rebuild();
    }
    template <class P>
    bool exists(const P& provider) const {
        return elements_.count(&provider) != 0;
    }

    // Disposes every provider, newest first. Reading afterwards is a programming error.
    void dispose();

private:
    template <class P>
    typename P::Element& element(const P& provider) {
        if (auto* existing = find(&provider)) return static_cast<typename P::Element&>(*existing);
        return static_cast<typename P::Element&>(
            create(&provider, provider.name(), static_cast<const detail::ProviderDefinitionBase&>(provider)));
    }
    detail::ProviderElementBase* find(const void* provider) const;
    detail::ProviderElementBase& create(const void* provider, const std::string& name,
                                        const detail::ProviderDefinitionBase& definition);

    std::unordered_map<const void*,
                       std::function<std::unique_ptr<detail::ProviderElementBase>(ProviderContainer&)>>
        overrides_;
    std::unordered_map<const void*, std::unique_ptr<detail::ProviderElementBase>> elements_;
    std::vector<const void*> creationOrder_;
    std::unordered_set<const void*> creating_;
    bool disposed_ = false;
};

// What a provider's factory builds with: reading, watching and listening to other providers,
// and registering what to release when this build is disposed. Use it only while the factory
// runs (a coroutine factory: before its first co_await).
class Ref {
public:
    explicit Ref(detail::ProviderElementBase& element) : element_(element) {}

    ProviderContainer& container() { return element_.container_; }

    template <class P>
    const auto& read(const P& provider) {
        return container().read(provider);
    }
    template <class P>
    auto& notifier(const P& provider) {
        return container().notifier(provider);
    }
    // The value, and a rebuild of this provider whenever it publishes.
    template <class P>
    const auto& watch(const P& provider) {
        const auto& value = container().read(provider);
        if (element_.watched_.insert(&provider).second) {
            detail::ProviderElementBase* self = &element_;
            element_.watches_.push_back(
                container().listen(provider, [self](const auto&) { self->rebuild(); }));
        }
        return value;
    }
    // A listener that lives as long as this build.
    template <class P, class F>
    void listen(const P& provider, F onChange) {
        element_.watches_.push_back(container().listen(provider, std::move(onChange)));
    }
    void onDispose(std::function<void()> callback) { element_.onDispose_.push_back(std::move(callback)); }

private:
    detail::ProviderElementBase& element_;
};

template <class P, class S, class F>
Subscription ProviderContainer::listen(const Selection<P, S>& selection, F onChange) {
    auto& source = element(selection.provider);
    using Selected = std::decay_t<std::invoke_result_t<const S&, decltype(source.value())>>;
    auto last = std::make_shared<Selected>(std::invoke(selection.selector, source.value()));
    return source.listen(
        [last, selector = selection.selector, onChange = std::move(onChange)](const auto& value) {
            Selected next = std::invoke(selector, value);
            if (next == *last) return;
            *last = std::move(next);
            onChange(*last);
        });
}

template <class P, class S, class F>
Subscription ProviderContainer::watch(const Selection<P, S>& selection, F onChange) {
    onChange(std::invoke(selection.selector, read(selection.provider)));
    return listen(selection, std::move(onChange));
}

}  // namespace torvelina

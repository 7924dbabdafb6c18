/*
 * A NotifierElement runs the factory, holds the resulting notifier and forwards its state changes
 * to the provider's own listeners. Those listeners belong to the element, not the notifier, so
 * they stay registered when a rebuild swaps the notifier. A rebuild releases the old build
 * completely before the factory runs again.
 */
#pragma once
// A provider of a notifier: readers and listeners get the notifier's state, callers get the
// notifier itself through ProviderContainer::notifier. When a provider its factory watches
// publishes, a new notifier is made and the old one disposed.
//
//   const NotifierProvider<PlayerNotifier> playerProvider{"player", [](Ref& ref) {
//       return std::make_shared<PlayerNotifier>(ref.watch(audioEngineProvider));
//   }};
//   const StateProvider<int> navigationIndexProvider{"navigationIndex", 0};

#include "platform/state/async_value.h"
#include "platform/state/notifier.h"
#include "platform/state/provider_definition.h"

#include <QDebug>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

namespace torvelina {

namespace detail {

template <class N>
class NotifierElement final : public ValueElement<typename N::State> {
public:
    using State = typename N::State;
    using Factory = std::function<std::shared_ptr<N>(Ref&)>;

    NotifierElement(ProviderContainer& container, std::string name, Factory factory)
        : ValueElement<State>(container, std::move(name)), factory_(std::move(factory)) {
        build();
    }
    // The build's dispose callbacks run while the notifier is still live; forwarding is cut before
    // the notifier itself is disposed.
    ~NotifierElement() override {
        this->disposeBuild();
        stateChanges_.cancel();
        if (notifier_) notifier_->dispose();
    }

    const State& value() const override { return notifier().state(); }
    // Empty after a failed rebuild, in which case reading the value or the notifier rethrows the
    // stored failure.
    N& notifier() const {
        if (!notifier_) std::rethrow_exception(failure_);
        return *notifier_;
    }

    void rebuild() override {
        // Kept past its disposal so that its last state can be compared with the new one below.
        std::shared_ptr<N> previous = std::move(notifier_);
        notifier_.reset();
        stateChanges_.cancel();
        this->disposeBuild();
        if (previous) previous->dispose();
        try {
            build();
        } catch (...) {
            failure_ = std::current_exception();
            qWarning().noquote() << "Provider" << QString::fromStdString(this->name()) << "failed to rebuild:"
                                 << QString::fromStdString(describeException(failure_));
            // Listeners are not told of the failure. Watches the factory took before throwing
            // remain, so a later change in one of those providers tries the build again.
            return;
        }
        // An equal state publishes nothing, although the notifier is a new object. After a failed
        // rebuild there is no previous one, so the next success publishes whatever its state.
        if (previous && previous->state() == notifier_->state()) return;
        this->publish();
    }

private:
    void build() {
        Ref ref(*this);
        auto created = factory_(ref);
        // Thrown out of the constructor on a first build, but caught and stored by rebuild() on
        // later ones.
        if (!created) throw std::logic_error("Provider " + this->name() + " made no notifier");
        notifier_ = std::move(created);
        // Captures this, so the subscription must be cancelled before the element goes or takes
        // another notifier.
        stateChanges_ = notifier_->listen([this](const State&) { this->publish(); });
    }

    Factory factory_;
    std::shared_ptr<N> notifier_;
    Subscription stateChanges_;
    std::exception_ptr failure_;
};

}  // namespace detail

template <class N>
class NotifierProvider : public ProviderDefinition<NotifierProvider<N>, detail::NotifierElement<N>> {
    using Base = ProviderDefinition<NotifierProvider<N>, detail::NotifierElement<N>>;

public:
    using Base::Base;
    Override overrideWith(typename Base::Factory factory) const {
        return this->overrideWithFactory(std::move(factory));
    }
};

// A provider of a StateController: a small piece of state anyone may set.
template <class S>
class StateProvider
    : public ProviderDefinition<StateProvider<S>, detail::NotifierElement<StateController<S>>> {
    using Base = ProviderDefinition<StateProvider<S>, detail::NotifierElement<StateController<S>>>;

public:
    using Base::Base;
    // The factory keeps a copy of the initial value, so a rebuild starts over from it: with
    // initial 0 and a current state of 3, invalidating gives a new controller at 0 and publishes
    // 0.
    StateProvider(std::string name, S initial)
        : Base(std::move(name), [initial](Ref&) { return std::make_shared<StateController<S>>(initial); }) {}
    Override overrideWithValue(S initial) const {
        return this->overrideWithFactory(
            [initial](Ref&) { return std::make_shared<StateController<S>>(initial); });
    }
};

}  // namespace torvelina

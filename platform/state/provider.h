#pragma once
// A provider of one value built by its factory: a service object (held by shared_ptr), a box
// handed over at start-up, or a value computed from other providers. When a provider it
// watches publishes, the value is rebuilt (the old build's dispose callbacks run first), and
// listeners hear of it when the new value differs (values without == always count as new).
//
//   const Provider<std::shared_ptr<AudioEngine>> audioEngineProvider{"audioEngine", [](Ref& ref) {
//       auto engine = std::make_shared<AudioEngine>();
//       ref.onDispose([engine] { engine->dispose(); });
//       return engine;
//   }};

#include "platform/state/async_value.h"
#include "platform/state/provider_definition.h"

#include <QDebug>

#include <concepts>
#include <exception>
#include <functional>
#include <optional>

namespace torvelina {

namespace detail {

template <class T>
class ProviderElement final : public ValueElement<T> {
public:
    using Factory = std::function<T(Ref&)>;

    ProviderElement(ProviderContainer& container, std::string name, Factory factory)
        : ValueElement<T>(container, std::move(name)), factory_(std::move(factory)) {
        build();
    }
    ~ProviderElement() override { this->disposeBuild(); }

    const T& value() const override {
        if (!value_) std::rethrow_exception(failure_);
        return *value_;
    }

    void rebuild() override {
        // Held by pointer, not std::optional: g++ 12 reports a moved optional<shared_ptr<...>> as
        // possibly uninitialized in every user of a provider.
        std::shared_ptr<const T> previous = std::move(value_);
        this->disposeBuild();
        try {
            build();
        } catch (...) {
            failure_ = std::current_exception();
            qWarning().noquote() << "Provider" << QString::fromStdString(this->name()) << "failed to rebuild:"
                                 << QString::fromStdString(describeException(failure_));
            return;
        }
        if constexpr (std::equality_comparable<T>) {
            if (previous && *previous == *value_) return;
        }
        this->publish();
    }

private:
    void build() {
        Ref ref(*this);
        value_ = std::make_shared<const T>(factory_(ref));
    }

    Factory factory_;
    std::shared_ptr<const T> value_;
    std::exception_ptr failure_;
};

}  // namespace detail

template <class T>
class Provider : public ProviderDefinition<Provider<T>, detail::ProviderElement<T>> {
    using Base = ProviderDefinition<Provider<T>, detail::ProviderElement<T>>;

public:
    using Base::Base;

    Override overrideWith(typename Base::Factory factory) const {
        return this->overrideWithFactory(std::move(factory));
    }
    Override overrideWithValue(T value) const {
        return this->overrideWithFactory([value = std::move(value)](Ref&) { return value; });
    }
};

}  // namespace torvelina

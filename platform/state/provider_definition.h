#pragma once
// What every kind of provider shares: a name for diagnostics, a factory, overrides. A provider
// is a namespace-scope constant; its address is its identity, so it can be neither copied nor
// moved. Its header declares it (`extern const Provider<T> xProvider;`) and the source file beside
// the header defines it: defined in a header, it would compile its factory, and through it the
// elements of everything the factory reads, in every file that includes the header.

#include "platform/state/provider_container.h"

#include <memory>
#include <string>
#include <utility>

namespace torvelina {

namespace detail {

// Makes a provider's element without its reader knowing the element's type: only the file that
// defines a provider compiles its element.
class ProviderDefinitionBase {
public:
    virtual ~ProviderDefinitionBase() = default;
    virtual std::unique_ptr<ProviderElementBase> createElementBase(ProviderContainer& container) const = 0;
};

}  // namespace detail

template <class Derived, class ElementT>
class ProviderDefinition : public detail::ProviderDefinitionBase {
public:
    using Element = ElementT;
    using Factory = typename ElementT::Factory;
    using UserFactory = Factory;  // what families and overrides are given

    ProviderDefinition(std::string name, Factory factory)
        : name_(std::move(name)), factory_(std::move(factory)) {}
    ProviderDefinition(const ProviderDefinition&) = delete;
    ProviderDefinition& operator=(const ProviderDefinition&) = delete;

    const std::string& name() const { return name_; }

    std::unique_ptr<detail::ProviderElementBase> createElementBase(
        ProviderContainer& container) const override {
        return std::make_unique<Element>(container, name_, factory_);
    }

protected:
    Override overrideWithFactory(Factory factory) const {
        return Override{static_cast<const Derived*>(this),
                        [name = name_, factory = std::move(factory)](ProviderContainer& container) {
                            return std::unique_ptr<detail::ProviderElementBase>(
                                std::make_unique<Element>(container, name, factory));
                        }};
    }

private:
    std::string name_;
    Factory factory_;
};

}  // namespace torvelina

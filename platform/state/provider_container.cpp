/*
 * Elements are created on demand, keyed by the address of their provider, and torn down in reverse
 * order of completion. Creation can nest: a factory that reads another provider re-enters create()
 * before its own element is stored.
 */
#include "platform/state/provider_container.h"

#include "platform/state/provider_definition.h"

#include <algorithm>
#include <stdexcept>

namespace torvelina {

namespace detail {

void ProviderElementBase::disposeBuild() {
    // Watches go first, so nothing the callbacks do can trigger a rebuild through them. The
    // callbacks are moved out before running, which makes a repeated call harmless.
    watches_.clear();
    watched_.clear();
    auto callbacks = std::move(onDispose_);
    onDispose_.clear();
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) (*it)();
}

}  // namespace detail

ProviderContainer::ProviderContainer(std::vector<Override> overrides) {
    // When a provider is overridden twice, the later entry wins.
    for (Override& entry : overrides) overrides_[entry.provider] = std::move(entry.createElement);
}

ProviderContainer::~ProviderContainer() { dispose(); }

void ProviderContainer::dispose() {
    // Set before the teardown, so a dispose callback can still read living providers but cannot
    // create new ones.
    disposed_ = true;
    // Newest first: a provider goes before the providers it was built from.
    while (!creationOrder_.empty()) {
        const void* key = creationOrder_.back();
        creationOrder_.pop_back();
        const auto it = elements_.find(key);
        if (it == elements_.end()) continue;
        auto element = std::move(it->second);
        // Out of the map before it is destroyed, so lookups during its destruction no longer find
        // it.
        elements_.erase(it);
        element.reset();
    }
}

detail::ProviderElementBase* ProviderContainer::find(const void* provider) const {
    const auto it = elements_.find(provider);
    return it == elements_.end() ? nullptr : it->second.get();
}

detail::ProviderElementBase& ProviderContainer::create(const void* provider, const std::string& name,
                                                       const detail::ProviderDefinitionBase& definition) {
    if (disposed_) throw std::logic_error("ProviderContainer: " + name + " read after disposal");
    // If A reads B and B reads A, the second insert of A fails; the exception then clears B and A
    // from the set on its way out.
    if (!creating_.insert(provider).second)
        throw std::logic_error("ProviderContainer: " + name + " depends on itself");
    std::unique_ptr<detail::ProviderElementBase> element;
    try {
        const auto overridden = overrides_.find(provider);
        element =
            overridden != overrides_.end() ? overridden->second(*this) : definition.createElementBase(*this);
    } catch (...) {
        creating_.erase(provider);
        throw;
    }
    creating_.erase(provider);
    auto& created = *element;
    elements_.emplace(provider, std::move(element));
    // Recorded once construction has finished, so a provider read by the factory stands earlier in
    // the list and is disposed later.
    creationOrder_.push_back(provider);
    return created;
}

}  // namespace torvelina

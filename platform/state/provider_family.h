#pragma once
// Providers keyed by an argument: one provider per distinct argument (compared with <), made
// on first use and kept for the family's life, so `family(arg)` always names the same provider.
//
//   const ProviderFamily<FutureProvider<QString>, QString> stationLogoPathProvider{"stationLogoPath",
//       [](Ref& ref, const QString& stationId) -> QCoro::Task<QString> { ... }};
//   container.watch(stationLogoPathProvider(station.id), ...);

#include "platform/state/provider_container.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace torvelina {

template <class P, class Arg>
class ProviderFamily {
public:
    using Product = std::invoke_result_t<typename P::UserFactory, Ref&>;
    using Factory = std::function<Product(Ref&, const Arg&)>;

    ProviderFamily(std::string name, Factory factory)
        : name_(std::move(name)), factory_(std::move(factory)) {}
    ProviderFamily(const ProviderFamily&) = delete;
    ProviderFamily& operator=(const ProviderFamily&) = delete;

    // The argument lives in the member provider, so a coroutine factory may take it by reference.
    const P& operator()(const Arg& arg) const {
        auto it = members_.find(arg);
        if (it == members_.end()) {
            auto member = std::make_unique<P>(
                name_,
                typename P::UserFactory([factory = factory_, arg](Ref& ref) { return factory(ref, arg); }));
            it = members_.emplace(arg, std::move(member)).first;
        }
        return *it->second;
    }

private:
    std::string name_;
    Factory factory_;
    mutable std::map<Arg, std::unique_ptr<P>> members_;
};

}  // namespace torvelina

#pragma once
// A provider of a value computed once by a coroutine: AsyncValue<T> that is loading until the
// task ends, then holds its value or its error. It is computed when first read and kept;
// a watched provider's change starts it again (the old run's result is dropped).
//
//   const FutureProvider<Capabilities> capabilitiesProvider{"capabilities",
//       [](Ref& ref) -> QCoro::Task<Capabilities> {
//           auto bridge = ref.read(bridgeProvider);  // use ref before the first co_await only
//           co_return co_await bridge->probeCapabilities();
//       }};

#include "platform/state/async_value.h"
#include "platform/state/notifier_provider.h"

#include <QCoroTask>

namespace torvelina {

template <class T>
class FutureNotifier final : public Notifier<AsyncValue<T>> {
public:
    FutureNotifier() : Notifier<AsyncValue<T>>(AsyncValue<T>::loading()) {}

    static std::shared_ptr<FutureNotifier> start(QCoro::Task<T> task) {
        auto notifier = std::make_shared<FutureNotifier>();
        complete(notifier, std::move(task));  // runs on by itself; holds the notifier until done
        return notifier;
    }

private:
    static QCoro::Task<> complete(std::shared_ptr<FutureNotifier> self, QCoro::Task<T> task) {
        try {
            T value = co_await task;
            self->setState(AsyncValue<T>::data(std::move(value)));
        } catch (...) {
            self->setState(AsyncValue<T>::currentError());
        }
    }
};

template <class T>
class FutureProvider
    : public ProviderDefinition<FutureProvider<T>, detail::NotifierElement<FutureNotifier<T>>> {
    using Base = ProviderDefinition<FutureProvider<T>, detail::NotifierElement<FutureNotifier<T>>>;

public:
    using UserFactory = std::function<QCoro::Task<T>(Ref&)>;

    FutureProvider(std::string name, UserFactory load) : Base(std::move(name), adapt(std::move(load))) {}

    Override overrideWith(UserFactory load) const {
        return this->overrideWithFactory(adapt(std::move(load)));
    }
    Override overrideWithValue(T value) const {
        return this->overrideWithFactory([value](Ref&) { return FutureNotifier<T>::start(ready(value)); });
    }

private:
    static typename Base::Factory adapt(UserFactory load) {
        return [load = std::move(load)](Ref& ref) { return FutureNotifier<T>::start(load(ref)); };
    }
    static QCoro::Task<T> ready(T value) { co_return value; }
};

}  // namespace torvelina

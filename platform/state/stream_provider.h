#pragma once
// A provider of the latest value of a stream: AsyncValue<T> that is loading until the stream
// delivers. The stream is listened to while the provider lives; a watched provider's change
// makes a new stream.

#include "platform/state/async_value.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/stream.h"

namespace torvelina {

template <class T>
class StreamNotifier final : public Notifier<AsyncValue<T>> {
public:
    StreamNotifier() : Notifier<AsyncValue<T>>(AsyncValue<T>::loading()) {}

    static std::shared_ptr<StreamNotifier> start(const Stream<T>& stream) {
        auto notifier = std::make_shared<StreamNotifier>();
        StreamNotifier* self = notifier.get();  // the subscription ends with the notifier
        notifier->subscription_ =
            stream.listen([self](const T& value) { self->setState(AsyncValue<T>::data(value)); });
        return notifier;
    }

private:
    void onDispose() override { subscription_.cancel(); }

    Subscription subscription_;
};

template <class T>
class StreamProvider
    : public ProviderDefinition<StreamProvider<T>, detail::NotifierElement<StreamNotifier<T>>> {
    using Base = ProviderDefinition<StreamProvider<T>, detail::NotifierElement<StreamNotifier<T>>>;

public:
    using UserFactory = std::function<Stream<T>(Ref&)>;

    StreamProvider(std::string name, UserFactory open) : Base(std::move(name), adapt(std::move(open))) {}
    Override overrideWith(UserFactory open) const {
        return this->overrideWithFactory(adapt(std::move(open)));
    }

private:
    static typename Base::Factory adapt(UserFactory open) {
        return [open = std::move(open)](Ref& ref) { return StreamNotifier<T>::start(open(ref)); };
    }
};

}  // namespace torvelina

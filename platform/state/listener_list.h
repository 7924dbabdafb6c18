#pragma once
// The listeners of one source of changes. Listeners may add or cancel listeners (themselves
// included) while being notified: a listener cancelled during a notification is not called
// afterwards, one added during it is called from the next notification on. UI thread only.

#include "platform/state/subscription.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace torvelina {

template <class... Args>
class ListenerList {
public:
    using Callback = std::function<void(Args...)>;

    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;
    ~ListenerList() {
        for (const auto& entry : impl_->entries) entry->active = false;
    }

    Subscription add(Callback callback) {
        auto entry = std::make_shared<Entry>(Entry{std::move(callback), true});
        impl_->entries.push_back(entry);
        return Subscription([impl = std::weak_ptr<Impl>(impl_), weakEntry = std::weak_ptr<Entry>(entry)] {
            const auto list = impl.lock();
            const auto cancelled = weakEntry.lock();
            if (!list || !cancelled) return;
            cancelled->active = false;
            std::erase(list->entries, cancelled);
        });
    }

    void notify(const Args&... args) const {
        const auto snapshot = impl_->entries;  // listeners may change the list meanwhile
        for (const auto& entry : snapshot)
            if (entry->active) entry->callback(args...);
    }

    bool empty() const { return impl_->entries.empty(); }
    std::size_t size() const { return impl_->entries.size(); }

private:
    struct Entry {
        Callback callback;
        bool active;
    };
    struct Impl {
        std::vector<std::shared_ptr<Entry>> entries;
    };
    std::shared_ptr<Impl> impl_ = std::make_shared<Impl>();
};

}  // namespace torvelina

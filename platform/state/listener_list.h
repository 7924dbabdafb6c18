#pragma once
// The listeners of one source of changes. Listeners may add or cancel listeners (themselves
// included) while being notified: a listener cancelled during a notification is not called
// afterwards, one added during it is called from the next notification on. UI thread only.

#include "platform/state/subscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace torvelina {

namespace detail {

// What every listener list does whatever its arguments: keeping, cancelling and snapshotting its
// entries. Compiled once here rather than for every list's argument types.
class ListenerEntries {
public:
    struct Entry {
        virtual ~Entry() = default;
        bool active = true;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;

    ListenerEntries() = default;
    ListenerEntries(const ListenerEntries&) = delete;
    ListenerEntries& operator=(const ListenerEntries&) = delete;
    ~ListenerEntries();

    Subscription add(std::shared_ptr<Entry> entry);
    Entries snapshot() const { return impl_->entries; }
    bool empty() const { return impl_->entries.empty(); }
    std::size_t size() const { return impl_->entries.size(); }

private:
    struct Impl {
        Entries entries;
    };
    std::shared_ptr<Impl> impl_ = std::make_shared<Impl>();
};

}  // namespace detail

template <class... Args>
class ListenerList {
public:
    using Callback = std::function<void(Args...)>;

    Subscription add(Callback callback) {
        auto entry = std::make_shared<Entry>();
        entry->callback = std::move(callback);
        return entries_.add(std::move(entry));
    }

    void notify(const Args&... args) const {
        const auto snapshot = entries_.snapshot();  // listeners may change the list meanwhile
        for (const auto& entry : snapshot)
            if (entry->active) static_cast<const Entry&>(*entry).callback(args...);
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry final : detail::ListenerEntries::Entry {
        Callback callback;
    };
    detail::ListenerEntries entries_;
};

}  // namespace torvelina

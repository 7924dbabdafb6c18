/*
 * Removing a listener also marks its entry inactive, because a running notification walks a
 * snapshot that still holds it.
 */
#include "platform/state/listener_list.h"

#include <algorithm>

namespace torvelina::detail {

ListenerEntries::~ListenerEntries() {
    for (const auto& entry : impl_->entries) entry->active = false;
}

Subscription ListenerEntries::add(std::shared_ptr<Entry> entry) {
    impl_->entries.push_back(entry);
    // Weak pointers let a subscription outlive the list; cancelling it then does nothing.
    return Subscription([impl = std::weak_ptr<Impl>(impl_), weakEntry = std::weak_ptr<Entry>(entry)] {
        const auto list = impl.lock();
        const auto cancelled = weakEntry.lock();
        if (!list || !cancelled) return;
        cancelled->active = false;
        std::erase(list->entries, cancelled);
    });
}

}  // namespace torvelina::detail

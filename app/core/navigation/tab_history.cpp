/*
 * Pairs the shared page index with a bounded list of earlier indexes. Each change writes the list
 * first and the index second, so code reacting to the new index finds the history already updated.
 */
#include "app/core/navigation/tab_history.h"

namespace torvelina {

TabHistory::TabHistory(ProviderContainer& container)
    : Notifier<std::vector<int>>({}), container_(container) {}

int TabHistory::current() const { return container_.read(navigationIndexProvider); }

void TabHistory::select(int index) { container_.notifier(navigationIndexProvider).set(index); }

void TabHistory::goTo(int index) {
    const int now = current();
    if (index == now) return;
    std::vector<int> next = state();
    next.push_back(now);
    // Drops the oldest: with 11 entries, the first goes and 10 stay.
    if (next.size() > std::size_t(kMaxEntries)) next.erase(next.begin(), next.end() - kMaxEntries);
    setState(std::move(next));
    select(index);
}

void TabHistory::jumpTo(int index) {
    setState(index == 0 ? std::vector<int>{} : std::vector<int>{0});
    select(index);
}

bool TabHistory::back() {
    if (state().empty()) return false;
    std::vector<int> next = state();
    const int previous = next.back();
    next.pop_back();
    setState(std::move(next));
    // Uses select, not goTo, so that stepping back is not itself remembered.
    select(previous);
    return true;
}

const NotifierProvider<TabHistory> tabHistoryProvider{
    "tabHistoryProvider", [](Ref& ref) { return std::make_shared<TabHistory>(ref.container()); }};

}  // namespace torvelina

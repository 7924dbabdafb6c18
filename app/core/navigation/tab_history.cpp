#include "app/core/navigation/tab_history.h"

namespace torvelina {

TabHistory::TabHistory(NavigationIndex& index, QObject* parent) : QObject(parent), index_(index) {}

void TabHistory::setHistory(std::vector<int> history) {
    if (history == history_) return;
    history_ = std::move(history);
    emit stateChanged(history_);
}

void TabHistory::goTo(int index) {
    const int current = index_.state();
    if (index == current) return;
    std::vector<int> next = history_;
    next.push_back(current);
    if (next.size() > std::size_t(kMaxEntries)) next.erase(next.begin(), next.end() - kMaxEntries);
    setHistory(std::move(next));
    index_.set(index);
}

void TabHistory::jumpTo(int index) {
    setHistory(index == 0 ? std::vector<int>{} : std::vector<int>{0});
    index_.set(index);
}

bool TabHistory::back() {
    if (history_.empty()) return false;
    std::vector<int> next = history_;
    const int previous = next.back();
    next.pop_back();
    setHistory(std::move(next));
    index_.set(previous);
    return true;
}

}  // namespace torvelina

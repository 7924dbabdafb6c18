#include "app/core/navigation/tab_history.h"

namespace torvelina {

TabHistory::TabHistory(NavigationIndex& index, QObject* parent) : QObject(parent), index_(index) {}

void TabHistory::setHistory(QList<int> history) {
    if (history == history_) return;
    history_ = std::move(history);
    emit stateChanged(history_);
}

void TabHistory::goTo(int index) {
    const int current = index_.state();
    if (index == current) return;
    QList<int> next = history_;
    next.append(current);
    if (next.size() > kMaxEntries) next = next.mid(next.size() - kMaxEntries);
    setHistory(std::move(next));
    index_.set(index);
}

void TabHistory::jumpTo(int index) {
    setHistory(index == 0 ? QList<int>{} : QList<int>{0});
    index_.set(index);
}

bool TabHistory::back() {
    if (history_.isEmpty()) return false;
    QList<int> next = history_;
    const int previous = next.takeLast();
    setHistory(std::move(next));
    index_.set(previous);
    return true;
}

}  // namespace torvelina

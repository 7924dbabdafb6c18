#pragma once
// New queue orders for turning shuffle on or off while a queue plays. Both keep the played part
// (everything up to and including the current item) where it is; entry k of the result names
// the present index of the item that goes to position k.

#include <QList>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace torvelina::playback {

// `randomBelow(n)` gives a uniform integer in 0..n-1.
QList<int> buildStableFutureShuffleOrder(int currentIndex, int itemCount,
                                         const std::function<int(int)>& randomBelow);

template <class Item, class KeyOf>
QList<int> buildStableFutureRestoreOrder(const QList<Item>& queue, int currentIndex, KeyOf keyOf,
                                         const QList<Item>& restoreOrder) {
    QList<int> order;
    const int n = int(queue.size());
    if (n == 0) return order;
    const int prefix = std::clamp(currentIndex, 0, n - 1) + 1;
    std::vector<bool> used(std::size_t(n), false);
    for (int i = 0; i < prefix; ++i) {
        order.push_back(i);
        used[std::size_t(i)] = true;
    }
    for (const Item& item : restoreOrder) {
        const auto key = keyOf(item);
        for (int j = prefix; j < n; ++j) {
            if (!used[std::size_t(j)] && keyOf(queue[j]) == key) {
                order.push_back(j);
                used[std::size_t(j)] = true;
                break;
            }
        }
    }
    for (int j = prefix; j < n; ++j) {
        if (!used[std::size_t(j)]) order.push_back(j);
    }
    return order;
}

// A new queue in random order that starts with the item at `chosenIndex` (clamped): what turning
// a fresh queue over to shuffle plays.
template <class Item, class Random>
QList<Item> shuffledStartingWith(const QList<Item>& items, int chosenIndex, Random& random) {
    QList<Item> rest = items;
    const Item first = rest.takeAt(std::clamp(chosenIndex, 0, int(items.size()) - 1));
    std::shuffle(rest.begin(), rest.end(), random);
    rest.prepend(first);
    return rest;
}

// A position of a queue of `length` other than `currentIndex`, each as likely: the toss shuffle's
// next pick. None below two items.
std::optional<int> randomOtherIndex(int length, int currentIndex, const std::function<int(int)>& randomBelow);

}  // namespace torvelina::playback

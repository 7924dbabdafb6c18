/*
 * Computes index orders and picks from the caller's random source, without touching the queue
 * itself.
 */
#include "app/features/playback/domain/utils/shuffle_orders.h"

namespace torvelina::playback {

QList<int> buildStableFutureShuffleOrder(int currentIndex, int itemCount,
                                         const std::function<int(int)>& randomBelow) {
    QList<int> order;
    if (itemCount < 1) return order;
    const int c = std::clamp(currentIndex, 0, itemCount - 1);
    order.reserve(itemCount);
    for (int i = 0; i <= c; ++i) order.push_back(i);
    QList<int> rest;
    for (int i = c + 1; i < itemCount; ++i) rest.push_back(i);
    // Fisher-Yates from the back: each round fixes slot n - 1 with one of the first n entries, so
    // p has to stay below n.
    for (qsizetype n = rest.size(); n >= 2; --n) {
        const int p = randomBelow(int(n));
        std::swap(rest[n - 1], rest[p]);
    }
    order.append(rest);
    return order;
}

std::optional<int> randomOtherIndex(int length, int currentIndex,
                                    const std::function<int(int)>& randomBelow) {
    if (length < 2) return std::nullopt;
    const int r = randomBelow(length - 1);
    // Skipping over the current index keeps the odds even: with length 5 and current 2, r of 0, 1,
    // 2, 3 becomes 0, 1, 3, 4.
    return r >= currentIndex ? r + 1 : r;
}

}  // namespace torvelina::playback

#include "app/features/playback/domain/utils/shuffle_orders.h"
#include "app/features/playback/domain/entities/track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace torvelina::playback {
namespace {

std::function<int(int)> seeded(unsigned seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(*engine); };
}

TEST(ShuffleOrder, KeepsThePlayedPrefixAndPermutesTheRest) {
    EXPECT_TRUE(buildStableFutureShuffleOrder(0, 0, seeded(1)).isEmpty());
    EXPECT_EQ(buildStableFutureShuffleOrder(0, 1, seeded(1)), QList<int>{0});
    for (unsigned seed = 0; seed < 20; ++seed) {
        const QList<int> order = buildStableFutureShuffleOrder(4, 10, seeded(seed));
        ASSERT_EQ(order.size(), 10);
        EXPECT_EQ(order.mid(0, 5), (QList<int>{0, 1, 2, 3, 4}));
        QList<int> rest = order.mid(5);
        std::sort(rest.begin(), rest.end());
        EXPECT_EQ(rest, (QList<int>{5, 6, 7, 8, 9}));
    }
    EXPECT_EQ(buildStableFutureShuffleOrder(12, 10, seeded(3)), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(buildStableFutureShuffleOrder(-3, 4, seeded(3)).first(), 0);
}

TEST(ShuffleOrder, SwapsAsTheFisherYatesStepsDictate) {
    // Always picking 0 swaps the last entry with the first each step: [1,2,3] -> [3,2,1] -> [2,3,1].
    EXPECT_EQ(buildStableFutureShuffleOrder(0, 4, [](int) { return 0; }), (QList<int>{0, 2, 3, 1}));
}

TEST(RestoreOrder, PutsTheRestBackInTheRememberedOrder) {
    auto id = [](const QString& s) { return s; };
    EXPECT_TRUE(buildStableFutureRestoreOrder<QString>({}, 0, id, {"a"}).isEmpty());
    EXPECT_EQ(buildStableFutureRestoreOrder<QString>({"a"}, 0, id, {"a"}), QList<int>{0});
    // Present queue (shuffled) c, a, d, b with current index 0; original order a, b, c, d.
    EXPECT_EQ(buildStableFutureRestoreOrder<QString>({"c", "a", "d", "b"}, 0, id, {"a", "b", "c", "d"}),
              (QList<int>{0, 1, 3, 2}));
    // Duplicates each find a place; an item the restore order lacks comes last.
    EXPECT_EQ(
        buildStableFutureRestoreOrder<QString>({"x", "b", "new", "a", "b"}, 0, id, {"x", "a", "b", "b"}),
        (QList<int>{0, 3, 1, 4, 2}));
    // Tracks are matched by id.
    Track t1, t2;
    t1.id = "1";
    t2.id = "2";
    EXPECT_EQ(buildStableFutureRestoreOrder<Track>({t1, t2, t1}, 0, [](const Track& t) { return t.id; },
                                                   {t1, t1, t2}),
              (QList<int>{0, 2, 1}));
}

}  // namespace
}  // namespace torvelina::playback

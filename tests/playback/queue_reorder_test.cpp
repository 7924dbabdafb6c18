/*
 * Checks the queue reorder helpers on plain lists, with no engine: the validity check, the moves
 * that bring children into a new order, the matching reorder of items, and the index clamp.
 */
#include "app/features/player/data/datasources/queue_reorder.h"

#include <gtest/gtest.h>

namespace {

using namespace torvelina::player;

TEST(QueueReorderTest, ChecksTheLoadedCountThenThePermutation) {
    EXPECT_TRUE(checkQueueReorder(true, 3, {2, 0, 1}).ok());
    const auto duplicate = checkQueueReorder(true, 3, {0, 0, 1});
    ASSERT_FALSE(duplicate.ok());
    EXPECT_NE(duplicate.errorMessage().find(kReorderPermutationText), std::string::npos);
    EXPECT_NE(duplicate.errorMessage().find("originalIndicesInNewOrder"), std::string::npos);
    EXPECT_NE(duplicate.errorMessage().find("[0, 0, 1]"), std::string::npos);
    // Three indices for four loaded items give the same text as a queue that is not loaded.
    EXPECT_EQ(checkQueueReorder(true, 4, {2, 0, 1}).errorMessage(), kReorderMismatchText);
    EXPECT_EQ(checkQueueReorder(false, 3, {2, 0, 1}).errorMessage(), kReorderMismatchText);
}

TEST(QueueReorderTest, MovesPutTheChildrenIntoTheNewOrder) {
    for (const QList<int>& order : {QList<int>{2, 0, 1}, QList<int>{0, 1, 2}, QList<int>{3, 1, 0, 2}, QList<int>{}}) {
        QList<int> children;
        for (int i = 0; i < order.size(); ++i) children.push_back(i);
        // The moves are applied in sequence, so a position refers to the list as the earlier moves
        // left it.
        for (const auto& [from, to] : queueReorderMoves(order)) children.move(from, to);
        EXPECT_EQ(children, order);
    }
    // Moving 2 to 0 turns 0,1,2 into 2,0,1 at once, so no further move is expected.
    EXPECT_EQ(queueReorderMoves({2, 0, 1}), (QList<std::pair<int, int>>{{2, 0}}));

    QList<PlaylistAudioItem> items(3);
    for (int i = 0; i < 3; ++i) items[i].id = QString::number(i);
    const auto reordered = reorderedItems(items, {2, 0, 1});
    EXPECT_EQ(reordered[0].id, "2");
    EXPECT_EQ(reordered[2].id, "1");
}

TEST(QueueReorderTest, EngineIndexClampsToTheLoadedChildren) {
    EXPECT_EQ(engineIndexFor(5, 0), 0);
    EXPECT_EQ(engineIndexFor(5, 3), 2);
    EXPECT_EQ(engineIndexFor(-1, 3), 0);
    EXPECT_EQ(engineIndexFor(1, 3), 1);
}

}  // namespace

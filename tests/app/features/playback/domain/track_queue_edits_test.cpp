// The player's edits of its queue of tracks.

#include "app/features/playback/domain/utils/track_queue_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace torvelina::playback {
namespace {

Track withId(const QString& id) {
    Track track;
    track.id = id;
    return track;
}

// Keeps the order and any repeated ids, so a queue can be written as a list of letters and read
// back with idsOf.
QList<Track> queueOf(const QStringList& ids) {
    QList<Track> queue;
    for (const QString& id : ids) queue.push_back(withId(id));
    return queue;
}

QStringList idsOf(const QList<Track>& queue) {
    QStringList ids;
    for (const Track& track : queue) ids.push_back(track.id);
    return ids;
}

// Both conditions are needed: exactly one track, and that one a station. An empty queue must
// answer false rather than read its first track.
TEST(QueueOpening, OnlyAQueueOfOneStationOpensAsAStation) {
    EXPECT_TRUE(opensAsStation(queueOf({"radio_1"})));
    EXPECT_FALSE(opensAsStation(queueOf({"radio_1", "radio_2"})));
    EXPECT_FALSE(opensAsStation(queueOf({"a"})));
    EXPECT_FALSE(opensAsStation({}));
}

TEST(QueueInsertion, PlayNextLandsAfterTheCurrentTrackInTheUnshuffledOrder) {
    const QList<Track> order = queueOf({"a", "b", "c"});
    EXPECT_EQ(idsOf(withTrackAfter(order, QString("b"), withId("n"))), QStringList({"a", "b", "n", "c"}));
    EXPECT_EQ(idsOf(withTrackAfter(order, QString("c"), withId("n"))), QStringList({"a", "b", "c", "n"}));
    // If the current track is not in the order, or there is none, the new track goes to the front,
    // so it is still inserted and not lost.
    EXPECT_EQ(idsOf(withTrackAfter(order, QString("gone"), withId("n"))), QStringList({"n", "a", "b", "c"}));
    EXPECT_EQ(idsOf(withTrackAfter(order, std::nullopt, withId("n"))), QStringList({"n", "a", "b", "c"}));
    // An index past the end, 9 in a queue of three, appends.
    EXPECT_EQ(idsOf(withTrackAt(order, 9, withId("n"))), QStringList({"a", "b", "c", "n"}));
}

TEST(QueueRemoval, TheCurrentTrackStaysCurrentOrItsSuccessorTakesOver) {
    const QList<Track> queue = queueOf({"a", "b", "c", "d"});
    struct Case {
        QString removed;
        int current;
        QStringList remaining;
        bool removedCurrent;
        int currentAfter;
    };
    // Removing "a" before the current index 2 moves "c" to 1, and removing "d" behind it changes
    // nothing. Removing the current "c" leaves 2, where "d" now stands. With "d" current and last
    // there is no successor, so the index falls back to 2, the new end.
    for (const Case& c : {Case{"a", 2, {"b", "c", "d"}, false, 1}, Case{"d", 2, {"a", "b", "c"}, false, 2},
                          Case{"c", 2, {"a", "b", "d"}, true, 2}, Case{"d", 3, {"a", "b", "c"}, true, 2}}) {
        const auto removal = removeTrack(queue, c.removed, c.current, queue[c.current].id);
        // An id that is not in the queue gives an empty result, so this has to stop the test
        // before the result is dereferenced.
        ASSERT_TRUE(removal) << c.removed.toStdString();
        EXPECT_EQ(idsOf(removal->queue), c.remaining) << c.removed.toStdString();
        EXPECT_EQ(removal->removedCurrent, c.removedCurrent) << c.removed.toStdString();
        EXPECT_EQ(removal->currentIndex, c.currentAfter) << c.removed.toStdString();
    }
    EXPECT_FALSE(removeTrack(queue, "x", 0, QString("a")));
    // Removing the only track is a success with an empty queue, not an empty result; callers must
    // tell the two apart.
    const auto last = removeTrack(queueOf({"a"}), "a", 0, QString("a"));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->queue.isEmpty());
    EXPECT_TRUE(last->removedCurrent);
}

TEST(ShuffleReorder, OnKeepsThePlayedPartAndOffPutsTheRestBackInOrder) {
    const QList<Track> unshuffled = queueOf({"a", "b", "c", "d", "e", "f"});
    std::mt19937 random(5);
    const auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

    // Switching on keeps the tracks up to and including the current index, here "a" and "b", and
    // shuffles those behind it. The restore order is not needed in this direction and stays empty.
    const ShuffleReorder on = reorderForShuffle(unshuffled, 1, ShuffleSwitch::on, {}, below);
    EXPECT_EQ(on.currentIndex, 1);
    EXPECT_EQ(idsOf(on.queue).mid(0, 2), QStringList({"a", "b"}));
    QStringList rest = idsOf(on.queue).mid(2);
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, QStringList({"c", "d", "e", "f"}));
    // order[k] is the old index of the track now at k. Anything else that follows the queue can be
    // rearranged by the same list, so the direction of the mapping must not be turned round.
    for (int k = 0; k < on.order.size(); ++k) EXPECT_EQ(on.queue[k].id, unshuffled[on.order[k]].id);

    // Index 2 keeps d, a, f as played. The remaining c, b, e return to their unshuffled order b,
    // c, e, without the played tracks going back to their old places.
    const QList<Track> shuffled = queueOf({"d", "a", "f", "c", "b", "e"});
    const ShuffleReorder off = reorderForShuffle(shuffled, 2, ShuffleSwitch::off, unshuffled, below);
    EXPECT_EQ(idsOf(off.queue), QStringList({"d", "a", "f", "b", "c", "e"}));
    EXPECT_EQ(off.currentIndex, 2);
    EXPECT_TRUE(off.changesOrder());

    // Index 9 is limited to 5, the last track, so nothing lies behind it to reorder and the order
    // is reported as unchanged.
    const ShuffleReorder unchanged = reorderForShuffle(unshuffled, 9, ShuffleSwitch::off, unshuffled, below);
    EXPECT_EQ(unchanged.currentIndex, 5);
    EXPECT_FALSE(unchanged.changesOrder());
}

TEST(ArtworkUpdate, OnlyTracksGivenOtherArtworkChange) {
    QList<Track> tracks = queueOf({"a", "b", "c"});
    tracks[1].albumArtPath = QString("/art/b.jpg");
    // Covers the three answers: none for "a", the same path as before for "b" and a new one for
    // "c".
    const ArtworkOf artworkOf = [](const QString& id) -> std::optional<QString> {
        if (id == "b") return QString("/art/b.jpg");
        if (id == "c") return QString("/art/c.jpg");
        return std::nullopt;
    };
    const ArtworkUpdate update = withArtwork(tracks, artworkOf);
    // The flag comes from "c" alone, since "b" already had its path and no answer for "a" leaves
    // it without artwork.
    EXPECT_TRUE(update.changed);
    EXPECT_EQ(update.tracks[0].albumArtPath, std::nullopt);
    EXPECT_EQ(update.tracks[1].albumArtPath, QString("/art/b.jpg"));
    EXPECT_EQ(update.tracks[2].albumArtPath, QString("/art/c.jpg"));
    // A second pass with the same artwork must report no change, so callers can skip an update
    // that would alter nothing.
    EXPECT_FALSE(withArtwork(update.tracks, artworkOf).changed);
}

}  // namespace
}  // namespace torvelina::playback

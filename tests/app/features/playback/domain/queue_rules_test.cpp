// The player's pure queue rules: reorder moves, removal, the toss pick, the shuffled start, the
// station departure and which source the native engine plays.

#include "app/features/playback/domain/utils/native_source_choice.h"
#include "app/features/playback/domain/utils/queue_edits.h"
#include "app/features/playback/domain/utils/radio_departure.h"
#include "app/features/playback/domain/utils/shuffle_orders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace torvelina::playback {
namespace {

using namespace std::chrono_literals;

TEST(QueueMoves, ReplayingTheMovesGivesEveryOrderOfFourItems) {
    // next_permutation covers all 24 orders only when it starts from the sorted one; it returns
    // false once it wraps round.
    QList<int> order{0, 1, 2, 3};
    do {
        QList<int> queue{0, 1, 2, 3};
        // The moves apply one after another, so each index refers to the queue as the earlier
        // moves left it, not to the original order.
        for (const QueueMove& move : queueMovesFor(order)) queue.move(move.from, move.to);
        EXPECT_EQ(queue, order);
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_TRUE(queueMovesFor({0, 1, 2}).isEmpty());
    // An order that one move can reach must give just that move: taking 0, 1, 2 and moving index 2
    // to 0 gives 2, 0, 1. An order already in place gives none.
    EXPECT_EQ(queueMovesFor({2, 0, 1}), (QList<QueueMove>{{2, 0}}));
}

// Each index from 0 up to the length must appear once: {0, 0, 1} repeats one, and {1, 2, 3} lacks
// 0 and runs past the end. The empty list passes.
TEST(QueueMoves, OnlyACompletePermutationIsAnOrder) {
    EXPECT_TRUE(isCompletePermutation({2, 0, 1}));
    EXPECT_TRUE(isCompletePermutation({}));
    EXPECT_FALSE(isCompletePermutation({0, 0, 1}));
    EXPECT_FALSE(isCompletePermutation({1, 2, 3}));
}

TEST(QueueRemoval, TheCurrentIndexFollowsItsItemOrTheEnd) {
    struct Case {
        int current, removed;
        bool removedCurrent;
        int remaining, expected;
    };
    // Removing index 1 before the current 3 shifts it to 2; removing 3 after the current 1 changes
    // nothing. When the current item goes, its index now holds the successor, so 2 stays 2. If it
    // was the last, as with 4 and four items remaining, the index drops to 3.
    for (const Case& c : {Case{3, 1, false, 4, 2}, Case{1, 3, false, 4, 1}, Case{2, 2, true, 3, 2},
                          Case{4, 4, true, 4, 3}, Case{0, 0, true, 1, 0}}) {
        EXPECT_EQ(currentIndexAfterRemoval(c.current, c.removed, c.removedCurrent, c.remaining), c.expected)
            << c.current << " " << c.removed;
    }
    EXPECT_EQ(clampedQueueIndex(7, 3), 2);
    EXPECT_EQ(clampedQueueIndex(-1, 3), 0);
    // An empty queue has no valid index, and 0 is the answer then, so callers still have to check
    // the length.
    EXPECT_EQ(clampedQueueIndex(5, 0), 0);
}

TEST(TossPick, EveryOtherPositionAndNeverTheCurrentOne) {
    std::mt19937 random(7);
    const auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::set<int> seen;
    // 200 draws are ample to meet each of the three allowed positions, and the fixed seed makes
    // the run repeatable. The result can be dereferenced here because a queue of four has other
    // positions.
    for (int i = 0; i < 200; ++i) seen.insert(*randomOtherIndex(4, 2, below));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 3}));
    EXPECT_EQ(randomOtherIndex(2, 0, below), 1);
    // With a single item there is no other position, so the answer is empty rather than 0.
    EXPECT_FALSE(randomOtherIndex(1, 0, below));
}

TEST(ShuffledQueue, StartsWithTheChosenItemAndKeepsEveryItem) {
    std::mt19937 random(3);
    const QList<int> items{10, 11, 12, 13, 14};
    QList<int> shuffled = shuffledStartingWith(items, 3, random);
    EXPECT_EQ(shuffled.front(), 13);
    // Sorting removes the random order, so the comparison shows that no item was lost or doubled
    // without depending on the generator.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, items);
    // A start index past the end is limited to the last item, 14.
    EXPECT_EQ(shuffledStartingWith(items, 99, random).front(), 14);
}

Track trackWithId(const QString& id) {
    Track track;
    track.id = id;
    return track;
}

TEST(RadioDeparture, ALocalTrackLeftForAStationContinuesWhereItWasLeft) {
    const Track song = trackWithId("song");
    const Track station = trackWithId("radio_1");
    // The arguments are the remembered departure, the track to start, the track being left and the
    // position it is left at. Going to the station stores the song with its 42s, while the station
    // itself starts at 0.
    RadioDepartureStep step = stepRadioDeparture({}, station, song, 42s);
    EXPECT_EQ(step.departure, (RadioDeparture{QString("song"), 42s}));
    EXPECT_EQ(step.startPosition, 0us);

    step = stepRadioDeparture(step.departure, song, station, 0s);
    // Coming back to the song uses up the remembered position: it starts at 42s and the departure
    // is empty, so a second start would not jump again.
    EXPECT_EQ(step.startPosition, 42s);
    EXPECT_EQ(step.departure, RadioDeparture{});
}

TEST(RadioDeparture, UnderFiveSecondsIsForgottenAndOtherChoicesChangeNothing) {
    const RadioDeparture kept{QString("song"), 42s};
    // Leaving another local track after 4s clears the older departure too, instead of keeping the
    // 42s of "song".
    EXPECT_EQ(stepRadioDeparture(kept, trackWithId("radio_1"), trackWithId("other"), 4s).departure,
              RadioDeparture{});
    const RadioDepartureStep otherSong =
        stepRadioDeparture(kept, trackWithId("other"), trackWithId("radio_1"), 0s);
    EXPECT_EQ(otherSong.departure, kept);
    EXPECT_EQ(otherSong.startPosition, 0us);
    // Going from station to station keeps the departure, since the 60s belong to a station and not
    // to a local track.
    EXPECT_EQ(stepRadioDeparture(kept, trackWithId("radio_2"), trackWithId("radio_1"), 60s).departure, kept);
}

TEST(NativeSourceChoice, FilesFirstThenTheStation) {
    // Stands in for the file system, so one path exists and the result does not depend on the
    // disk.
    const auto exists = [](const QString& path) { return path == "/music/a.flac"; };
    PlaylistAudioItem local;
    local.id = "/music/a.flac";
    PlaylistAudioItem missing;
    missing.id = "/music/gone.flac";
    PlaylistAudioItem clipped = local;
    clipped.clipStart = 1000ms;
    PlaylistAudioItem remote;
    remote.id = "https://example.org/a.flac";
    PlaylistAudioItem remoteWithSpares = remote;
    remoteWithSpares.alternateStreamUrls = {"https://example.org/b.flac"};
    const std::optional<QString> station = QString("http://radio.example.org/live");

    // A local file that exists wins even though a station is offered as well.
    EXPECT_EQ(nativeSourceFor(&local, station, exists),
              (NativeSource{NativeSource::Kind::file, "/music/a.flac"}));
    EXPECT_EQ(nativeSourceFor(&remote, std::nullopt, exists),
              (NativeSource{NativeSource::Kind::file, "https://example.org/a.flac"}));
    // The file exists, but its clip start rules it out as a plain file, so the choice passes to
    // the station.
    EXPECT_EQ(nativeSourceFor(&clipped, station, exists),
              (NativeSource{NativeSource::Kind::station, *station}));
    // No source is the answer for a file that does not exist, for a remote address with alternates
    // and for a station address that is not http, when nothing else is offered.
    EXPECT_FALSE(nativeSourceFor(&missing, std::nullopt, exists));
    EXPECT_FALSE(nativeSourceFor(&remoteWithSpares, std::nullopt, exists));
    EXPECT_FALSE(nativeSourceFor(nullptr, QString("ftp://radio.example.org/live"), exists));
}

}  // namespace
}  // namespace torvelina::playback

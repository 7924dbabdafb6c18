/*
 * Feeds player reports to a PlayHistoryNotifier and checks both the history it holds and the JSON
 * it saves. The tests build it over one preferences file in a temporary folder, with a clock they
 * move by setting now_. Saved results are read by loading that file anew, so they show what
 * reached the disk and not just what the shared store holds in memory.
 */
#include "app/features/library/presentation/providers/play_history_notifier.h"

#include "app/core/storage/preference_keys.h"
#include "tests/library/support/qt_printers.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace torvelina::library {
namespace {

playback::Track historyTrack(const QString& id) {
    playback::Track t;
    t.id = id;
    t.title = "Title " + id;
    t.artist = "Artist";
    t.filePath = "/music/" + id;
    return t;
}

class PlayHistoryNotifierTest : public ::testing::Test {
protected:
    std::shared_ptr<PreferencesStore> reload() const {
        return PreferencesStore::load(dir_.filePath("prefs.json"));
    }
    // The clock lambda reads now_ at each call, so a test can change the time under a notifier
    // that already exists.
    std::unique_ptr<PlayHistoryNotifier> make() {
        return std::make_unique<PlayHistoryNotifier>(preferences_, [this] { return now_; });
    }
    void play(PlayHistoryNotifier& n, const QString& id, bool playing = true) {
        n.playerChanged(id, playing, historyTrack(id));
    }
    static QStringList ids(const QList<HistoryEntry>& h) {
        QStringList out;
        for (const HistoryEntry& e : h) out.append(e.id);
        return out;
    }

    // Must stay above preferences_: members are initialised in order, and reload() needs the
    // folder's path.
    QTemporaryDir dir_;
    std::shared_ptr<PreferencesStore> preferences_ = reload();
    std::int64_t now_ = 1000;
};

TEST_F(PlayHistoryNotifierTest, RecordsEachTrackThatStartsAndSavesTheWholeList) {
    auto n = make();
    play(*n, "A");
    now_ = 2000;
    play(*n, "B");
    now_ = 3000;
    play(*n, "A");
    // A, B, A leaves two entries: the second play moves A to the front and replaces its time 1000
    // with 3000.
    EXPECT_EQ(ids(n->state()), (QStringList{"A", "B"}));
    EXPECT_EQ(n->state()[0], (HistoryEntry{"A", "Title A", "Artist", "/music/A", 3000}));
    EXPECT_EQ(historyFromJson(reload()->getString(prefs::playHistoryV1.key())), n->state());
}

TEST_F(PlayHistoryNotifierTest, IgnoresStationsPausesTheSameTrackAndAMismatchedCurrentTrack) {
    auto n = make();
    n->playerChanged(std::nullopt, true, std::nullopt);
    play(*n, "radio_7");
    play(*n, "A", false);
    n->playerChanged(QStringLiteral("A"), true, historyTrack("other"));
    n->playerChanged(QStringLiteral("A"), true, std::nullopt);
    EXPECT_TRUE(n->state().isEmpty());

    // A is recorded here, so the paused and mismatched reports above did not mark it as the last
    // track.
    play(*n, "A");
    now_ = 5000;
    play(*n, "A", false);
    play(*n, "A");  // resumed: the same track adds nothing
    ASSERT_EQ(n->state().size(), 1);
    EXPECT_EQ(n->state()[0].at, 1000);
    EXPECT_FALSE(reload()->getString(prefs::playHistoryV1.key())->contains("radio_"));
}

TEST_F(PlayHistoryNotifierTest, ANewRunRecordsItsFirstTrackAgainWithANewTime) {
    play(*make(), "A");
    auto next = make();
    EXPECT_EQ(ids(next->state()), QStringList{"A"});
    // Within one notifier a repeated A keeps its old time; a new one has no last track, so 1000
    // becomes 9000.
    now_ = 9000;
    play(*next, "A");
    EXPECT_EQ(next->state()[0].at, 9000);
}

TEST_F(PlayHistoryNotifierTest, ClearEmptiesAndSavesAndForgetsTheLastTrack) {
    auto n = make();
    play(*n, "A");
    n->clear();
    EXPECT_TRUE(n->state().isEmpty());
    EXPECT_EQ(reload()->getString(prefs::playHistoryV1.key()), "[]");
    // If clear() kept the last track, this would pass for the same track going on and the list
    // would stay empty.
    play(*n, "A");
    EXPECT_EQ(ids(n->state()), QStringList{"A"});
}

TEST_F(PlayHistoryNotifierTest, AnUnreadableStoredHistoryStartsEmptyAndIsOverwritten) {
    // The title is a number where text is expected; the one bad entry makes the history start
    // empty.
    ASSERT_TRUE(preferences_->setString(prefs::playHistoryV1.key(), R"([{"id":"a","title":5}])"));
    auto n = make();
    EXPECT_TRUE(n->state().isEmpty());
    play(*n, "B");
    EXPECT_EQ(ids(historyFromJson(reload()->getString(prefs::playHistoryV1.key()))), QStringList{"B"});
}

}  // namespace
}  // namespace torvelina::library

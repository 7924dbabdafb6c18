/*
 * Covers the play history, a list with the newest entry first and at most 25 entries, its stored
 * JSON form, and the step from history entries to library tracks. Adding returns a new list
 * instead of changing the given one, so the tests pass each result on to the next call. Reading
 * stored text never fails outright: bad input gives fewer entries or none.
 */
#include "app/features/library/domain/play_history.h"
#include "app/features/library/domain/history_tracks.h"

#include "tests/library/support/qt_printers.h"
#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

HistoryEntry entry(const QString& id, std::int64_t at = 1) {
    return HistoryEntry{id, "T " + id, "A", "/m/" + id, at};
}

QStringList idsOf(const QList<HistoryEntry>& history) {
    QStringList ids;
    for (const HistoryEntry& e : history) ids.append(e.id);
    return ids;
}

// Builds a JSON array of entries t0, t1 and so on, with the index as their time.
QString storedEntries(int count) {
    QStringList elements;
    for (int i = 0; i < count; ++i)
        elements.append(
            QStringLiteral(R"({"id":"t%1","title":"x","artist":"y","path":"/p","at":%1})").arg(i));
    return "[" + elements.join(",") + "]";
}

// Playing A again moves it to the front instead of listing it twice, and the entry takes the time
// of the later play.
TEST(PlayHistoryTest, PlayingAThenBThenAGivesAThenBWithTheNewerTime) {
    QList<HistoryEntry> h;
    h = dobavitVIstoriyu(h, entry("A", 1));
    h = dobavitVIstoriyu(h, entry("B", 2));
    h = dobavitVIstoriyu(h, entry("A", 3));
    EXPECT_EQ(idsOf(h), (QStringList{"A", "B"}));
    EXPECT_EQ(h[0].at, 3);
}

// Of the ids 0 to 29, added one after another, 29 is newest and stands first; 25 entries reach
// back to 5, and 0 to 4 have dropped out.
TEST(PlayHistoryTest, KeepsTheNewest25) {
    QList<HistoryEntry> h;
    for (int i = 0; i < 30; ++i) h = dobavitVIstoriyu(h, entry(QString::number(i)));
    ASSERT_EQ(h.size(), 25);
    EXPECT_EQ(h.front().id, "29");
    EXPECT_EQ(h.back().id, "5");
}

// The stored list is taken as it stands, without sorting by time. The cut keeps its front, t0 to
// t24, though the entries cut off carry later times.
TEST(PlayHistoryTest, ThirtyStoredEntriesLoadAsTheirFirst25) {
    const QList<HistoryEntry> h = historyFromJson(storedEntries(30));
    ASSERT_EQ(h.size(), 25);
    EXPECT_EQ(h.front().id, "t0");
    EXPECT_EQ(h.back().id, "t24");
}

TEST(PlayHistoryTest, StoredFormRoundTripsWithItsKeysInOrder) {
    const QList<HistoryEntry> h{entry("b", 20), entry("a", 10)};
    const QString text = historyToJson(h);
    // The exact text is compared, so the order of the keys and the lack of spaces are part of the
    // stored form.
    EXPECT_EQ(text, R"([{"id":"b","title":"T b","artist":"A","path":"/m/b","at":20},)"
                    R"({"id":"a","title":"T a","artist":"A","path":"/m/a","at":10}])");
    EXPECT_EQ(historyFromJson(text), h);
}

// The ids are those expected after reading; an empty list means nothing was loaded.
struct StoredCase {
    const char* name;
    const char* text;
    QStringList ids;
};

class StoredHistoryTest : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredHistoryTest, ReadsAsExpected) {
    testing_support::keepFuzzSeed("play_history", std::string(GetParam().text));
    EXPECT_EQ(idsOf(historyFromJson(QString(GetParam().text))), GetParam().ids);
}

// Errors have two weights. An element that is no object or has a missing, empty or non-text id is
// skipped by itself. A wrong type in another member of an element with a usable id, such as a
// number as title or text as time, discards the whole history, including sound entries before it.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredHistoryTest,
    ::testing::Values(StoredCase{"empty_text", "", {}}, StoredCase{"not_json", "[{", {}},
                      StoredCase{"not_an_array", R"({"id":"a"})", {}},
                      StoredCase{"elements_without_usable_id_are_skipped",
                                 R"([{"title":"x"},{"id":""},{"id":5},"a",{"id":"ok"}])", QStringList{"ok"}},
                      StoredCase{
                          "number_title_empties_everything", R"([{"id":"a"},{"id":"b","title":5}])", {}},
                      StoredCase{"text_time_empties_everything", R"([{"id":"a","at":"now"}])", {}},
                      StoredCase{"missing_members_default", R"([{"id":"a"}])", QStringList{"a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Absent texts become empty and an absent time becomes 0. A fractional time loses its fraction, so
// 12.9 gives 12 rather than 13.
TEST(PlayHistoryTest, MissingMembersDefaultAndTimesAreTruncated) {
    const QList<HistoryEntry> h = historyFromJson(QStringLiteral(R"([{"id":"a"},{"id":"b","at":12.9}])"));
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0], (HistoryEntry{"a", "", "", "", 0}));
    EXPECT_EQ(h[1].at, 12);
}

// The result follows the history, not the library: 2 comes before 1. The id "cloud:x" matches no
// library track and leaves no gap.
TEST(HistoryTracksTest, LibraryTracksOfTheHistoryInItsOrderSkippingUnknownIds) {
    playback::Track one, two, twoAgain;
    one.id = "1";
    two.id = "2";
    twoAgain.id = "2";
    twoAgain.title = "later";
    const QList<playback::Track> tracks =
        historyTracks({entry("2"), entry("cloud:x"), entry("1")}, {one, two, twoAgain});
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[0].title, "later");  // a later track with the same id wins
    EXPECT_EQ(tracks[1].id, "1");
}

}  // namespace
}  // namespace torvelina::library

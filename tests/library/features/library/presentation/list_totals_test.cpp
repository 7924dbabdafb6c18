// The count, duration and size line of a track list.

#include "app/core/localization/localization_scope.h"
#include "app/features/library/presentation/widgets/list_totals.h"
#include "tests/library/support/english_texts.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Track;

// The id and the path are the same text, so tests of paths and tests of keys can share this
// helper.
Track track(const QString& path, qint64 seconds) {
    Track t;
    t.id = t.filePath = path;
    t.durationInSeconds = seconds;
    return t;
}

TEST(ListTotalsTextTest, CountAndDuration) {
    // Durations are cut down to whole minutes: 3661 seconds is 1 h 1 min and the odd second is
    // dropped. A total of 0 leaves the duration out, while 59 seconds still shows as 0 min.
    const std::pair<qint64, QString> cases[] = {
        {0, "1 tracks"},
        {59, "1 tracks • 0 min"},
        {60, "1 tracks • 1 min"},
        {3599, "1 tracks • 59 min"},
        {3600, "1 tracks • 1 h 0 min"},
        {3661, "1 tracks • 1 h 1 min"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(listTotalsText(torvelina::testing::englishTexts(), {track("/m/a.flac", seconds)}, std::nullopt), text) << seconds;
    }
    EXPECT_EQ(listTotalsText(torvelina::testing::englishTexts(), {}, std::nullopt), QStringLiteral("0 tracks"));
    // A size of 0 is left out just like a duration of 0, so only the count remains.
    EXPECT_EQ(listTotalsText(torvelina::testing::englishTexts(), {track("/m/a.flac", 0)}, 0), QStringLiteral("1 tracks"));
    EXPECT_TRUE(listTotalsText(torvelina::testing::englishTexts(), {track("/m/a.flac", 0)}, 2048).endsWith(listTotalsSize(2048)));
}

TEST(ListTotalsTextTest, StreamsAreNotMeasuredAndBatchesHoldSixtyFour) {
    // The two stream addresses and the empty path are dropped. The repeated file stays in twice,
    // so the list of paths is not a set.
    QList<Track> list{track("/m/a.flac", 1), track("https://radio.example/live", 1), track("radio://7", 1),
                      track("", 1), track("/m/a.flac", 1)};
    EXPECT_EQ(listTotalsPaths(list), (QStringList{"/m/a.flac", "/m/a.flac"}));
    // 130 splits into two full batches and a rest of 2. An exact 64 must not add an empty batch at
    // the end.
    EXPECT_EQ(listTotalsBatches(130), (QList<int>{64, 64, 2}));
    EXPECT_EQ(listTotalsBatches(64), QList<int>{64});
    EXPECT_TRUE(listTotalsBatches(0).isEmpty());
}

TEST(ListTotalsTextTest, TheKeyFollowsEveryIdInOrder) {
    const QList<Track> abc{track("/a", 1), track("/b", 1), track("/c", 1)};
    const QList<Track> axc{track("/a", 1), track("/x", 1), track("/c", 1)};
    const QList<Track> acb{track("/a", 1), track("/c", 1), track("/b", 1)};
    EXPECT_EQ(listTotalsKey(abc), listTotalsKey(abc));
    EXPECT_NE(listTotalsKey(abc), listTotalsKey(axc));  // a middle track replaced
    EXPECT_NE(listTotalsKey(abc), listTotalsKey(acb));
    // Both lists join to the same text "abc", so a key built by plain joining would not tell them
    // apart.
    EXPECT_NE(listTotalsKey({track("ab", 1), track("c", 1)}), listTotalsKey({track("a", 1), track("bc", 1)}));
}

TEST(ListTotalsWidgetTest, MeasuresTheFilesOnceAndAgainWhenAMiddleTrackChanges) {
    QTemporaryDir dir;
    QList<Track> list;
    for (int i = 0; i < 130; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.flac").arg(i));
        QFile f(path);
        // The file closes at the end of each pass, which flushes its 100 bytes before anything is
        // measured.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
        list << track(path, 10);
    }
    list << track(dir.filePath("missing.flac"), 10);  // counts 0
    LocalizationScope scope;
    scope.setTable(lookupAppLocalizations(u"en").value());
    auto* totals = new ListTotals(&scope);
    totals->resize(600, 20);
    // The spy is attached before setTracks() so that it cannot miss the signal.
    QSignalSpy measured(totals, &ListTotals::measured);
    totals->setTracks(list);
    ASSERT_TRUE(measured.wait(10000));
    // 130 files of 100 bytes each; they need more than one batch of 64.
    EXPECT_EQ(totals->totalBytes(), 13000);
    totals->setTracks(list);
    EXPECT_EQ(totals->measurements(), 1);
    // The length and both ends of the list stay the same, so only a key over every id notices this
    // change. The old total is dropped at once and the new one is 100 bytes smaller: 13000 - 100 =
    // 12900.
    list[60] = track(dir.filePath("missing2.flac"), 10);
    totals->setTracks(list);
    EXPECT_EQ(totals->measurements(), 2);
    EXPECT_FALSE(totals->totalBytes().has_value());
    ASSERT_TRUE(measured.wait(10000));
    EXPECT_EQ(totals->totalBytes(), 12900);
}

}  // namespace
}  // namespace torvelina::library

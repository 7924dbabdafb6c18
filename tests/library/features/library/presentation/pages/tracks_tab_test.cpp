// The tracks tab: its format chips, the names its letters come from, where "back to current"
// scrolls, and the tab offscreen with a library of its own.

#include "app/core/localization/localization_scope.h"
#include "app/features/library/presentation/pages/tracks_tab.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/shared/widgets/alphabet_index_bar.h"
#include "tests/support/drain_events.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Track;

// Without a title the file name is used, so "/m/a.flac" becomes "a.flac". The path doubles as the
// id, which lets tests compare tracks by path.
Track tabTrack(const QString& path, const QString& title = {}) {
    Track t;
    t.id = t.filePath = path;
    t.title = title.isEmpty() ? fileNameOfPath(path) : title;
    t.durationInSeconds = 60;
    return t;
}

// The tab alone in an English window of 800 x 600, shown.
struct ShownTab {
    // The tab is a child of the scope, which deletes it and, shown last, makes it visible too. It
    // gets null in place of a container, so its tracks come from what the tests pass to
    // setLibraryState.
    ShownTab() {
        scope.setTable(lookupAppLocalizations(u"en").value());
        scope.resize(800, 600);
        tab = new TracksTab(nullptr, {}, &scope);
        tab->resize(800, 600);
        scope.show();
    }
    LocalizationScope scope;
    TracksTab* tab = nullptr;
};

TEST(TracksTabRulesTest, FormatChips) {
    // The chip ignores case, puts dsf and dff under DSD, and shows m4a as AAC. A "#" in a folder
    // or file name is an ordinary character and must not cut the path short, and a name without an
    // extension gives an empty chip.
    const std::pair<QString, QString> cases[] = {
        {"/m/a.mp3", "MP3"},      {"/m/a.FLAC", "FLAC"},     {"/m/a.wav", "WAV"},
        {"/m/a.dsf", "DSD"},      {"/m/a.dff", "DSD"},       {"/m/a.m4a", "AAC"},
        {"/m/#1 Hits/a.flac", "FLAC"}, {"/m/b#2.mp3", "MP3"}, {"/m/no_extension", ""},
    };
    for (const auto& [path, chip] : cases) EXPECT_EQ(formatChipLabel(path), chip) << path.toStdString();
    const QList<Track> all{tabTrack("/m/a.dsf"), tabTrack("/m/b.flac"), tabTrack("/m/c.dff"), tabTrack("/m/#d.mp3")};
    QStringList kept;
    for (const Track& t : filterByFormat(all, QStringLiteral("DSD"))) kept << t.id;
    EXPECT_EQ(kept, (QStringList{"/m/a.dsf", "/m/c.dff"}));
    EXPECT_EQ(filterByFormat(all, QStringLiteral("MP3")).size(), 1);
    // No format at all means no filter, so the four tracks stay.
    EXPECT_EQ(filterByFormat(all, std::nullopt).size(), 4);
}

TEST(TracksTabRulesTest, NamesOfPaths) {
    const std::tuple<QString, QString, QString> cases[] = {
        {"/music/Album/01.flac", "01.flac", "Album"},
        {"song.mp3", "song.mp3", ""},
        {"Music/song.mp3", "song.mp3", "Music"},
        // A backslash is part of a POSIX name.
        {"/music/AC\\DC/01.flac", "01.flac", "AC\\DC"},
        {"/music/a\\b.flac", "a\\b.flac", "music"},
        // Drive-letter paths from imported data split at backslashes.
        {"C:\\Music\\Album\\01.flac", "01.flac", "Album"},
    };
    for (const auto& [path, file, folder] : cases) {
        EXPECT_EQ(fileNameOfPath(path), file) << path.toStdString();
        EXPECT_EQ(folderNameOfPath(path), folder) << path.toStdString();
    }
}

TEST(TracksTabRulesTest, LettersPerSortAndScrollingBack) {
    const QList<Track> rows{tabTrack("/m/x/b.flac", "Birch"), tabTrack("/m/y/a.flac", "Alpha")};
    // There is one label per row in the order of the rows, so a letter can be matched to a row by
    // index. The function does not sort.
    EXPECT_EQ(alphabetLabelsFor(SortType::title, rows), (QStringList{"Birch", "Alpha"}));
    EXPECT_EQ(alphabetLabelsFor(SortType::folder, rows), (QStringList{"x", "y"}));
    EXPECT_EQ(alphabetLabelsFor(SortType::fileName, rows), (QStringList{"b.flac", "a.flac"}));
    // These orders do not follow a name, so there are no letters: the result is nullopt and not an
    // empty list.
    for (const SortType none : {SortType::duration, SortType::year, SortType::dateAdded})
        EXPECT_FALSE(alphabetLabelsFor(none, rows).has_value());
    // Rows are 90 high and the target leaves one row above the current one: 10 * 90 - 90 = 810.
    // Row 0 would give -90 and is held at 0; row 100 would give 8910 and is held at the maximum of
    // 5000.
    EXPECT_EQ(backToCurrentOffset(0, 5000), 0);
    EXPECT_EQ(backToCurrentOffset(10, 5000), 810);
    EXPECT_EQ(backToCurrentOffset(100, 5000), 5000);
    // Row 2 covers 180 to 270. A view from 200 to 300 cuts through it, while one that starts at
    // 270 begins exactly where the row ends.
    EXPECT_TRUE(rowInView(2, 200, 100));    // partly visible
    EXPECT_FALSE(rowInView(2, 270, 100));   // wholly below the top
    EXPECT_FALSE(rowInView(5, 0, 450));     // starts right at the bottom edge
    EXPECT_TRUE(rowInView(4, 0, 450));
}

TEST(TracksTabTest, TheCountIgnoresTheFormatChipAndDsdKeepsBothFileKinds) {
    ShownTab shown;
    TracksTab* tab = shown.tab;
    QList<Track> all;
    // The number is padded to two digits, so the names run from 00.flac to 29.flac and sort alike
    // as text and as numbers.
    for (int i = 0; i < 30; ++i) all << tabTrack(QStringLiteral("/m/%1.flac").arg(i, 2, 10, QLatin1Char('0')));
    all << tabTrack("/m/x.dsf") << tabTrack("/m/y.dff");
    tab->setLibraryState(LibraryState().copyWith({.tracks = all}));
    EXPECT_EQ(tab->rows().size(), 32);
    EXPECT_EQ(tab->countLabel()->text(), QStringLiteral("32 tracks"));
    tab->chooseFormat(QStringLiteral("DSD"));
    EXPECT_EQ(tab->rows().size(), 2);
    // The label counts the library's 30 + 2 tracks and not the two rows the filter leaves.
    EXPECT_EQ(tab->countLabel()->text(), QStringLiteral("32 tracks"));
    tab->chooseFormat(QStringLiteral("WAV"));
    EXPECT_EQ(tab->rows().size(), 0);
    // Choosing the active chip again switches the filter off, so the 32 rows return.
    tab->chooseFormat(QStringLiteral("WAV"));
    EXPECT_EQ(tab->rows().size(), 32);
    EXPECT_FALSE(tab->formatFilter().has_value());
    // Rows are 90 high; the letters of the titles ("00.flac" ... give "#").
    EXPECT_EQ(tab->list()->visualRect(tab->list()->rows()->index(10)).top() + tab->list()->verticalScrollBar()->value(),
              900);
}

TEST(TracksTabTest, ALibraryGivenWhileHiddenIsShownWhenTheTabIsAndTheLatestOneCounts) {
    ShownTab shown;
    TracksTab* tab = shown.tab;
    tab->setLibraryState(LibraryState().copyWith({.tracks = QList<Track>{tabTrack("/m/a.flac")}}));
    ASSERT_EQ(tab->rows().size(), 1);

    tab->hide();
    const QList<Track> later{tabTrack("/m/c.flac", "C"), tabTrack("/m/b.flac", "B")};
    tab->setLibraryState(LibraryState().copyWith({.tracks = QList<Track>{tabTrack("/m/x.flac")}}));
    // Replaces the state given one line earlier while the tab is still hidden, so x.flac must
    // never turn up in the rows.
    tab->setLibraryState(LibraryState().copyWith({.tracks = later}));
    tab->show();
    // No events are drained after show(), so the pending library has to be taken in during that
    // call.
    ASSERT_EQ(tab->rows().size(), 2);
    // The tracks were given as C, then B; the tab sorts them by title.
    EXPECT_EQ(tab->rows()[0].title, QStringLiteral("B"));
    EXPECT_EQ(tab->rows()[1].title, QStringLiteral("C"));
    EXPECT_EQ(tab->countLabel()->text(), QStringLiteral("2 tracks"));
}

}  // namespace
}  // namespace torvelina::library

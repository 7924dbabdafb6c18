/*
 * Checks how library names, labels and whole track lists are ordered, and how a track's album
 * folder and key are found. The comparison functions are first tried on literal strings; the list
 * tests then build tracks with small helpers, sort them through sortTracksForTest and read back
 * titles or ids. For larger lists a stable sort with the plain comparisons supplies the expected
 * order. Descending is the ascending list turned round, except that songs cut from one disc file
 * can keep their own order.
 */
#include "app/features/library/domain/sort_order.h"
#include "app/features/library/domain/library_path.h"
#include "tests/library/support/qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace torvelina::library {
namespace {

using playback::Track;

// Two comparisons may return different sizes for the same order, so results are reduced to -1, 0
// or 1 before they are matched.
int signOf(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(CompareNaturalNames, ComparesDigitRunsAsNumbers) {
    // Each case gives the expected sign for the first name against the second. In "track2" and
    // "track10" the texts tie and 2 is less than 10, so the result is -1. Leading zeros add
    // nothing: "x007y" and "x7y" tie.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"track2", "track10", -1},
        {"Track01", "track1", 0},
        {"a", "ab", -1},
        {"ab", "a", 1},
        {"B", "a", 1},  // lower-cased first
        {"Disc 2", "Disc 10", -1},
        {"x007y", "x7y", 0},
        // Runs longer than 64 bits still compare by value.
        {"take 99999999999999999999", "take 100000000000000000000", -1},
        {"take 123456789012345678901234567890", "take 9", 1},
        {"v000000000000000000000001", "v2", -1},
    };
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(signOf(compareNaturalNames(a, b)), expected) << a << " vs " << b;
        // Swapping the names must flip the sign and leave a tie at 0; a sort that uses the
        // comparison relies on this.
        EXPECT_EQ(signOf(compareNaturalNames(b, a)), -expected) << b << " vs " << a;
    }
}

// Large libraries sort by keys made once per track; a key pair must order as the names do.
TEST(NaturalKeyOfName, OrdersAsCompareNaturalNames) {
    // Every name is paired with every name, itself included. The characters in "a/" and "a:" stand
    // just before 0 and just after 9 in ASCII, so a key that encodes numbers must still place them
    // correctly around "a0" and "a9".
    const char* names[] = {
        "track2",
        "track10",
        "Track01",
        "track1",
        "a",
        "ab",
        "B",
        "Disc 2",
        "Disc 10",
        "x007y",
        "x7y",
        "take 99999999999999999999",
        "take 100000000000000000000",
        "take 9",
        "v000000000000000000000001",
        "v2",
        "0",
        "00",
        "a0",
        "a/",
        "a:",
        "a9",
        "a 1",
        "a1b",
        "a1",
        "a12",
        "1a",
        "10",
        "9z",
        "",
        "\xc3\x84rger 2",
        "\xc3\xa4rger 10",
        "\xd0\x94\xd0\xb8\xd1\x81\xd0\xba 3",
        "\xd0\xb4\xd0\xb8\xd1\x81\xd0\xba 12",
    };
    for (const char* a : names) {
        for (const char* b : names) {
            const QString na = QString::fromUtf8(a);
            const QString nb = QString::fromUtf8(b);
            EXPECT_EQ(signOf(naturalKeyOfName(na).compare(naturalKeyOfName(nb))),
                      signOf(compareNaturalNames(na, nb)))
                << a << " vs " << b;
        }
    }
}

TEST(SortKeyOf, SkipsWhatComesBeforeTheFirstDigitOrCasedLetter) {
    // Only the leading part is cut: "(The) End" loses its first bracket and keeps the second. A
    // label with no digit and no cased letter, such as the Chinese one, comes back whole with its
    // trailing space.
    const std::pair<const char*, const char*> cases[] = {
        {"(The) End", "The) End"},       {"«Песня»", "Песня»"}, {"...3 Doors", "3 Doors"},
        {"…And Justice", "And Justice"}, {"你好 ", "你好 "},    {"", ""},
    };
    for (const auto& [label, key] : cases)
        EXPECT_EQ(sortKeyOf(QString::fromUtf8(label)), QString::fromUtf8(key)) << label;
}

TEST(CompareSortLabels, SortKeysThenTheLabels) {
    EXPECT_LT(compareSortLabels("...And Justice", "Bat"), 0);
    EXPECT_LT(compareSortLabels("ABC", "abc"), 0);
    EXPECT_EQ(compareSortLabels("abc", "abc"), 0);
}

TEST(CompareNatural, ChunksOfDigitsAndText) {
    EXPECT_LT(compareNatural("2 Song", "10 Song"), 0);
    EXPECT_LT(compareNatural("Song", "Song 2"), 0);
    EXPECT_EQ(compareNatural("01 Intro", "1 Intro"), 0);
    // B comes first because its code is lower (66 against 97). This is the reverse of
    // compareNaturalNames, which lower-cases first, so the two cannot stand in for each other.
    EXPECT_LT(compareNatural("B", "a"), 0) << "letter case counts";
    EXPECT_LT(compareNatural("9 x", "123456789012345678901 x"), 0);
}

Track trackAt(const QString& path, const QString& title = {}) {
    Track t;
    t.id = path;
    t.filePath = path;
    t.title = title.isEmpty() ? path : title;
    return t;
}

// trackAt gives the id and the file path the same text, so the path is set back to the bare file
// afterwards. Start 100 in "/m/disc.flac" gives the id "/m/disc.flac#cue100", while filePath stays
// "/m/disc.flac".
Track cueSong(const QString& file, std::int64_t startMs, const QString& title) {
    Track t = trackAt(file + "#cue" + QString::number(startMs), title);
    t.filePath = file;
    t.cueStartMs = startMs;
    return t;
}

QStringList sortedTitles(const QList<Track>& tracks) {
    QStringList out;
    for (const Track& t : tracks) out.append(t.title);
    return out;
}

TEST(SortTracks, YearAndDateAddedPutUndatedTracksLastAscending) {
    Track a = trackAt("/m/a.mp3", "a");
    a.year = 1999;
    Track b = trackAt("/m/b.mp3", "b");
    Track c = trackAt("/m/c.mp3", "c");
    c.year = 1970;
    // Ascending gives 1970, 1999, then the track with no year. Descending turns the whole list
    // round, so the track with no year comes first.
    EXPECT_EQ(sortedTitles(sortTracksForTest({a, b, c}, SortType::year, false)),
              (QStringList{"c", "a", "b"}));
    EXPECT_EQ(sortedTitles(sortTracksForTest({a, b, c}, SortType::year, true)), (QStringList{"b", "a", "c"}));

    // Ascending by date added means newest first: 2000 ms comes before 1000 ms, the opposite
    // direction to years.
    a.addedAt = QDateTime::fromMSecsSinceEpoch(2000);
    c.addedAt = QDateTime::fromMSecsSinceEpoch(1000);
    EXPECT_EQ(sortedTitles(sortTracksForTest({a, b, c}, SortType::dateAdded, false)),
              (QStringList{"a", "c", "b"}));
    EXPECT_EQ(sortedTitles(sortTracksForTest({a, b, c}, SortType::dateAdded, true)),
              (QStringList{"b", "c", "a"}));
}

TEST(SortTracks, TieBreaksByDiscTrackAndTitle) {
    Track a = trackAt("/m/1.mp3", "z");
    a.album = "Same";
    a.trackNumber = 2;
    Track b = trackAt("/m/2.mp3", "y");
    b.album = "same";
    b.discNumber = 2;
    b.trackNumber = 1;
    Track c = trackAt("/m/3.mp3", "x");
    c.album = "SAME";
    Track d = trackAt("/m/4.mp3", "w");
    d.album = "Same";
    d.trackNumber = 2;
    // The four spellings of the album count as one. Disc decides first, so "y" on disc 2 is last
    // despite its track number 1. The two tracks numbered 2 come before the unnumbered "x", and
    // their titles put "w" before "z".
    EXPECT_EQ(sortedTitles(sortTracksForTest({a, b, c, d}, SortType::albumTrackNumber, false)),
              (QStringList{"w", "z", "x", "y"}));
}

TEST(SortTracks, ArtistYearAlbumGroupsByTheEarliestYearOfEachAlbum) {
    Track a = trackAt("/m/1.mp3", "late album, early track");
    a.artist = "Band";
    a.album = "Second";
    a.year = 1990;
    Track b = trackAt("/m/2.mp3", "first album");
    b.artist = "band";
    b.album = "First";
    b.year = 1985;
    Track c = trackAt("/m/3.mp3", "late album, later track");
    c.artist = "Band";
    c.album = "second";
    c.year = 2001;
    c.trackNumber = 1;
    // "Second" counts as 1990, the earliest year among its tracks, and so follows "First" from
    // 1985. Inside it the numbered track of 2001 precedes the unnumbered one of 1990: a track's
    // own year does not decide there.
    EXPECT_EQ(sortedTitles(sortTracksForTest({a, c, b}, SortType::artistYearAlbum, false)),
              (QStringList{"first album", "late album, later track", "late album, early track"}));
}

TEST(SortTracks, FolderOrderIgnoresTheFoldersCaseThenComparesFileNamesAsNumbers) {
    const QList<Track> tracks{trackAt("/Music/Beta/2.mp3", "beta 2"), trackAt("/music/alpha/10.mp3", "alpha 10"),
                              trackAt("/music/beta/10.mp3", "beta 10"), trackAt("/MUSIC/ALPHA/9.mp3", "alpha 9"),
                              trackAt("/music/alpha b/1.mp3", "alpha b 1")};
    EXPECT_EQ(sortedTitles(sortTracksForTest(tracks, SortType::folder, false)),
              (QStringList{"alpha 9", "alpha 10", "alpha b 1", "beta 2", "beta 10"}));
    EXPECT_EQ(sortedTitles(sortTracksForTest(tracks, SortType::folder, true)),
              (QStringList{"beta 10", "beta 2", "alpha b 1", "alpha 10", "alpha 9"}));
}

TEST(SortTracks, FileNamesThatShareTheirFirstUnitsOrderAsTheirWholeNames) {
    // Keys are first compared by their first four units; names alike that far or shorter than
    // that must still come out as the names compare.
    const QStringList names{"abcd10.mp3", "abcd9.mp3", "abc.mp3", "abcda.mp3", "ab.mp3", "abce.mp3", "abcd.mp3",
                            "ABCD2.mp3",  "a.mp3",     "abcd.flac", "b",      "ab",     "abcd0010.mp3"};
    QList<Track> tracks;
    for (const QString& name : names) tracks.append(trackAt("/m/" + name, name));
    // compareNaturalNames supplies the expected order. "abcd10.mp3" and "abcd0010.mp3" tie because
    // leading zeros do not count, so the stable sort leaves them in input order.
    QStringList expected = names;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return compareNaturalNames(a, b) < 0; });
    EXPECT_EQ(sortedTitles(sortTracksForTest(tracks, SortType::fileName, false)), expected);
    // Ties are turned round too: descending puts "abcd0010.mp3" before "abcd10.mp3".
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(sortedTitles(sortTracksForTest(tracks, SortType::fileName, true)), expected);
}

// Enough tracks that the sort reads keys chunk by chunk: names alike for twenty units, equal
// names in different folders, numbers with and without leading zeros, letter case apart.
QList<Track> generatedTracks() {
    const QString folders[] = {"/Music/Alpha", "/music/alpha", "/Music/Beta 2", "/Music/Beta 10", "/m"};
    QList<Track> tracks;
    for (int i = 0; i < 150; ++i) {
        QString name = QStringLiteral("%1 Song title number %2.flac")
                           .arg(i % 14 + 1, 2, 10, QLatin1Char('0'))
                           .arg(i % 40);
        // These tests overlap and the last match wins: i = 59 passes the first and the third and
        // becomes "TRACK 11.MP3". Names also tie: i = 5 gives "track 05.mp3" and i = 17 gives
        // "Track 5.mp3".
        if (i % 7 == 3) name = QStringLiteral("Track %1.mp3").arg(i % 12);
        if (i % 7 == 5) name = QStringLiteral("track 0%1.mp3").arg(i % 12);
        if (i % 11 == 4) name = QStringLiteral("TRACK %1.MP3").arg(i % 12);
        const QString path = folders[i % 5] + "/" + name;
        Track t = trackAt(path, i % 9 == 2   ? QStringLiteral("...song title number %1").arg(i % 30)
                                : i % 9 == 6 ? QStringLiteral("Song Title Number %1").arg(i % 30)
                                             : QStringLiteral("Song title number %1").arg(i % 30));
        t.id = path + "#" + QString::number(i);
        t.artist = QStringLiteral("Artist %1").arg(i % 13);
        t.album =
            i % 4 == 0 ? QStringLiteral("The Album %1").arg(i % 6) : QStringLiteral("album %1").arg(i % 6);
        // Tracks with i % 6 == 0 have no date, while i = 4 is dated at the epoch itself. The
        // expected order below reads both as 0, so they mix and go by file name.
        if (i % 6 != 0) t.addedAt = QDateTime::fromMSecsSinceEpoch(std::int64_t(i % 4) * 86'400'000);
        tracks.append(t);
    }
    return tracks;
}

TEST(SortTracks, LargeListsOrderAsTheirTextsCompare) {
    const auto byLabel = [](QString Track::*label) {
        return [label](const Track& a, const Track& b) { return compareSortLabels(a.*label, b.*label); };
    };
    const auto byFileName = [](const Track& a, const Track& b) {
        return compareNaturalNames(fileNameOf(a.filePath), fileNameOf(b.filePath));
    };
    const auto addedMs = [](const Track& t) { return t.addedAt ? t.addedAt->toMSecsSinceEpoch() : 0; };
    const std::pair<SortType, std::function<int(const Track&, const Track&)>> cases[] = {
        {SortType::fileName, byFileName},
        {SortType::title, byLabel(&Track::title)},
        {SortType::artist, byLabel(&Track::artist)},
        {SortType::album, byLabel(&Track::album)},
        {SortType::folder,
         [&](const Track& a, const Track& b) {
             // Folders compare as lower-cased text, not by number: "/music/beta 10" comes before
             // "/music/beta 2". Only the file names inside a folder are ordered by number.
             if (const int c = folderOf(a.filePath).toLower().compare(folderOf(b.filePath).toLower()))
                 return c;
             return byFileName(a, b);
         }},
        {SortType::dateAdded,
         [&](const Track& a, const Track& b) {
             if (addedMs(a) != addedMs(b)) return addedMs(a) > addedMs(b) ? -1 : 1;
             return byFileName(a, b);
         }},
    };
    const QList<Track> tracks = generatedTracks();
    for (const auto& entry : cases) {
        const auto type = entry.first;
        QList<Track> expected = tracks;
        // Tied tracks stay in generated order here, so sortTracksForTest has to keep ties too; the
        // index in each id shows whether it did.
        std::stable_sort(expected.begin(), expected.end(),
                         [&entry](const Track& a, const Track& b) { return entry.second(a, b) < 0; });
        QStringList expectedIds;
        for (const Track& t : expected) expectedIds.append(t.id);
        QStringList ids;
        for (const Track& t : sortTracksForTest(tracks, type, false)) ids.append(t.id);
        EXPECT_EQ(ids, expectedIds) << sortTypeName(type).toStdString();
        std::reverse(expectedIds.begin(), expectedIds.end());
        ids.clear();
        for (const Track& t : sortTracksForTest(tracks, type, true)) ids.append(t.id);
        EXPECT_EQ(ids, expectedIds) << sortTypeName(type).toStdString() << " descending";
    }
}

TEST(SortTracks, EqualTracksKeepTheirOrder) {
    QList<Track> same;
    for (int i = 0; i < 50; ++i) same.append(trackAt(QStringLiteral("/m/%1.mp3").arg(i), "Same"));
    const QList<Track> sorted = sortTracksForTest(same, SortType::title, false);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[i].id, same[i].id);
}

TEST(SortTracks, CueDiscsStayWholeExceptByTitleAndDuration) {
    const QList<Track> tracks{trackAt("/m/b single.mp3", "b single"), cueSong("/m/disc.flac", 200, "c third"),
                              cueSong("/m/disc.flac", 0, "z first"),
                              cueSong("/m/disc.flac", 100, "a second")};
    // The disc counts as one item under its file name, and its songs follow their start times 0,
    // 100 and 200.
    EXPECT_EQ(sortedTitles(sortTracksForTest(tracks, SortType::fileName, false)),
              (QStringList{"b single", "z first", "a second", "c third"}));
    // Descending moves the disc as a block but does not reverse the songs in it.
    EXPECT_EQ(sortedTitles(sortTracksForTest(tracks, SortType::album, true)).mid(0, 3),
              (QStringList{"z first", "a second", "c third"}));
    EXPECT_EQ(sortedTitles(sortTracksForTest(tracks, SortType::title, false)),
              (QStringList{"a second", "b single", "c third", "z first"}));
}

TEST(SortTypeNames, RoundTrip) {
    for (SortType type : kAllSortTypes) EXPECT_EQ(sortTypeNamed(sortTypeName(type)), type);
    EXPECT_EQ(sortTypeName(SortType::albumTrackNumber), "albumTrackNumber");
    EXPECT_EQ(sortTypeNamed("nonsense"), std::nullopt);
}

TEST(AlbumKeyOf, DiscFoldersShareTheAlbumAbove) {
    // A disc folder is a disc word with a number, with a space, an underscore or nothing between.
    // "CD" alone and "Disc 1 of 2" do not fit, so they count as the album folder themselves.
    const std::pair<const char*, const char*> cases[] = {
        {"/Music/Night Songs/CD 2/01.flac", "Night Songs"},
        {"/Music/Night Songs/cd1/01.flac", "Night Songs"},
        {"/Music/Night Songs/Disc 2/01.flac", "Night Songs"},
        {"/Music/Night Songs/disk_03/01.flac", "Night Songs"},
        {"/Music/Night Songs/Диск 1/01.flac", "Night Songs"},
        {"/Music/CD 2/01.flac", "Music"},
        {"/Music/Live/CD/01.flac", "CD"},
        {"/Music/Live/Disc 1 of 2/01.flac", "Disc 1 of 2"},
        {"/01.flac", ""},
        {"01.flac", ""},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(albumFolderOf(QString::fromUtf8(path)), QString::fromUtf8(folder)) << path;

    Track t = trackAt("/Music/Night Songs/CD 2/01.flac");
    t.album = "Night Songs";
    // The key joins album and album folder with a NUL, so their texts cannot run together. With no
    // folder it is the album alone, without the separator.
    EXPECT_EQ(albumKeyOf(t), QStringLiteral("Night Songs") + QChar(0) + "Night Songs");
    Track bare = trackAt("01.flac");
    bare.album = "Loose";
    EXPECT_EQ(albumKeyOf(bare), "Loose");
}

TEST(CompareAlbumOrder, DiscThenNumberedTracksThenFileNames) {
    Track disc2 = trackAt("/a/01.flac", "x");
    disc2.discNumber = 2;
    disc2.trackNumber = 1;
    Track numbered = trackAt("/a/09.flac", "y");
    numbered.trackNumber = 5;
    Track unnumbered2 = trackAt("/a/2 b.flac", "z");
    Track unnumbered10 = trackAt("/a/10 a.flac", "w");
    QList<Track> tracks{disc2, unnumbered10, unnumbered2, numbered};
    std::stable_sort(tracks.begin(), tracks.end(),
                     [](const Track& a, const Track& b) { return compareAlbumOrder(a, b) < 0; });
    // The numbered "y" comes before the unnumbered ones although 09 is greater than 2. Those two
    // go by file name, 2 before 10, and disc 2 is last.
    EXPECT_EQ(sortedTitles(tracks), (QStringList{"y", "z", "w", "x"}));
}

}  // namespace
}  // namespace torvelina::library

// The rules behind the library page's frame: the sources summary, the loudness chip's texts,
// the hidden-track groups, the door behind the About page's logo and the view a tab shows.

#include "app/core/localization/l10n.h"
#include "app/features/library/domain/secret_door.h"
#include "app/features/library/presentation/pages/about_links.h"
#include "app/features/library/presentation/pages/library_section_order_sheet.h"
#include "app/features/library/presentation/utils/music_folder_picker.h"
#include "app/features/library/presentation/widgets/library_section_frame.h"
#include "app/features/library/presentation/widgets/loudness_align_chip.h"
#include "app/features/library/presentation/widgets/music_folder_bar.h"
#include "app/features/library/presentation/widgets/music_sources_sheet.h"
#include "app/l10n/lookup_app_localizations.h"
#include "tests/library/support/english_texts.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using namespace std::chrono_literals;

TEST(MusicSourceSummaryTest, NamesWhatTheLibraryIsBuiltFrom) {
    struct Case {
        QStringList folders;
        QStringList files;
        QString summary;
    };
    // Blank and null entries do not count: the second row holds one folder of spaces and one null
    // file and still reads as the standard folders, and the last has two folders but names only
    // "/a". A lone folder is shown by its path; once a file or a second folder joins it, counts
    // take its place.
    const Case cases[] = {
        {{}, {}, QStringLiteral("Standard user folders")},
        {{QStringLiteral("   ")}, {QString()}, QStringLiteral("Standard user folders")},
        {{QStringLiteral("/home/ann/Music")}, {}, QStringLiteral("/home/ann/Music")},
        {{QStringLiteral("/a")}, {QStringLiteral("/b.flac")}, QStringLiteral("1 folder • 1 file")},
        {{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}, {}, QStringLiteral("3 folders")},
        {{}, {QStringLiteral("/x.mp3"), QStringLiteral("/y.mp3")}, QStringLiteral("2 files")},
        {{QStringLiteral("/a"), QStringLiteral(" ")}, {}, QStringLiteral("/a")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(musicSourceSummary(torvelina::testing::englishTexts(), c.folders, c.files), c.summary) << c.summary.toStdString();
    }
}

TEST(LoudnessChipTest, StatusAndFillFollowTheScan) {
    L10n::sync(lookupAppLocalizations(u"en").value());  // numbers follow the table in force
    struct Case {
        LoudnessAlignmentState state;
        QString status;
        std::optional<double> fill;
    };
    const auto on = [](int scanned, int total) {
        LoudnessAlignmentState s;
        s.isEnabled = true;
        s.scanned = scanned;
        s.total = total;
        return s;
    };
    // The counts are those of the "50% · 125" row with only the switch turned off, so this case
    // shows that the switch decides before the counts do.
    LoudnessAlignmentState off = on(125, 250);
    off.isEnabled = false;
    // A fill exists only while an enabled scan is under way: 0 of 250 gives 0.0, but an empty
    // library and a finished scan give none. The percent is rounded, 2 of 3 being 67%, while the
    // fill keeps the exact fraction. 300 of 250 counts as finished and shows the total, not the
    // scanned number.
    const Case cases[] = {
        {off, QStringLiteral("off"), std::nullopt},
        {on(0, 0), QStringLiteral("empty"), std::nullopt},
        {on(0, 250), QStringLiteral("0% · 0"), 0.0},
        {on(125, 250), QStringLiteral("50% · 125"), 0.5},
        {on(1, 3), QStringLiteral("33% · 1"), 1.0 / 3},
        {on(2, 3), QStringLiteral("67% · 2"), 2.0 / 3},
        {on(250, 250), QStringLiteral("250 songs"), std::nullopt},
        {on(300, 250), QStringLiteral("250 songs"), std::nullopt},
        {on(15000, 15000), QStringLiteral("15.0K songs"), std::nullopt},
        {on(2500000, 2500000), QStringLiteral("2.5M songs"), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loudnessChipStatus(c.state, torvelina::testing::englishTexts()), c.status) << c.status.toStdString();
        const auto fill = loudnessChipFill(c.state);
        // A mismatch has to end the test here, because the comparison below dereferences both
        // optionals.
        ASSERT_EQ(fill.has_value(), c.fill.has_value()) << c.status.toStdString();
        if (fill) {
            EXPECT_DOUBLE_EQ(*fill, *c.fill);
        }
    }
}

TEST(LoudnessChipTest, CompactCounts) {
    L10n::sync(lookupAppLocalizations(u"en").value());  // numbers follow the table in force
    // The form is chosen by the count before rounding: 9999 is written out, 10000 and 99999 carry
    // one decimal, 123456 carries none, and a million turns to M. That is why 99999 becomes 100.0K
    // and 999999 becomes 1000K instead of moving up to the next form.
    const std::pair<qint64, QString> cases[] = {
        {0, "0"}, {9999, "9999"}, {10000, "10.0K"}, {12345, "12.3K"}, {99999, "100.0K"},
        {123456, "123K"}, {999999, "1000K"}, {1000000, "1.0M"}, {2500000, "2.5M"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(compactCount(count, torvelina::testing::englishTexts()), text) << count;
}

TEST(HiddenTracksTest, GroupsByTrimmedAlbumInTheOrderMet) {
    // The three spellings of "Blue" differ only in outer spaces and must fall into one group,
    // while an album of nothing but spaces makes the track a single. Blue stays ahead of Red
    // because its first track comes first, even though its last one follows Red's.
    const QList<std::pair<QString, QString>> hidden{
        {QStringLiteral("/m/b/1.flac"), QStringLiteral("Blue")},
        {QStringLiteral("/m/x/lone.flac"), QStringLiteral("  ")},
        {QStringLiteral("/m/b/2.flac"), QStringLiteral(" Blue ")},
        {QStringLiteral("/m/r/1.flac"), QStringLiteral("Red")},
        {QStringLiteral("/m/b/3.flac"), QStringLiteral("Blue  ")},
    };
    const HiddenTrackGroups groups = groupHiddenTracks(hidden);
    ASSERT_EQ(groups.albums.size(), 2);
    EXPECT_EQ(groups.albums[0],
              (HiddenAlbumGroup{"Blue", {"/m/b/1.flac", "/m/b/2.flac", "/m/b/3.flac"}}));
    EXPECT_EQ(groups.albums[1], (HiddenAlbumGroup{"Red", {"/m/r/1.flac"}}));
    EXPECT_EQ(groups.singles, QStringList{"/m/x/lone.flac"});
    // The total counts tracks, not groups: 3 of Blue, 1 of Red and 1 single.
    EXPECT_EQ(groups.total(), 5);
    // Both kinds of separator must work on whatever platform the test runs.
    EXPECT_EQ(hiddenTrackFileName(QStringLiteral("d:\\music\\a\\track.flac")), QStringLiteral("track.flac"));
    EXPECT_EQ(hiddenTrackFileName(QStringLiteral("/home/ann/music/a/01.flac")), QStringLiteral("01.flac"));
}

TEST(SecretDoorTest, SevenQuickTapsOpenIt) {
    struct Case {
        const char* name;
        std::vector<std::chrono::milliseconds> gaps;  // before each tap after the first
        std::vector<SecretDoor::Outcome> outcomes;
    };
    using O = SecretDoor::Outcome;
    // The first four taps answer with a default outcome, the fifth and sixth tell how many taps
    // are left, and the seventh opens the door.
    const std::vector<O> quick{O{}, O{}, O{}, O{}, O{false, 2}, O{false, 1}, O{true, 0}};
    // The limit of two seconds is inclusive. In the third row the late fifth tap becomes the first
    // of a new run, so the door opens on tap 4 + 7 = 11.
    const Case cases[] = {
        {"1.9 s apart", {1900ms, 1900ms, 1900ms, 1900ms, 1900ms, 1900ms}, quick},
        {"exactly 2 s counts", {2000ms, 2000ms, 2000ms, 2000ms, 2000ms, 2000ms}, quick},
        {"2.1 s before the fifth restarts",
         {100ms, 100ms, 100ms, 2100ms, 100ms, 100ms, 100ms, 100ms, 100ms, 100ms},
         {O{}, O{}, O{}, O{}, O{}, O{}, O{}, O{}, O{false, 2}, O{false, 1}, O{true, 0}}},
        {"an eighth tap counts as the first", {10ms, 10ms, 10ms, 10ms, 10ms, 10ms, 10ms},
         {O{}, O{}, O{}, O{}, O{false, 2}, O{false, 1}, O{true, 0}, O{}}},
    };
    for (const Case& c : cases) {
        SecretDoor door;
        auto now = SecretDoor::TimePoint{} + 1h;
        std::vector<O> got{door.tap(now)};
        // The time moves on before each tap, so a gap is measured from the previous tap and not
        // from the first: six gaps of 1.9 s span 11.4 s and still open the door.
        for (const auto gap : c.gaps) got.push_back(door.tap(now += gap));
        EXPECT_EQ(got, c.outcomes) << c.name;
    }
}

TEST(LibrarySectionViewTest, FirstMatchWins) {
    // Loading is set as well, so the expected permission view shows that a missing permission
    // outranks a running scan.
    LibraryState::Changes noPermission;
    noPermission.hasPermission = false;
    noPermission.isLoading = true;
    LibraryState::Changes loading;
    loading.isLoading = true;
    LibraryState::Changes failed;
    failed.errorMessage = std::optional<QString>(QStringLiteral("disk gone"));
    playback::Track track;
    track.id = track.filePath = QStringLiteral("/m/a.flac");
    LibraryState::Changes withTracks;
    withTracks.tracks = QList<playback::Track>{track};
    const LibraryState base;
    EXPECT_EQ(sectionViewFor(LibrarySection::albums, base.copyWith(noPermission)), SectionView::permission);
    EXPECT_EQ(sectionViewFor(LibrarySection::folders, base.copyWith(loading)), SectionView::loading);
    // The same failed state gives the error view under tracks but the empty view under albums.
    EXPECT_EQ(sectionViewFor(LibrarySection::tracks, base.copyWith(failed)), SectionView::error);
    EXPECT_EQ(sectionViewFor(LibrarySection::albums, base.copyWith(failed)), SectionView::empty);
    EXPECT_EQ(sectionViewFor(LibrarySection::artists, base), SectionView::empty);
    EXPECT_EQ(sectionViewFor(LibrarySection::tracks, base.copyWith(withTracks)), SectionView::content);
    // These two tabs do not depend on the scanned library: they show their content without
    // permission, during loading and with no tracks at all.
    for (const LibrarySection free : {LibrarySection::playlists, LibrarySection::cloud}) {
        EXPECT_EQ(sectionViewFor(free, base.copyWith(noPermission)), SectionView::content);
        EXPECT_EQ(sectionViewFor(free, base), SectionView::content);
    }
}

TEST(MusicPickerTest, OffersExactlyTheElevenExtensions) {
    // The whole string is compared, so the order of the patterns and the single spaces between
    // them matter too.
    EXPECT_EQ(pickableMusicFilter(),
              QStringLiteral("*.mp3 *.flac *.wav *.m4a *.aac *.ogg *.opus *.wma *.aiff *.aif *.ape"));
}

TEST(SectionOrderAnswerTest, AcceptsOnlyWholeOrders) {
    EXPECT_FALSE(sectionOrderAnswer(QVariant()).has_value());
    EXPECT_FALSE(sectionOrderAnswer(QVariant(QStringList{"albums", "tracks"})).has_value());
    // Six entries are the right number, but "albums" comes twice and "cloud" is absent, so a check
    // of the length alone would let this through.
    EXPECT_FALSE(sectionOrderAnswer(QVariant(QStringList{"albums", "albums", "tracks", "artists", "folders",
                                                         "playlists"}))
                     .has_value());
    const auto order = sectionOrderAnswer(
        QVariant(QStringList{"folders", "albums", "cloud", "tracks", "artists", "playlists"}));
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(order->constFirst(), LibrarySection::folders);
}

TEST(AboutLinksTest, TheSiteButtonShowsItsHost) {
    EXPECT_EQ(siteDomainOf(QStringLiteral("https://www.example.org/player")), QStringLiteral("example.org"));
    EXPECT_EQ(siteDomainOf(QStringLiteral("https://music.example.net")), QStringLiteral("music.example.net"));
    // The build's table names every kind once, in the page's order.
    const QList<AboutLink> links = aboutLinksOfBuild();
    // The size has to hold before links[4] is read, since indexing past the end of a QList is
    // undefined.
    ASSERT_EQ(links.size(), 5);
    EXPECT_EQ(links[0].kind, AboutLinkKind::site);
    EXPECT_EQ(links[4].kind, AboutLinkKind::forum);
}

}  // namespace
}  // namespace torvelina::library

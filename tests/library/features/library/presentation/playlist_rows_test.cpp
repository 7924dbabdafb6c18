// The playlist page's rules: which tracks it shows, how a drag reaches the stored order (also
// past ids the library does not know), where the list scrolls, the pickers' ticks, search and
// folders, and which view the playlists tab shows.

#include "app/features/library/presentation/pages/playlists_tab.h"
#include "app/features/library/presentation/utils/playlist_picker_rules.h"
#include "app/features/library/presentation/utils/playlist_rows.h"
#include "app/features/playback/domain/entities/playlist.h"
#include "app/l10n/app_localizations.h"
#include "app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Track;

Track rowTrack(const QString& id, const QString& title = {}, const QString& artist = {}) {
    Track t;
    t.id = t.filePath = id;
    t.title = title;
    t.artist = artist;
    return t;
}

QList<Track> rowTracks(const QStringList& ids) {
    QList<Track> tracks;
    for (const QString& id : ids) tracks << rowTrack(id);
    return tracks;
}

QStringList rowIds(const QList<Track>& tracks) {
    QStringList ids;
    for (const Track& t : tracks) ids << t.id;
    return ids;
}

TEST(PlaylistRowsTest, ShownTracksSkipIdsTheLibraryDoesNotKnow) {
    QList<Track> library = rowTracks({"/m/c", "/m/a", "/m/b"});
    library << rowTrack("/m/a", "second of its id");
    const ShownPlaylistTracks shown = shownPlaylistTracks({"/m/gone", "/m/a", "/m/b", "/m/x", "/m/c"}, library);
    EXPECT_EQ(rowIds(shown.tracks), (QStringList{"/m/a", "/m/b", "/m/c"}));
    EXPECT_EQ(shown.tracks[0].title, QString());  // the first track of an id
    EXPECT_EQ(shown.storedIndexes, (QList<qsizetype>{1, 2, 4}));
    EXPECT_TRUE(shownPlaylistTracks({"/m/gone"}, library).tracks.isEmpty());
}

TEST(PlaylistRowsTest, ADragMovesTheStoredIdItWasShownFor) {
    struct Case {
        QStringList stored;
        int from;
        int to;  // as the list reports it: the dragged row still counted
        QStringList after;
    };
    const QStringList six{"a", "b", "c", "d", "e", "f"};
    const Case cases[] = {
        {six, 2, 6, {"a", "b", "d", "e", "f", "c"}},
        {six, 2, 0, {"c", "a", "b", "d", "e", "f"}},
        {six, 0, 3, {"b", "c", "a", "d", "e", "f"}},
        // An unknown id before them: the stored index of each shown row moves the right id.
        {{"x", "a", "b", "c", "d", "e", "f"}, 2, 6, {"x", "a", "b", "d", "e", "f", "c"}},
        {{"a", "x", "b", "c"}, 2, 0, {"c", "a", "x", "b"}},
        {{"a", "b", "x", "c"}, 0, 2, {"b", "a", "x", "c"}},
    };
    const QList<Track> library = rowTracks(six);
    for (const Case& c : cases) {
        const ShownPlaylistTracks shown = shownPlaylistTracks(c.stored, library);
        const auto move = storedMoveFor(shown.storedIndexes, c.from, c.to);
        ASSERT_TRUE(move.has_value()) << c.from << " -> " << c.to;
        playback::Playlist p;
        p.trackIds = c.stored;
        const auto moved = p.moveTrack(move->first, move->second, {});
        ASSERT_TRUE(moved.ok());
        EXPECT_EQ(moved.value().trackIds, c.after) << c.stored.join(',').toStdString() << ": " << c.from << " -> " << c.to;
    }
    // With every id shown the stored move is the shown one: 2 down to 5 (the list says 6).
    const QList<qsizetype> plain{0, 1, 2, 3, 4, 5};
    EXPECT_EQ(storedMoveFor(plain, 2, 6), (std::pair<qsizetype, qsizetype>(2, 5)));
    EXPECT_EQ(storedMoveFor(plain, 2, 0), (std::pair<qsizetype, qsizetype>(2, 0)));
    // Dropped where it was, or outside the list: nothing moves.
    EXPECT_FALSE(storedMoveFor(plain, 2, 2).has_value());
    EXPECT_FALSE(storedMoveFor(plain, 2, 3).has_value());
    EXPECT_FALSE(storedMoveFor(plain, 6, 0).has_value());
    EXPECT_FALSE(storedMoveFor(plain, 0, 7).has_value());
}

TEST(PlaylistRowsTest, WhereTheListStartsAndFollowsTheCurrentTrack) {
    EXPECT_EQ(initialPlaylistOffset(5), 272);  // the 6th row: the top of the 5th
    EXPECT_EQ(initialPlaylistOffset(0), 0);
    EXPECT_EQ(initialPlaylistOffset(std::nullopt), 0);
    // Fully in view: no scrolling.
    EXPECT_FALSE(playlistFollowOffset(3, 0, 680, 5000).has_value());
    EXPECT_FALSE(playlistFollowOffset(9, 0, 680, 5000).has_value());
    // Below the view: one row above it at the top; clamped to the list's range.
    EXPECT_EQ(playlistFollowOffset(10, 0, 680, 5000), 612);
    EXPECT_EQ(playlistFollowOffset(100, 0, 680, 5000), 5000);
    EXPECT_EQ(playlistFollowOffset(2, 680, 680, 5000), 68);
}

TEST(PlaylistPickerRulesTest, DoneHandsTheTicksOverInTheOrderTheyWereTicked) {
    TickedTracks ticked;
    for (const char* id : {"A", "B", "C"}) ticked.toggle(QString::fromLatin1(id));
    ticked.toggle(QStringLiteral("B"));
    EXPECT_EQ(ticked.ids(), (QStringList{"A", "C"}));
    EXPECT_EQ(lookupAppLocalizations(u"en").value()->doneWithCount(ticked.size()), QStringLiteral("Done (2)"));
    ticked.toggle(QStringLiteral("B"));
    EXPECT_EQ(ticked.ids(), (QStringList{"A", "C", "B"}));
}

TEST(PlaylistPickerRulesTest, SearchIsLowerCaseAndNotTrimmed) {
    const QList<Track> library{rowTrack("1", "Beat It", "Singer"), rowTrack("2", "Song", "The Beatles"),
                               rowTrack("3", "abc ", "x"), rowTrack("4", "abcd", "y")};
    EXPECT_EQ(rowIds(filterPickerTracks(library, QStringLiteral("bea"))), (QStringList{"1", "2"}));
    EXPECT_EQ(rowIds(filterPickerTracks(library, QStringLiteral("ABC "))), QStringList{"3"});
    EXPECT_EQ(filterPickerTracks(library, QString()).size(), 4);
}

TEST(PlaylistPickerRulesTest, FoldersHoldTheirOwnTracksSortedByTheirLowerCasedPaths) {
    const QList<Track> library = rowTracks({"/music/b/2.flac", "/music/A/1.flac", "/music/b/live/3.flac",
                                           "/music/b/4.flac", "/top.flac", "c:\\a\\5.mp3", "C:\\B\\6.mp3",
                                           "/music/AC\\DC/7.flac"});
    const LibraryFolders folders = libraryFoldersOf(library);
    EXPECT_EQ(folders.folderPaths,
              (QStringList{"/", "/music/A", "/music/AC\\DC", "/music/b", "/music/b/live", "c:\\a", "C:\\B"}));
    EXPECT_EQ(rowIds(folders.tracksByFolder.value("/music/b")), (QStringList{"/music/b/2.flac", "/music/b/4.flac"}));
    EXPECT_EQ(folderRowTitle(QStringLiteral("/music/b/live")), QStringLiteral("live"));
    EXPECT_EQ(folderRowTitle(QStringLiteral("C:\\Music\\Rock")), QStringLiteral("C:\\Music\\Rock"));
    EXPECT_EQ(folderRowTitle(QStringLiteral("/music/AC\\DC")), QStringLiteral("AC\\DC"));

    const auto english = lookupAppLocalizations(u"en").value();
    const AppLocalizations& t = *english;
    const std::tuple<qsizetype, qsizetype, QString> counts[] = {
        {10, 6, "10 tracks (6 new)"}, {10, 10, "10 tracks"}, {10, 0, "10 tracks"}};
    for (const auto& [all, fresh, text] : counts) EXPECT_EQ(folderRowSubtitle(t, all, fresh), text);
    EXPECT_EQ(newTrackCount(library, {"/top.flac", "c:\\a\\5.mp3"}), 6);
}

TEST(PlaylistsTabRulesTest, TheFirstViewThatAppliesWins) {
    using V = PlaylistsTabView;
    const std::tuple<bool, bool, bool, bool, V> cases[] = {
        // open playlist, history open, loading, no playlists
        {true, true, true, true, V::playlist},  {false, true, true, true, V::history},
        {false, false, true, false, V::loading}, {false, false, false, true, V::empty},
        {false, false, false, false, V::cards},
    };
    for (const auto& [open, history, loading, none, view] : cases)
        EXPECT_EQ(playlistsTabView(open, history, loading, none), view) << open << history << loading << none;
}

}  // namespace
}  // namespace torvelina::library

/*
 * Covers LibraryState, a value changed by making copies, and the lists it derives from its tracks:
 * displayed tracks, favourites, albums, artists and the folder tree. The tests set fields through
 * copyWith and look at the derived lists, including whether copies share them by address. They
 * also cover equality, the text form and the ordered set that holds the favourite ids.
 */
#include "app/features/library/domain/library_state.h"
#include "tests/library/support/qt_printers.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Track;

// The folder is named after the album, so tracks with the same album name also share a folder. The
// album grouping tested below depends on that.
Track track(const QString& id, const QString& title, const QString& artist = "Artist",
            const QString& album = "Album") {
    Track t;
    t.id = id;
    t.filePath = "/m/" + album + "/" + id + ".mp3";
    t.title = title;
    t.artist = artist;
    t.album = album;
    return t;
}

QStringList titles(const QList<Track>& tracks) {
    QStringList out;
    for (const Track& t : tracks) out.append(t.title);
    return out;
}

// copyWith changes the named fields and carries the others over, so this is the default state with
// tracks added.
LibraryState withTracks(const QList<Track>& tracks) { return LibraryState().copyWith({.tracks = tracks}); }

TEST(LibraryState, AnEmptyLibraryDerivesNothing) {
    const LibraryState state;
    EXPECT_FALSE(state.hasTracks());
    EXPECT_TRUE(state.displayedTracks().isEmpty());
    EXPECT_TRUE(state.albums().isEmpty());
    EXPECT_TRUE(state.artists().isEmpty());
    // Tracks sort by title by default, but folders sort by file name.
    EXPECT_EQ(state.sortType(), SortType::title);
    EXPECT_EQ(state.folderSortType(), SortType::fileName);
    EXPECT_TRUE(state.hasPermission());
}

TEST(LibraryState, ShowsSearchResultsThenFavouritesThenEverything) {
    const QList<Track> all{track("1", "b"), track("2", "a"), track("3", "c")};
    // The favourites are given as 3, 1 but listed as b, c, the order of tracks 1 and 3 in the
    // library.
    LibraryState state = withTracks(all).copyWith({.favoriteTrackIds = OrderedIdSet({"3", "1"})});
    EXPECT_EQ(titles(state.displayedTracks()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(titles(state.favoriteTracks()), (QStringList{"b", "c"})) << "in library order";

    state = state.copyWith({.showFavoritesOnly = true});
    // The favourites filter narrows the list when no search is active.
    EXPECT_EQ(titles(state.displayedTracks()), (QStringList{"b", "c"}));

    // A query of one space shows the (empty) results, whatever the favourites filter says.
    state = state.copyWith({.searchQuery = QString(" ")});
    EXPECT_TRUE(state.showSearchResults());
    EXPECT_TRUE(state.displayedTracks().isEmpty());
    state = state.copyWith({.searchResults = QList<Track>{all[2], all[1]}, .sortDescending = true});
    EXPECT_EQ(titles(state.displayedTracks()), (QStringList{"c", "a"}));
}

// The accessors return references, so equal addresses prove that a list was derived once and then
// reused.
TEST(LibraryState, DerivedListsAreComputedOncePerValue) {
    const LibraryState state = withTracks({track("1", "b"), track("2", "a")});
    const QList<Track>* first = &state.displayedTracks();
    EXPECT_EQ(first, &state.displayedTracks());
    EXPECT_EQ(&state.albums(), &state.albums());
    EXPECT_EQ(&state.folderTree(), &state.folderTree());
    // A change that touches nothing a list depends on keeps what was derived.
    const LibraryState scanning = state.copyWith({.isScanning = true});
    EXPECT_EQ(&scanning.displayedTracks(), first);
    EXPECT_EQ(&scanning.albums(), &state.albums());
    // A new sort direction needs a new displayed list, but the albums do not depend on it and stay
    // shared. The older state must not see the reversed list.
    const LibraryState next = state.copyWith({.sortDescending = true});
    EXPECT_EQ(&next.albums(), &state.albums()) << "albums do not depend on the sort";
    EXPECT_EQ(titles(next.displayedTracks()), (QStringList{"b", "a"}));
    EXPECT_EQ(titles(state.displayedTracks()), (QStringList{"a", "b"})) << "the older value keeps its own";
}

TEST(LibraryState, AlbumsAndArtists) {
    // Two discs in sibling folders, "CD 1" and "CD 2", form one album. Disc 2 comes first in the
    // library, so playing the album in order relies on the disc number.
    Track disc1 = track("1", "one", "Ann", "Night Songs");
    disc1.filePath = "/m/Night Songs/CD 1/01.flac";
    Track disc2 = track("2", "two", "Ann", "Night Songs");
    disc2.filePath = "/m/Night Songs/CD 2/01.flac";
    disc2.discNumber = 2;
    disc1.discNumber = 1;
    // Different artists with the same album name in the same folder count as one album with two
    // tracks.
    Track other = track("3", "three", "Bob", "Greatest Hits");
    Track same = track("4", "four", "Cid", "Greatest Hits");
    const LibraryState state = withTracks({disc2, other, disc1, same});

    ASSERT_EQ(state.albums().size(), 2) << "both Greatest Hits lie in folders of that name";
    EXPECT_EQ(state.albums()[0].album, "Greatest Hits");
    EXPECT_EQ(state.albums()[0].trackCount, 2);
    EXPECT_EQ(state.albums()[1].album, "Night Songs");
    EXPECT_EQ(state.albums()[1].artist, "Ann");
    EXPECT_EQ(titles(state.tracksByAlbum(albumKeyOf(disc2))), (QStringList{"one", "two"}));
    EXPECT_TRUE(state.tracksByAlbum("no such album").isEmpty());

    ASSERT_EQ(state.artists().size(), 3);
    // Ann has two tracks on one album. Her track list follows the library and so starts with disc
    // 2, unlike the album's list above.
    EXPECT_EQ(state.artists()[0], (ArtistInfo{"Ann", 2, 1}));
    EXPECT_EQ(titles(state.tracksByArtist("Ann")), (QStringList{"two", "one"})) << "library order";
}

// The field in the copy's arguments is an optional around an optional. Leaving it out keeps the
// message, while passing an empty inner optional clears it. The cleared state equals a fresh one
// again.
TEST(LibraryState, CopyWithClearsTheMessageOnlyWhenAskedTo) {
    const LibraryState failed = LibraryState().copyWith({.errorMessage = QString("Scan error: x")});
    EXPECT_EQ(failed.copyWith({.isScanning = true}).errorMessage(), "Scan error: x");
    EXPECT_EQ(failed.copyWith({.errorMessage = std::optional<QString>()}).errorMessage(), std::nullopt);
    EXPECT_NE(failed, LibraryState());
    EXPECT_EQ(failed.copyWith({.errorMessage = std::optional<QString>()}), LibraryState());
}

// The second "b" is dropped and the first keeps its place. Equality ignores the order, and
// keepingOnly follows the set's own order, so asking for c, b still gives b, c.
TEST(LibraryState, FavouritesCompareAsSetsAndKeepTheirOrder) {
    const OrderedIdSet ids({"b", "a", "b", "c"});
    EXPECT_EQ(ids.ids(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(ids, OrderedIdSet({"c", "a", "b"}));
    EXPECT_EQ(ids.without({"a"}).ids(), (QStringList{"b", "c"}));
    EXPECT_EQ(ids.keepingOnly({"c", "b"}).ids(), (QStringList{"b", "c"}));
}

// The first and last fields are matched at the ends of the text, so the field order there is fixed
// too.
TEST(LibraryState, ItsTextNamesEveryField) {
    const QString text = LibraryState().toString();
    EXPECT_TRUE(text.startsWith("LibraryState(tracks: [], searchResults: [], isScanning: false"));
    EXPECT_TRUE(text.contains("sortType: SortType.title"));
    EXPECT_TRUE(text.endsWith("showFavoritesOnly: false)"));
}

}  // namespace
}  // namespace torvelina::library

/*
 * Holds the library's fields and works out the lists behind the views on demand. A derived
 * accessor looks in its cache part, fills it from the fields on the first call and returns a
 * reference to the cached value. copyWith makes the next value: it copies this one, overwrites the
 * given fields and puts fresh cache parts where the inputs changed. Since copies share the parts,
 * a list worked out through one value is ready for the others that still hold the same part.
 */
#include "app/features/library/domain/library_state.h"

#include "app/features/library/domain/library_path.h"

#include <QHash>

namespace torvelina::library {

using playback::Track;

// The first occurrence keeps its place: "b", "a", "b" becomes b, a. The list and the set must
// always hold the same ids, because look-ups and equality read the set while ids() and size() read
// the list.
OrderedIdSet::OrderedIdSet(const QStringList& ids) {
    for (const QString& id : ids) {
        if (set_.contains(id)) continue;
        set_.insert(id);
        ids_.append(id);
    }
}

OrderedIdSet OrderedIdSet::without(const QSet<QString>& gone) const {
    OrderedIdSet out;
    for (const QString& id : ids_) {
        if (gone.contains(id)) continue;
        out.ids_.append(id);
        out.set_.insert(id);
    }
    return out;
}

OrderedIdSet OrderedIdSet::keepingOnly(const QSet<QString>& kept) const {
    OrderedIdSet out;
    for (const QString& id : ids_) {
        if (!kept.contains(id)) continue;
        out.ids_.append(id);
        out.set_.insert(id);
    }
    return out;
}

// May hold only what follows from tracks_ alone, since copyWith renews this part for no other
// change. The const accessors write into it through the shared pointer, without a lock.
struct LibraryState::DerivedFromTracks {
    std::optional<QList<AlbumInfo>> albums;
    std::optional<QList<ArtistInfo>> artists;
    std::optional<FolderTree> folderTree;
    QHash<QString, QList<Track>> byAlbum;
    QHash<QString, QList<Track>> byArtist;
    std::optional<QHash<QString, QList<qsizetype>>> albumMembers;  // album key -> indices in tracks
};

// Depends on tracks_ and the favourite ids.
struct LibraryState::DerivedFavourites {
    std::optional<QList<Track>> favoriteTracks;
};

// Depends on whatever displayedTracks reads: the tracks, favourites, search and track sort.
struct LibraryState::DerivedDisplay {
    std::optional<QList<Track>> displayedTracks;
};

// The parts exist from the start because the accessors dereference them without a null check.
LibraryState::LibraryState()
    : fromTracks_(std::make_shared<DerivedFromTracks>()),
      favourites_(std::make_shared<DerivedFavourites>()),
      display_(std::make_shared<DerivedDisplay>()) {}

const QList<Track>& LibraryState::favoriteTracks() const {
    // The optional tells "not worked out yet" from "worked out and empty", so a library without
    // favourites is not walked again on each call.
    if (!favourites_->favoriteTracks) {
        QList<Track> favourites;
        if (!favoriteTrackIds_.isEmpty()) {
            // Walking the tracks rather than the ids gives library order, and an id with no track
            // in the library drops out.
            for (const Track& t : tracks_) {
                if (favoriteTrackIds_.contains(t.id)) favourites.append(t);
            }
        }
        favourites_->favoriteTracks = std::move(favourites);
    }
    return *favourites_->favoriteTracks;
}

const QList<Track>& LibraryState::displayedTracks() const {
    if (!display_->displayedTracks) {
        // A search outranks the favourites filter, and a search without hits shows an empty list,
        // not the library. All three branches are lvalues of one type, so the reference binds
        // without copying a list.
        const QList<Track>& source = showSearchResults()  ? searchResults_
                                     : showFavoritesOnly_ ? favoriteTracks()
                                                          : tracks_;
        display_->displayedTracks = sortTracksForTest(source, sortType_, sortDescending_);
    }
    return *display_->displayedTracks;
}

const QList<AlbumInfo>& LibraryState::albums() const {
    if (!fromTracks_->albums) {
        QHash<QString, qsizetype> at;
        QList<AlbumInfo> albums;
        // Tracks of one folder and album usually come together: they need no key of their own.
        const Track* previous = nullptr;
        // An index, not a pointer, because appending to the list may move its elements. It stays
        // right until the sort below, which runs after the last use.
        qsizetype previousAlbum = -1;
        for (const Track& t : tracks_) {
            // The shortcut relies on albumKeyOf giving equal keys to tracks with the same album
            // text and folder; if the key comes to depend on more, this test must too. A path
            // without "/" has lastSlashOf -1, which the max turns into an empty folder instead of
            // a negative length.
            if (previous && t.album == previous->album &&
                QStringView(t.filePath).first(std::max<qsizetype>(0, lastSlashOf(t.filePath))) ==
                    QStringView(previous->filePath)
                        .first(std::max<qsizetype>(0, lastSlashOf(previous->filePath)))) {
                ++albums[previousAlbum].trackCount;
                previous = &t;
                continue;
            }
            previous = &t;
            const QString key = albumKeyOf(t);
            const auto found = at.constFind(key);
            if (found != at.constEnd()) {
                previousAlbum = *found;
                ++albums[previousAlbum].trackCount;
                continue;
            }
            previousAlbum = albums.size();
            at.insert(key, previousAlbum);
            // The album's first track in library order supplies the artist, cover and id; later
            // tracks only raise the count.
            AlbumInfo info{key, t.album, t.artist, 1, t.albumArtPath, std::nullopt};
            bool isNumber = false;
            const qlonglong number = t.id.toLongLong(&isNumber);
            if (isNumber) info.albumId = number;
            albums.append(std::move(info));
        }
        // Plain code unit order, so "Zebra" comes before "apple". Being stable, the sort leaves
        // albums with the same title in the order they first appeared in the library.
        std::stable_sort(albums.begin(), albums.end(),
                         [](const AlbumInfo& a, const AlbumInfo& b) { return a.album.compare(b.album) < 0; });
        fromTracks_->albums = std::move(albums);
    }
    return *fromTracks_->albums;
}

const QList<ArtistInfo>& LibraryState::artists() const {
    if (!fromTracks_->artists) {
        QHash<QString, qsizetype> at;
        QList<ArtistInfo> artists;
        // Runs parallel to the artists list by index, so the album counts must be filled in before
        // the sort moves the artists. Three tracks with the albums X, X and Y give trackCount 3
        // and albumCount 2.
        QList<QSet<QString>> albumTexts;
        for (const Track& t : tracks_) {
            const auto found = at.constFind(t.artist);
            qsizetype i = 0;
            if (found == at.constEnd()) {
                i = artists.size();
                at.insert(t.artist, i);
                artists.append(ArtistInfo{t.artist, 0, 0});
                albumTexts.append(QSet<QString>());
            } else {
                i = *found;
            }
            ++artists[i].trackCount;
            albumTexts[i].insert(t.album);
        }
        for (qsizetype i = 0; i < artists.size(); ++i) artists[i].albumCount = albumTexts[i].size();
        std::stable_sort(artists.begin(), artists.end(),
                         [](const ArtistInfo& a, const ArtistInfo& b) { return a.name.compare(b.name) < 0; });
        fromTracks_->artists = std::move(artists);
    }
    return *fromTracks_->artists;
}

const QList<Track>& LibraryState::tracksByAlbum(const QString& albumKey) const {
    const auto known = fromTracks_->byAlbum.constFind(albumKey);
    if (known != fromTracks_->byAlbum.constEnd()) return *known;
    if (!fromTracks_->albumMembers) {
        // One pass groups every album, so asking for album after album stays linear.
        QHash<QString, QList<qsizetype>> members;
        for (qsizetype i = 0; i < tracks_.size(); ++i) members[albumKeyOf(tracks_[i])].append(i);
        fromTracks_->albumMembers = std::move(members);
    }
    QList<Track> album;
    // An unknown key gives an empty list, which is cached like any other. The indices ascend, so
    // tracks that compareAlbumOrder ranks equal stay in library order.
    for (qsizetype i : fromTracks_->albumMembers->value(albumKey)) album.append(tracks_[i]);
    std::stable_sort(album.begin(), album.end(),
                     [](const Track& a, const Track& b) { return compareAlbumOrder(a, b) < 0; });
    return *fromTracks_->byAlbum.insert(albumKey, std::move(album));
}

// Each artist asked for the first time costs one pass over all tracks; the match is on the exact
// artist text.
const QList<Track>& LibraryState::tracksByArtist(const QString& artist) const {
    const auto known = fromTracks_->byArtist.constFind(artist);
    if (known != fromTracks_->byArtist.constEnd()) return *known;
    QList<Track> tracks;
    for (const Track& t : tracks_) {
        if (t.artist == artist) tracks.append(t);
    }
    return *fromTracks_->byArtist.insert(artist, std::move(tracks));
}

const FolderTree& LibraryState::folderTree() const {
    if (!fromTracks_->folderTree) fromTracks_->folderTree = FolderTree::build(tracks_);
    return *fromTracks_->folderTree;
}

LibraryState LibraryState::copyWith(const Changes& c) const {
    // The copy starts out sharing all three cache parts; the tests after the assignments decide
    // which of them it must give up.
    LibraryState next = *this;
    if (c.tracks) next.tracks_ = *c.tracks;
    if (c.searchResults) next.searchResults_ = *c.searchResults;
    if (c.isScanning) next.isScanning_ = *c.isScanning;
    if (c.isLoading) next.isLoading_ = *c.isLoading;
    if (c.hasPermission) next.hasPermission_ = *c.hasPermission;
    if (c.errorMessage) next.errorMessage_ = *c.errorMessage;
    if (c.searchQuery) next.searchQuery_ = *c.searchQuery;
    if (c.sortType) next.sortType_ = *c.sortType;
    if (c.sortDescending) next.sortDescending_ = *c.sortDescending;
    if (c.folderSortType) next.folderSortType_ = *c.folderSortType;
    if (c.folderSortDescending) next.folderSortDescending_ = *c.folderSortDescending;
    if (c.filterArtist) next.filterArtist_ = *c.filterArtist;
    if (c.filterAlbum) next.filterAlbum_ = *c.filterAlbum;
    if (c.favoriteTrackIds) next.favoriteTrackIds_ = *c.favoriteTrackIds;
    if (c.showFavoritesOnly) next.showFavoritesOnly_ = *c.showFavoritesOnly;
    if (c.scanNotice) next.scanNotice_ = *c.scanNotice;

    // The sharing test is a cheap pointer comparison that spares comparing the tracks one by one
    // when the list was not replaced. A new list with equal content keeps the caches too, so any
    // Track field the views show has to count in Track's equality.
    const bool tracksChanged = !next.tracks_.isSharedWith(tracks_) && next.tracks_ != tracks_;
    // The ids compare as a set, which suffices because favoriteTracks follows library order and
    // not theirs.
    const bool favouritesChanged = tracksChanged || !(next.favoriteTrackIds_ == favoriteTrackIds_);
    // Any new field that displayedTracks reads must be added here, or the old list would stay on
    // show. The folder sort and the artist and album filters are absent because it does not read
    // them. Changing sortType alone renews display_ and keeps the other two parts.
    const bool displayChanged =
        favouritesChanged || next.searchQuery_ != searchQuery_ ||
        (!next.searchResults_.isSharedWith(searchResults_) && next.searchResults_ != searchResults_) ||
        next.showFavoritesOnly_ != showFavoritesOnly_ || next.sortType_ != sortType_ ||
        next.sortDescending_ != sortDescending_;
    // A fresh part rather than a cleared one: the old value still holds the former, and its lists
    // must stay right for it.
    if (tracksChanged) next.fromTracks_ = std::make_shared<DerivedFromTracks>();
    if (favouritesChanged) next.favourites_ = std::make_shared<DerivedFavourites>();
    if (displayChanged) next.display_ = std::make_shared<DerivedDisplay>();
    return next;
}

// The cache parts are left out since they follow from the fields; two values are equal whether or
// not their lists were worked out. Favourites in a different order still count as equal.
bool LibraryState::operator==(const LibraryState& o) const {
    return tracks_ == o.tracks_ && searchResults_ == o.searchResults_ && isScanning_ == o.isScanning_ &&
           isLoading_ == o.isLoading_ && hasPermission_ == o.hasPermission_ &&
           errorMessage_ == o.errorMessage_ && searchQuery_ == o.searchQuery_ && sortType_ == o.sortType_ &&
           sortDescending_ == o.sortDescending_ && folderSortType_ == o.folderSortType_ &&
           folderSortDescending_ == o.folderSortDescending_ && filterArtist_ == o.filterArtist_ &&
           filterAlbum_ == o.filterAlbum_ && favoriteTrackIds_ == o.favoriteTrackIds_ &&
           showFavoritesOnly_ == o.showFavoritesOnly_ && scanNotice_ == o.scanNotice_;
}

namespace {

QString listText(const QList<Track>& tracks) {
    QStringList items;
    items.reserve(tracks.size());
    for (const Track& t : tracks) items.append(t.toString());
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// An absent text and the text "null" print alike.
QString optionalText(const std::optional<QString>& text) { return text ? *text : QStringLiteral("null"); }

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

// The favourite ids print in the order they were added, so two equal states can have different
// texts.
QString LibraryState::toString() const {
    return QStringLiteral("LibraryState(tracks: ") + listText(tracks_) + QStringLiteral(", searchResults: ") +
           listText(searchResults_) + QStringLiteral(", isScanning: ") + flag(isScanning_) +
           QStringLiteral(", isLoading: ") + flag(isLoading_) + QStringLiteral(", hasPermission: ") +
           flag(hasPermission_) + QStringLiteral(", errorMessage: ") + optionalText(errorMessage_) +
           QStringLiteral(", searchQuery: ") + searchQuery_ + QStringLiteral(", sortType: SortType.") +
           sortTypeName(sortType_) + QStringLiteral(", sortDescending: ") + flag(sortDescending_) +
           QStringLiteral(", folderSortType: SortType.") + sortTypeName(folderSortType_) +
           QStringLiteral(", folderSortDescending: ") + flag(folderSortDescending_) +
           QStringLiteral(", filterArtist: ") + optionalText(filterArtist_) +
           QStringLiteral(", filterAlbum: ") + optionalText(filterAlbum_) +
           QStringLiteral(", favoriteTrackIds: {") + favoriteTrackIds_.ids().join(QStringLiteral(", ")) +
           QStringLiteral("}, showFavoritesOnly: ") + flag(showFavoritesOnly_) + QLatin1Char(')');
}

}  // namespace torvelina::library

#pragma once
// The one value every library view watches: the library's tracks and what the views derive from
// them (the displayed list, favourites, albums, artists, the folder tree), each derived list
// computed on first use and kept with the value, so a rebuilt view never sorts or groups again.
// Immutable; the library notifier replaces it whole. UI thread.

#include "app/features/library/domain/folder_tree.h"
#include "app/features/library/domain/sort_order.h"
#include "app/features/playback/domain/entities/track.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace torvelina::library {

struct AlbumInfo {
    QString key;  // `albumKeyOf` of its tracks
    QString album;
    QString artist;
    std::int64_t trackCount = 0;
    std::optional<QString> albumArtPath;
    std::optional<std::int64_t> albumId;  // the first track's id as a decimal number, when it is one
    bool operator==(const AlbumInfo&) const = default;
};

struct ArtistInfo {
    QString name;
    std::int64_t trackCount = 0;
    std::int64_t albumCount = 0;  // distinct album texts
    bool operator==(const ArtistInfo&) const = default;
};

// Ids in the order they were added (the favourites are stored in that order), with a set beside
// for look-ups.
class OrderedIdSet {
public:
    OrderedIdSet() = default;
    explicit OrderedIdSet(const QStringList& ids);
    bool contains(const QString& id) const { return set_.contains(id); }
    qsizetype size() const { return ids_.size(); }
    bool isEmpty() const { return ids_.isEmpty(); }
    const QStringList& ids() const { return ids_; }
    // Keeps the order of the ids that stay.
    OrderedIdSet without(const QSet<QString>& gone) const;
    OrderedIdSet keepingOnly(const QSet<QString>& kept) const;
    // Equal as sets, whatever the order.
    bool operator==(const OrderedIdSet& other) const { return set_ == other.set_; }

private:
    QStringList ids_;
    QSet<QString> set_;
};

class LibraryState {
public:
    struct Changes;

    LibraryState();

    const QList<playback::Track>& tracks() const { return tracks_; }
    const QList<playback::Track>& searchResults() const { return searchResults_; }
    bool isScanning() const { return isScanning_; }
    bool isLoading() const { return isLoading_; }
    bool hasPermission() const { return hasPermission_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const QString& searchQuery() const { return searchQuery_; }
    SortType sortType() const { return sortType_; }
    bool sortDescending() const { return sortDescending_; }
    SortType folderSortType() const { return folderSortType_; }
    bool folderSortDescending() const { return folderSortDescending_; }
    const std::optional<QString>& filterArtist() const { return filterArtist_; }
    const std::optional<QString>& filterAlbum() const { return filterAlbum_; }
    const OrderedIdSet& favoriteTrackIds() const { return favoriteTrackIds_; }
    bool showFavoritesOnly() const { return showFavoritesOnly_; }
    // What the last full scan left out and why, for the library to say once; nothing when it
    // left nothing out. Not part of the text form.
    const std::optional<QString>& scanNotice() const { return scanNotice_; }

    bool hasTracks() const { return !tracks_.isEmpty(); }
    bool showSearchResults() const { return !searchQuery_.isEmpty(); }

    // Derived once per value.
    const QList<playback::Track>& displayedTracks() const;
    const QList<playback::Track>& favoriteTracks() const;
    const QList<AlbumInfo>& albums() const;
    const QList<ArtistInfo>& artists() const;
    const QList<playback::Track>& tracksByAlbum(const QString& albumKey) const;
    const QList<playback::Track>& tracksByArtist(const QString& artist) const;
    const FolderTree& folderTree() const;

    // A copy with the given fields replaced. For `errorMessage`, `filterArtist`, `filterAlbum`
    // and `scanNotice` a given empty optional clears the field.
    LibraryState copyWith(const Changes& changes) const;

    QString toString() const;
    bool operator==(const LibraryState& other) const;

private:
    struct DerivedFromTracks;
    struct DerivedFavourites;
    struct DerivedDisplay;

    QList<playback::Track> tracks_;
    QList<playback::Track> searchResults_;
    bool isScanning_ = false;
    bool isLoading_ = false;
    bool hasPermission_ = true;
    std::optional<QString> errorMessage_;
    QString searchQuery_;
    SortType sortType_ = SortType::title;
    bool sortDescending_ = false;
    SortType folderSortType_ = SortType::fileName;
    bool folderSortDescending_ = false;
    std::optional<QString> filterArtist_;
    std::optional<QString> filterAlbum_;
    OrderedIdSet favoriteTrackIds_;
    bool showFavoritesOnly_ = false;
    std::optional<QString> scanNotice_;

    // What is derived, in three parts by what each depends on. A copy shares a part while the
    // fields it depends on are unchanged (the same track list, the same sort): a change of the
    // scanning flag does not sort 50,000 tracks again.
    std::shared_ptr<DerivedFromTracks> fromTracks_;
    std::shared_ptr<DerivedFavourites> favourites_;
    std::shared_ptr<DerivedDisplay> display_;
};

struct LibraryState::Changes {
    std::optional<QList<playback::Track>> tracks{};
    std::optional<QList<playback::Track>> searchResults{};
    std::optional<bool> isScanning{};
    std::optional<bool> isLoading{};
    std::optional<bool> hasPermission{};
    std::optional<std::optional<QString>> errorMessage{};
    std::optional<QString> searchQuery{};
    std::optional<SortType> sortType{};
    std::optional<bool> sortDescending{};
    std::optional<SortType> folderSortType{};
    std::optional<bool> folderSortDescending{};
    std::optional<std::optional<QString>> filterArtist{};
    std::optional<std::optional<QString>> filterAlbum{};
    std::optional<OrderedIdSet> favoriteTrackIds{};
    std::optional<bool> showFavoritesOnly{};
    std::optional<std::optional<QString>> scanNotice{};
};

}  // namespace torvelina::library

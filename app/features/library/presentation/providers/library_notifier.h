#pragma once
// The library's one writer of `LibraryState`: it loads the stored tracks (with the user's own
// covers laid over them), decides at start whether the music sources changed since the last
// start-up scan, runs the two scan passes, owns the music sources, the favourites, the search and
// the hidden tracks, deletes files to the Trash and keeps favourites and playlists free of tracks
// that left the library. Operations never fail towards the screens: a failure becomes the state's
// error message (hiding reports a failed write to its caller). UI thread.

#include "app/core/services/permission_service.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/library/data/cover_overrides.h"
#include "app/features/library/data/media_file_service.h"
#include "app/features/library/data/scanner/local_music_scanner.h"
#include "app/features/library/domain/library_state.h"
#include "app/features/library/domain/usecases/library_use_cases.h"
#include "app/features/playback/domain/repositories/playlist_repository.h"
#include "platform/state/generation_counter.h"
#include "platform/state/notifier.h"

#include <QCoroTask>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace torvelina::library {

struct LibraryNotifierDependencies {
    QList<playback::Track> storedTracks;  // the box's records, without cover overrides
    // Whether the box was written since `storedTracks` were read from it; unset: read it again.
    std::function<bool()> storedTracksOutdated;
    std::shared_ptr<const ScanMusic> scanMusic;
    std::shared_ptr<const GetAllTracks> getAllTracks;
    std::shared_ptr<const SearchTracks> searchTracks;
    std::shared_ptr<const DeleteTrack> deleteTrack;
    std::shared_ptr<const MediaFileService> mediaFiles;
    std::shared_ptr<const PermissionService> permissions;
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<LocalMusicScanner> scanner;
    std::shared_ptr<playback::PlaylistRepository> playlists;
    // The process's cover overrides; may throw (the tracks then stay as they are).
    std::function<std::shared_ptr<CoverOverrides>()> coverOverrides;
    std::function<bool()> trackBoxIsEmpty;
    std::function<void(const QStringList&)> publishFolders;
    std::function<void(const QStringList&)> publishFiles;
    std::function<void(const QMap<QString, QString>&)> publishHiddenTracks;
    std::function<void()> reloadPlaylists;
    std::function<void()> refreshLoudness;
};

class LibraryNotifier final : public Notifier<LibraryState> {
public:
    // Runs between the two passes; a failure ends the scan as a failed pass does.
    using AfterFirstPass = std::function<QCoro::Task<Result<void>>()>;

    explicit LibraryNotifier(LibraryNotifierDependencies dependencies);

    // The start-up sequence: favourites, sort order, permission, stored tracks, then a scan unless
    // the fingerprint says nothing changed. Started once by the provider.
    QCoro::Task<> start();

    QCoro::Task<> loadTracks();
    void applyCoverOverrides();
    QCoro::Task<bool> requestPermission();
    void openSettings() {}

    QCoro::Task<> addDesktopMusicFolder(QString path);
    QCoro::Task<> addDesktopMusicFiles(QStringList paths);
    QCoro::Task<> removeDesktopMusicFolder(QString path);
    QCoro::Task<> removeDesktopMusicFile(QString path);
    QCoro::Task<> clearAllMusicSources();

    // Two passes: a lightweight one shown as it goes, then the full one. The newest scan wins: an
    // older scan still running stops and publishes and stores nothing more.
    QCoro::Task<> scanMusic(AfterFirstPass afterFirstPass = {});
    QCoro::Task<> refresh() { return scanMusic(); }

    // Removes vanished track ids from the favourites and from every playlist.
    QCoro::Task<> cascadeRemoveTrackIds(QSet<QString> ids);

    // True when the track is a favourite afterwards. Any id can be marked.
    QCoro::Task<bool> toggleFavorite(QString trackId);
    void toggleFavoritesFilter();
    // Every call searches (no delay): the screens call it as the user types.
    void search(const QString& query);
    void clearSearch();

    // Leaves the tracks' files out of every scan from now on and drops the tracks from the
    // library, the track box, the favourites and the playlists. A failed write ends it there.
    QCoro::Task<Result<void>> hideTracksFromLibrary(QList<playback::Track> tracks);
    // Hidden paths compare as the scanner compares them (exactly: Linux names are case-sensitive).
    // Takes the path (or every path of the album, letter case counting) off the hidden list and
    // rescans; the tracks come back, though not into the playlists and favourites they left.
    QCoro::Task<Result<void>> unhideTrackFromLibrary(QString path);
    QCoro::Task<Result<void>> unhideAlbumFromLibrary(QString album);

    // Moves the track's file to the Trash and drops every track of that file (all songs of a CUE
    // image) from the library, the box, the favourites and the playlists. A refused or failed
    // move keeps everything and shows why.
    QCoro::Task<MediaFileDeleteResult> deleteTrack(QString trackId);

private:
    void publish(const LibraryState::Changes& changes) { setState(state().copyWith(changes)); }
    void loadFavorites();
    void loadSortOrder();
    QList<playback::Track> withCoverOverrides(const QList<playback::Track>& tracks) const;
    bool saveFavorites();
    Result<void> saveHiddenTracks(const QMap<QString, QString>& hidden);
    QCoro::Task<> removeFromPlaylists(QSet<QString> ids);
    // What a scan's left-out names make the library say, in the language in force now.
    static std::optional<QString> scanNoticeOf(const LeftOutNames& leftOut);
    // Shows why a deletion failed and gives the failed result.
    MediaFileDeleteResult deleteFailed(const Error& error);
    bool markSourcesConfigured();
    QCoro::Task<> rescanAndCleanupOrphans();
    // False (with the error shown) when the preferences file could not be written.
    bool written(bool ok);
    QString absolute(const QString& path) const;

    LibraryNotifierDependencies deps_;
    std::shared_ptr<GenerationCounter> scans_ = std::make_shared<GenerationCounter>();
};

}  // namespace torvelina::library

#pragma once
// The library's providers: the scanner, the track repository and its use cases, the music
// sources and hidden tracks as screens list them, the user's covers, the playlists, and
// `libraryProvider`, whose notifier starts the library (and its start-up scan) when first read.

#include "app/core/services/permission_service.h"
#include "app/core/storage/app_directories_provider.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/library/data/cover_overrides.h"
#include "app/features/library/data/library_repository_impl.h"
#include "app/features/library/data/media_file_service.h"
#include "app/features/library/data/playlist_repository_impl.h"
#include "app/features/library/data/scanner/local_music_scanner.h"
#include "app/features/library/domain/usecases/library_use_cases.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/library/presentation/providers/library_notifier.h"
#include "app/features/library/presentation/providers/library_preferences.h"
#include "app/features/library/presentation/providers/loudness_alignment_provider.h"
#include "app/features/library/presentation/providers/playlists_notifier.h"
#include "platform/state/async_tasks.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

#include <QMap>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace torvelina::library {

// One scanner for the whole run, made from the saved sources; the notifier keeps it current.
extern const Provider<std::shared_ptr<LocalMusicScanner>> musicScannerProvider;

extern const Provider<std::shared_ptr<LibraryRepository>> libraryRepositoryProvider;

extern const Provider<std::shared_ptr<const ScanMusic>> scanMusicUseCaseProvider;
extern const Provider<std::shared_ptr<const GetAllTracks>> getAllTracksUseCaseProvider;
extern const Provider<std::shared_ptr<const SearchTracks>> searchTracksUseCaseProvider;
extern const Provider<std::shared_ptr<const DeleteTrack>> deleteTrackUseCaseProvider;

extern const Provider<std::shared_ptr<const PermissionService>> permissionServiceProvider;
extern const Provider<std::shared_ptr<const MediaFileService>> mediaFileServiceProvider;

// The chosen folders and files and the hidden tracks, as the sources sheet and the settings list
// them; only the library notifier writes them after their first reading.
extern const NotifierProvider<StateController<QStringList>> desktopMusicFoldersProvider;
extern const NotifierProvider<StateController<QStringList>> desktopMusicFilesProvider;
extern const NotifierProvider<StateController<QMap<QString, QString>>> hiddenTrackPathsProvider;

// The user's own covers, read once for the whole run.
extern const Provider<std::shared_ptr<CoverOverrides>> coverOverridesProvider;

extern const Provider<std::shared_ptr<playback::PlaylistRepository>> playlistRepositoryProvider;

extern const NotifierProvider<PlaylistsNotifier> playlistsProvider;

extern const NotifierProvider<LibraryNotifier> libraryProvider;

}  // namespace torvelina::library

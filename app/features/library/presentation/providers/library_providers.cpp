// The providers that library_providers.h declares.
#include "app/features/library/presentation/providers/library_providers.h"

#include "app/core/utils/huge_pages.h"
#include "app/core/utils/parallel_for.h"
#include "app/core/utils/usable_cores.h"
#include "platform/state/subscription.h"

#include <algorithm>

namespace torvelina::library {

namespace {

// An upper bound only: usableCores() lowers it on smaller machines, so two usable cores give two
// threads and sixteen give four.
constexpr unsigned kMaxConversionThreads = 4;
// At this size 50,000 tracks make 25 chunks, the last one holding 848.
constexpr std::size_t kTracksPerChunk = 2048;

}  // namespace

// Everything is taken with read, not watch, so later preference changes do not rebuild the
// scanner. Only the keys of the hidden map, the file paths, are passed on; the album names stay
// behind.
const Provider<std::shared_ptr<LocalMusicScanner>> musicScannerProvider{
    "musicScannerProvider", [](Ref& ref) {
        const auto preferences = ref.read(sharedPreferencesProvider);
        return std::make_shared<LocalMusicScanner>(
            savedDesktopMusicFiles(*preferences), savedDesktopMusicFolders(*preferences),
            savedHiddenTracks(*preferences).keys(), savedSourcesConfigured(*preferences),
            ScannerEnvironment::standard(ref.read(appDirectoriesProvider).supportDirectory));
    }};

// The spelled-out return type converts the implementation's pointer to the interface the use cases
// take. The four use cases below read this provider, so they share one repository and through it
// one scanner and one track box.
const Provider<std::shared_ptr<LibraryRepository>> libraryRepositoryProvider{
    "libraryRepositoryProvider", [](Ref& ref) -> std::shared_ptr<LibraryRepository> {
        return std::make_shared<LibraryRepositoryImpl>(ref.read(musicScannerProvider),
                                                       ref.read(trackBoxProvider));
    }};

const Provider<std::shared_ptr<const ScanMusic>> scanMusicUseCaseProvider{
    "scanMusicUseCaseProvider",
    [](Ref& ref) { return std::make_shared<const ScanMusic>(ref.read(libraryRepositoryProvider)); }};

const Provider<std::shared_ptr<const GetAllTracks>> getAllTracksUseCaseProvider{
    "getAllTracksUseCaseProvider",
    [](Ref& ref) { return std::make_shared<const GetAllTracks>(ref.read(libraryRepositoryProvider)); }};

const Provider<std::shared_ptr<const SearchTracks>> searchTracksUseCaseProvider{
    "searchTracksUseCaseProvider",
    [](Ref& ref) { return std::make_shared<const SearchTracks>(ref.read(libraryRepositoryProvider)); }};

const Provider<std::shared_ptr<const DeleteTrack>> deleteTrackUseCaseProvider{
    "deleteTrackUseCaseProvider",
    [](Ref& ref) { return std::make_shared<const DeleteTrack>(ref.read(libraryRepositoryProvider)); }};

const Provider<std::shared_ptr<const PermissionService>> permissionServiceProvider{
    "permissionServiceProvider", [](Ref&) { return std::make_shared<const PermissionService>(); }};

const Provider<std::shared_ptr<const MediaFileService>> mediaFileServiceProvider{
    "mediaFileServiceProvider", [](Ref&) { return std::make_shared<const MediaFileService>(); }};

// The preferences supply only the first value. Later ones arrive through publishFolders, which
// libraryProvider hands to its notifier; the files and hidden tracks below work the same way.
const NotifierProvider<StateController<QStringList>> desktopMusicFoldersProvider{
    "desktopMusicFoldersProvider", [](Ref& ref) {
        return std::make_shared<StateController<QStringList>>(
            savedDesktopMusicFolders(*ref.read(sharedPreferencesProvider)));
    }};

const NotifierProvider<StateController<QStringList>> desktopMusicFilesProvider{
    "desktopMusicFilesProvider", [](Ref& ref) {
        return std::make_shared<StateController<QStringList>>(
            savedDesktopMusicFiles(*ref.read(sharedPreferencesProvider)));
    }};

const NotifierProvider<StateController<QMap<QString, QString>>> hiddenTrackPathsProvider{
    "hiddenTrackPathsProvider", [](Ref& ref) {
        return std::make_shared<StateController<QMap<QString, QString>>>(
            savedHiddenTracks(*ref.read(sharedPreferencesProvider)));
    }};

// libraryProvider passes this on as a function rather than a value, so creating the library
// notifier does not by itself read the covers from the support directory.
const Provider<std::shared_ptr<CoverOverrides>> coverOverridesProvider{
    "coverOverridesProvider",
    [](Ref& ref) { return CoverOverrides::load(ref.read(appDirectoriesProvider).supportDirectory); }};

const Provider<std::shared_ptr<playback::PlaylistRepository>> playlistRepositoryProvider{
    "playlistRepositoryProvider", [](Ref& ref) -> std::shared_ptr<playback::PlaylistRepository> {
        return std::make_shared<PlaylistRepositoryImpl>(ref.read(playlistBoxProvider));
    }};

const NotifierProvider<PlaylistsNotifier> playlistsProvider{
    "playlistsProvider", [](Ref& ref) {
        auto notifier = std::make_shared<PlaylistsNotifier>(ref.read(playlistRepositoryProvider));
        // The load is detached, so whoever reads this provider gets the notifier without waiting
        // for the playlists and has to follow its state to see them arrive.
        startDetached(notifier->loadPlaylists(), "loading the playlists");
        return notifier;
    }};

// Copies the stored tracks out of the box, starts watching the box for writes, fills in the
// remaining dependencies and only then makes the notifier. Actions on other providers are passed
// as functions that look the provider up when called, so those providers are not created here.
const NotifierProvider<LibraryNotifier> libraryProvider{
    "libraryProvider", [](Ref& ref) {
        LibraryNotifierDependencies deps;
        const auto box = ref.read(trackBoxProvider);
        const auto models = box->values();
        // A few threads make the tracks: alone this one took a tenth of a second for 50,000, most
        // of it waiting on memory. Their 12 MB (at 50,000) come in huge pages where the system
        // allows, a few faults instead of thousands.
        deps.storedTracks.reserve(qsizetype(models.size()));
        // Has to stand between reserve and resize: reserve fixes the address of the memory, and
        // resize is the first to touch its pages by constructing the tracks. Advice given after
        // that would come too late for those page faults.
        adviseHugePages(deps.storedTracks.data(), models.size() * sizeof(playback::Track));
        deps.storedTracks.resize(qsizetype(models.size()));
        // Taken once, after the last resize and on this thread, so any detaching of the list
        // happens here. The workers then write through a plain pointer and never call into the
        // shared container.
        playback::Track* tracks = deps.storedTracks.data();
        // Each index writes its own element and reads its own model, so the threads need no lock.
        parallelFor(models.size(), std::min(kMaxConversionThreads, usableCores()), kTracksPerChunk,
                    [&](std::size_t i, unsigned) { tracks[i] = models[i]->toEntity(); });
        // The flag is shared by the watcher, which sets it at a write to the box, and by
        // storedTracksOutdated, which reads it. It is never reset: once the box has been written,
        // the copied tracks count as outdated for good.
        auto written = std::make_shared<bool>(false);
        auto watching = std::make_shared<Subscription>(box->raw().watch([written] { *written = true; }));
        // The body does not use watching, but capturing it ties the subscription's life to this
        // function. Without it the subscription would be destroyed at the end of this lambda.
        deps.storedTracksOutdated = [written, watching] { return *written; };
        deps.scanMusic = ref.read(scanMusicUseCaseProvider);
        deps.getAllTracks = ref.read(getAllTracksUseCaseProvider);
        deps.searchTracks = ref.read(searchTracksUseCaseProvider);
        deps.deleteTrack = ref.read(deleteTrackUseCaseProvider);
        deps.mediaFiles = ref.read(mediaFileServiceProvider);
        deps.permissions = ref.read(permissionServiceProvider);
        deps.preferences = ref.read(sharedPreferencesProvider);
        deps.scanner = ref.read(musicScannerProvider);
        deps.playlists = ref.read(playlistRepositoryProvider);
        // The functions below keep this raw pointer, so the container must outlive every call the
        // notifier makes to them.
        ProviderContainer* container = &ref.container();
        deps.coverOverrides = [container] { return container->read(coverOverridesProvider); };
        // Holds the box weakly so that the notifier does not keep it alive. A box that is already
        // gone counts as empty.
        deps.trackBoxIsEmpty = [weak = std::weak_ptr(box)] {
            const auto open = weak.lock();
            return !open || open->isEmpty();
        };
        deps.publishFolders = [container](const QStringList& folders) {
            container->notifier(desktopMusicFoldersProvider).set(folders);
        };
        deps.publishFiles = [container](const QStringList& files) {
            container->notifier(desktopMusicFilesProvider).set(files);
        };
        deps.publishHiddenTracks = [container](const QMap<QString, QString>& hidden) {
            container->notifier(hiddenTrackPathsProvider).set(hidden);
        };
        deps.reloadPlaylists = [container] {
            startDetached(container->notifier(playlistsProvider).loadPlaylists(), "reloading the playlists");
        };
        deps.refreshLoudness = [container] {
            container->notifier(library::loudnessAlignmentProvider).refreshAfterLibraryChange();
        };
        auto notifier = std::make_shared<LibraryNotifier>(std::move(deps));
        // The start-up scan begins once the event loop runs, after start-up has finished: what
        // start-up leaves behind never depends on how quickly the pool threads walk the folders.
        QTimer::singleShot(0, [weak = std::weak_ptr<LibraryNotifier>(notifier)] {
            // If the notifier was released before the event loop ran, the weak pointer is empty
            // and nothing is started.
            if (const auto alive = weak.lock()) startDetached(alive->start(), "starting the library");
        });
        return notifier;
    }};

}  // namespace torvelina::library

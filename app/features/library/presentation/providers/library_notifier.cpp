/*
 * Keeps the library state in step with the preferences, the scanner, the track box and the
 * playlists. A change of music sources is written to the preferences first, then handed to the
 * scanner and the publish callbacks, and ends in scanMusic(); removals add a comparison of track
 * ids before and after that scan, and the difference is cleared from favourites and playlists.
 * State changes go through publish(), which replaces just the fields it is given. The coroutines
 * hold keepAlive() while they run, and since the state can change or the notifier be disposed
 * during a co_await, values needed afterwards are copied or read again.
 */
#include "app/features/library/presentation/providers/library_notifier.h"

#include "app/core/localization/l10n.h"
#include "app/core/logging/log.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/storage/storage_failure_reason.h"
#include "app/core/utils/freed_memory.h"
#include "app/features/library/data/library_console.h"
#include "app/features/library/domain/library_path.h"
#include "app/features/library/domain/library_repository.h"
#include "app/features/library/presentation/delete_status_texts.h"
#include "app/features/library/presentation/providers/library_preferences.h"
#include "platform/base/utf8.h"

#include <QFileInfo>

namespace torvelina::library {

using playback::Track;

namespace {

QString errorText(const Error& e) { return QString::fromStdString(e.message); }

// Shaped as a task so that scanMusic() can await it between its passes. The arguments are taken by
// value and live in the coroutine's own frame. With no fingerprint it succeeds and leaves the
// stored one alone.
QCoro::Task<Result<void>> storeFingerprint(std::shared_ptr<PreferencesStore> preferences,
                                           std::optional<QString> fingerprint) {
    if (fingerprint && !preferences->setString(prefs::libraryFingerprint.key(), *fingerprint)) {
        co_return Result<void>::failure("the library fingerprint could not be stored");
    }
    co_return Result<void>::success();
}

// Tracks with the same id collapse into one entry, so the set can be smaller than the list.
QSet<QString> idsOf(const QList<Track>& tracks) {
    QSet<QString> ids;
    ids.reserve(tracks.size());
    for (const Track& t : tracks) ids.insert(t.id);
    return ids;
}

}  // namespace

// The base class is initialised before deps_, so the tracks are read from the parameter before it
// is moved from. They are shown without cover overrides until start() lays those on.
LibraryNotifier::LibraryNotifier(LibraryNotifierDependencies dependencies)
    : Notifier(LibraryState().copyWith({.tracks = dependencies.storedTracks})),
      deps_(std::move(dependencies)) {
    // Not clear(): on a list the state shares, that makes an empty buffer of the same capacity.
    deps_.storedTracks = {};
}

void LibraryNotifier::loadFavorites() {
    const QString key = prefs::libraryFavorites.key();
    const auto text = deps_.preferences->getString(key);
    if (!text) return;
    const std::optional<QStringList> ids = favoriteIdsFromJson(*text);
    if (!ids) {
        // Text that does not parse is removed, so the next start finds no value instead of failing
        // on the same text again.
        deps_.preferences->remove(key);
        return;
    }
    // The ids are taken as stored, without a check against the track list; the full pass of
    // scanMusic() later drops those no longer in the library.
    publish({.favoriteTrackIds = OrderedIdSet(*ids)});
}

// All four values go out in one publish. A missing sort name leaves its field out, so the state
// keeps its current value, while a missing direction is set to false.
void LibraryNotifier::loadSortOrder() {
    LibraryState::Changes changes;
    const PreferencesStore& p = *deps_.preferences;
    if (const auto name = p.getString(prefs::librarySortType.key())) changes.sortType = sortTypeNamed(*name);
    if (const auto name = p.getString(prefs::libraryFolderSortType.key())) {
        changes.folderSortType = sortTypeNamed(*name);
    }
    changes.sortDescending = p.getBool(prefs::librarySortDescending.key()).value_or(false);
    changes.folderSortDescending = p.getBool(prefs::libraryFolderSortDescending.key()).value_or(false);
    publish(changes);
}

// Favourites and sort order are published before the permission question, so they are in the state
// even when access is refused and the sequence ends there.
QCoro::Task<> LibraryNotifier::start() {
    auto alive = keepAlive();
    loadFavorites();
    loadSortOrder();

    auto asking = deps_.permissions->hasAudioPermission();
    const bool granted = co_await asking;
    if (disposed()) co_return;
    // An empty optional given explicitly clears the old message; leaving the field out of the
    // change would keep it.
    publish({.hasPermission = granted, .errorMessage = std::optional<QString>()});
    if (!granted) co_return;

    // The state holds the box's records from the start; a large library is read once, not twice,
    // unless something was stored in between.
    if (deps_.storedTracksOutdated && !deps_.storedTracksOutdated()) {
        applyCoverOverrides();
    } else {
        auto loading = loadTracks();
        co_await loading;
        if (disposed()) co_return;
    }
    // The library's start-up copies are gone now; their pages need not stay with the process.
    returnFreedMemory();

    auto fingerprinting = deps_.scanner->desktopLibraryFingerprint();
    const std::optional<QString> fingerprint = co_await fingerprinting;
    if (disposed()) co_return;
    const std::optional<QString> stored = deps_.preferences->getString(prefs::libraryFingerprint.key());
    // Without the callback the list in the state stands in for the box.
    const bool boxEmpty = deps_.trackBoxIsEmpty ? deps_.trackBoxIsEmpty() : state().tracks().isEmpty();

    // The first test matters because two empty optionals compare equal: with no fingerprint taken
    // and none stored, the scan would be skipped. An empty box is scanned even when the
    // fingerprints match, for example "a" and "a".
    if (fingerprint && fingerprint == stored && !boxEmpty) {
        LibraryConsole::library(QStringLiteral("фонотека не менялась (") + *fingerprint +
                                QStringLiteral(") — обход при запуске пропущен"));
        co_return;
    }
    LibraryConsole::library(QStringLiteral("фонотека изменилась (было ") +
                            stored.value_or(QStringLiteral("неизвестно")) + QStringLiteral(", стало ") +
                            fingerprint.value_or(QStringLiteral("не снято")) + QStringLiteral(") — обхожу"));
    // The fingerprint is stored once the first pass is shown: a start-up scan that fails before
    // then is tried again at the next start.
    AfterFirstPass afterFirstPass = [preferences = deps_.preferences, fingerprint] {
        // This is the fingerprint taken before the scan, not a newer one, so a later change that
        // alters it still shows as a difference at the next start.
        return storeFingerprint(preferences, fingerprint);
    };
    auto scanning = scanMusic(std::move(afterFirstPass));
    co_await scanning;
}

QList<Track> LibraryNotifier::withCoverOverrides(const QList<Track>& tracks) const {
    // Hands back the same list, sharing its buffer, which applyCoverOverrides() recognises as
    // nothing to publish.
    if (!deps_.coverOverrides) return tracks;
    return deps_.coverOverrides()->apply(tracks);
}

// Reads the box without suspending, so the loading flag goes on and off within one call. A failed
// read leaves the tracks already shown in place.
QCoro::Task<> LibraryNotifier::loadTracks() {
    auto alive = keepAlive();
    publish({.isLoading = true, .errorMessage = std::optional<QString>()});
    const Result<QList<Track>> stored = deps_.getAllTracks->call();
    if (!stored) {
        const AppLocalizations& l10n = L10n::current();
        publish({.isLoading = false,
                 .errorMessage = l10n.errWithDetails(l10n.errLoad(), errorText(stored.error()))});
        co_return;
    }
    publish({.tracks = withCoverOverrides(stored.value()), .isLoading = false});
}

void LibraryNotifier::applyCoverOverrides() {
    const QList<Track> covered = withCoverOverrides(state().tracks());
    // Compares buffers, not elements, so it costs the same for a library of any size. A list that
    // came back untouched causes no publish.
    if (covered.isSharedWith(state().tracks())) return;
    publish({.tracks = covered});
}

QCoro::Task<bool> LibraryNotifier::requestPermission() {
    auto alive = keepAlive();
    auto asking = deps_.permissions->requestAudioPermission();
    const bool granted = co_await asking;
    // The answer is still returned after disposal, but the state is no longer touched.
    if (disposed()) co_return granted;
    const AppLocalizations& l10n = L10n::current();
    publish({.hasPermission = granted,
             .errorMessage = granted ? std::optional<QString>() : std::optional(l10n.accessDeniedExplain())});
    if (granted) {
        auto loading = loadTracks();
        co_await loading;
        // loadTracks() clears the message when it begins, so one present now comes from the load.
        // It is replaced by a text saying that access was given but reading failed.
        if (!disposed() && state().errorMessage()) {
            publish({.errorMessage = L10n::current().accessGrantedReadFailed()});
        }
    }
    co_return granted;
}

// Passes the result through, so a caller can write and bail out in one condition while the error
// is shown here.
bool LibraryNotifier::written(bool ok) {
    if (!ok) {
        const AppLocalizations& l10n = L10n::current();
        publish({.errorMessage = l10n.errWithDetails(
                     l10n.errScan(), QStringLiteral("the preferences file could not be written"))});
    }
    return ok;
}

// Brings a path into the form the scanner uses, so that it compares equal to the entries already
// listed. An empty result means the scanner kept nothing of it.
QString LibraryNotifier::absolute(const QString& path) const {
    const QStringList normalized = deps_.scanner->normalized({path});
    return normalized.isEmpty() ? QString() : normalized.front();
}

// The preference goes first: when it cannot be written, the scanner's flag stays as it was and the
// caller stops before scanning.
bool LibraryNotifier::markSourcesConfigured() {
    if (!written(deps_.preferences->setBool(prefs::desktopMusicSourcesConfiguredV1.key(), true)))
        return false;
    deps_.scanner->setSourcesConfigured();
    return true;
}

// Writes the whole list as it stands in the state, so a change has to be published before this is
// called. It shows nothing itself; each caller decides whether a failure is logged or reported.
bool LibraryNotifier::saveFavorites() {
    return deps_.preferences->setString(prefs::libraryFavorites.key(),
                                        favoriteIdsToJson(state().favoriteTrackIds().ids()));
}

QCoro::Task<> LibraryNotifier::addDesktopMusicFolder(QString path) {
    auto alive = keepAlive();
    const QString folder = absolute(path);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        publish({.errorMessage = L10n::current().selectedFolderNotFound()});
        co_return;
    }
    QStringList folders = deps_.scanner->desktopMusicFolders();
    // A folder already listed is not added twice, but the steps below still run, so choosing it
    // again rescans.
    if (!folders.contains(folder)) folders.append(folder);
    if (!written(deps_.preferences->setStringList(prefs::desktopMusicFoldersV1.key(), folders))) co_return;
    // The single-folder key holds the first entry of the list. The list has at least one entry
    // here, which front() requires.
    if (!written(deps_.preferences->setString(prefs::desktopMusicFolder.key(), folders.front()))) co_return;
    // Reached only after both writes succeeded, so a failed write leaves the scanner on its old
    // folders.
    deps_.scanner->setDesktopMusicFolders(folders);
    // The list is read back from the scanner, so listeners get what it holds and not the local
    // copy.
    if (deps_.publishFolders) deps_.publishFolders(deps_.scanner->desktopMusicFolders());
    if (!markSourcesConfigured()) co_return;
    auto scanning = scanMusic();
    co_await scanning;
}

QCoro::Task<> LibraryNotifier::addDesktopMusicFiles(QStringList paths) {
    auto alive = keepAlive();
    QStringList files = deps_.scanner->desktopMusicFiles();
    bool appended = false;
    for (const QString& path : paths) {
        const QString file = absolute(path);
        // Tested against the growing list, so a path given twice is added once: B listed and A, A
        // given makes B, A. Missing files are passed over without a message.
        if (file.isEmpty() || !QFileInfo(file).isFile() || files.contains(file)) continue;
        files.append(file);
        appended = true;
    }
    // With nothing new there is no write and no scan; only an earlier error message is cleared.
    if (!appended) {
        publish({.errorMessage = std::optional<QString>()});
        co_return;
    }
    if (!written(deps_.preferences->setStringList(prefs::desktopMusicFilesV1.key(), files))) co_return;
    deps_.scanner->setDesktopMusicFiles(files);
    if (deps_.publishFiles) deps_.publishFiles(deps_.scanner->desktopMusicFiles());
    if (!markSourcesConfigured()) co_return;
    auto scanning = scanMusic();
    co_await scanning;
}

QCoro::Task<> LibraryNotifier::removeDesktopMusicFile(QString path) {
    auto alive = keepAlive();
    const QString file = absolute(path);
    QStringList files = deps_.scanner->desktopMusicFiles();
    // A file that was not listed ends it here, without a write or a scan.
    if (files.removeAll(file) == 0) co_return;
    if (!written(deps_.preferences->setStringList(prefs::desktopMusicFilesV1.key(), files))) co_return;
    deps_.scanner->setDesktopMusicFiles(files);
    if (deps_.publishFiles) deps_.publishFiles(deps_.scanner->desktopMusicFiles());
    if (!markSourcesConfigured()) co_return;
    auto cleaning = rescanAndCleanupOrphans();
    co_await cleaning;
}

QCoro::Task<> LibraryNotifier::removeDesktopMusicFolder(QString path) {
    auto alive = keepAlive();
    const QString folder = absolute(path);
    QStringList folders = deps_.scanner->desktopMusicFolders();
    if (folders.removeAll(folder) == 0) co_return;
    if (!written(deps_.preferences->setStringList(prefs::desktopMusicFoldersV1.key(), folders))) co_return;
    // The single-folder key follows the new first entry: A, B without A stores B. When the last
    // folder goes, the key is removed, since front() must not be called on an empty list.
    const bool legacyWritten =
        folders.isEmpty() ? deps_.preferences->remove(prefs::desktopMusicFolder.key())
                          : deps_.preferences->setString(prefs::desktopMusicFolder.key(), folders.front());
    if (!written(legacyWritten)) co_return;
    deps_.scanner->setDesktopMusicFolders(folders);
    if (deps_.publishFolders) deps_.publishFolders(deps_.scanner->desktopMusicFolders());
    if (!markSourcesConfigured()) co_return;
    auto cleaning = rescanAndCleanupOrphans();
    co_await cleaning;
}

// All three source preferences are written before the scanner is touched, so a failure among them
// stops with the scanner still on its old folders and files.
QCoro::Task<> LibraryNotifier::clearAllMusicSources() {
    auto alive = keepAlive();
    if (!written(deps_.preferences->setStringList(prefs::desktopMusicFoldersV1.key(), {}))) co_return;
    if (!written(deps_.preferences->setStringList(prefs::desktopMusicFilesV1.key(), {}))) co_return;
    if (!written(deps_.preferences->remove(prefs::desktopMusicFolder.key()))) co_return;
    deps_.scanner->setDesktopMusicFolders({});
    deps_.scanner->setDesktopMusicFiles({});
    if (deps_.publishFolders) deps_.publishFolders({});
    if (deps_.publishFiles) deps_.publishFiles({});
    if (!markSourcesConfigured()) co_return;
    auto cleaning = rescanAndCleanupOrphans();
    co_await cleaning;
}

QCoro::Task<> LibraryNotifier::rescanAndCleanupOrphans() {
    auto alive = keepAlive();
    // Taken before the scan replaces the list. With ids 1, 2, 3 before and 1, 3 after, the
    // vanished set is 2. The full pass prunes favourites itself but not playlists, so the
    // difference is needed for those.
    const QSet<QString> before = idsOf(state().tracks());
    auto scanning = scanMusic();
    co_await scanning;
    if (disposed()) co_return;
    QSet<QString> vanished = before;
    vanished.subtract(idsOf(state().tracks()));
    auto cascading = cascadeRemoveTrackIds(std::move(vanished));
    co_await cascading;
}

QCoro::Task<> LibraryNotifier::cascadeRemoveTrackIds(QSet<QString> ids) {
    auto alive = keepAlive();
    if (ids.isEmpty()) co_return;
    const OrderedIdSet kept = state().favoriteTrackIds().without(ids);
    // without() can only take ids away, so a smaller size means a favourite was hit. Otherwise
    // both the publish and the write are skipped.
    if (kept.size() < state().favoriteTrackIds().size()) {
        publish({.favoriteTrackIds = kept});
        // A failed write is only logged, and the playlists are still cleaned below.
        if (!saveFavorites()) Log::warning(QStringLiteral("Library favourites could not be stored"));
    }
    auto cleaning = removeFromPlaylists(std::move(ids));
    co_await cleaning;
}

QCoro::Task<> LibraryNotifier::removeFromPlaylists(QSet<QString> ids) {
    auto alive = keepAlive();
    if (!deps_.playlists || ids.isEmpty()) co_return;
    auto reading = deps_.playlists->getAllPlaylists();
    const QList<playback::Playlist> playlists = co_await reading;
    // Each playlist is copied because removeTrack() gives back a new one, which is assigned over
    // the copy once per id.
    for (playback::Playlist playlist : playlists) {
        const bool holds = std::any_of(playlist.trackIds.cbegin(), playlist.trackIds.cend(),
                                       [&](const QString& id) { return ids.contains(id); });
        // Playlists without any of the ids are not written.
        if (!holds) continue;
        for (const QString& id : ids) playlist = playlist.removeTrack(id);
        auto updating = deps_.playlists->updatePlaylist(playlist);
        if (const Result<void> updated = co_await updating; !updated) {
            // The favourites are clean already; a playlist left as it was shows a missing track.
            Log::warning(QStringLiteral("Playlists could not be cleaned of removed tracks"),
                         errorText(updated.error()));
            co_return;
        }
    }
    // Asked for once, after the last update, and not once per playlist.
    if (deps_.reloadPlaylists) deps_.reloadPlaylists();
}

QCoro::Task<bool> LibraryNotifier::toggleFavorite(QString trackId) {
    auto alive = keepAlive();
    const bool wasFavorite = state().favoriteTrackIds().contains(trackId);
    QStringList ids = state().favoriteTrackIds().ids();
    if (wasFavorite) {
        ids.removeAll(trackId);
    } else {
        ids.append(trackId);
    }
    // Published before saving, because saveFavorites() reads the state. If the write fails, the
    // new mark stays in the state and the failure is logged.
    publish({.favoriteTrackIds = OrderedIdSet(ids)});
    if (!saveFavorites()) Log::warning(QStringLiteral("Library favourites could not be stored"));
    co_return !wasFavorite;
}

void LibraryNotifier::toggleFavoritesFilter() {
    publish({.showFavoritesOnly = !state().showFavoritesOnly()});
}

// The query is published before the search runs, so the state holds the typed text even if the
// search fails; the earlier results then stay. An empty query clears the results without
// searching.
void LibraryNotifier::search(const QString& query) {
    publish({.searchQuery = query});
    if (query.isEmpty()) {
        publish({.searchResults = QList<Track>()});
        return;
    }
    const Result<QList<Track>> found = deps_.searchTracks->call(query);
    if (!found) {
        const AppLocalizations& l10n = L10n::current();
        publish({.errorMessage = l10n.errWithDetails(l10n.errSearch(), errorText(found.error()))});
        return;
    }
    publish({.searchResults = found.value()});
}

void LibraryNotifier::clearSearch() { publish({.searchResults = QList<Track>(), .searchQuery = QString()}); }

// Maps a path key to the track's album text. The scanner needs only the keys; the callback gets
// the whole map. Neither is told anything when the write fails.
Result<void> LibraryNotifier::saveHiddenTracks(const QMap<QString, QString>& hidden) {
    if (!deps_.preferences->setString(prefs::desktopHiddenTrackPathsV1.key(), hiddenTracksToJson(hidden))) {
        return Result<void>::failure("the hidden tracks could not be stored");
    }
    deps_.scanner->setHiddenPaths(hidden.keys());
    if (deps_.publishHiddenTracks) deps_.publishHiddenTracks(hidden);
    return {};
}

QCoro::Task<Result<void>> LibraryNotifier::hideTracksFromLibrary(QList<Track> tracks) {
    auto alive = keepAlive();
    if (tracks.isEmpty()) co_return Result<void>();
    QMap<QString, QString> hidden = savedHiddenTracks(*deps_.preferences);
    QSet<QString> ids;
    for (const Track& track : tracks) {
        // Songs cut from one file share a key, so they make a single entry, and the album of the
        // last one given is kept.
        hidden.insert(pathKey(track.filePath), track.album);
        ids.insert(track.id);
    }
    // Saved before anything is dropped, so a failure here leaves the list, the box and the
    // favourites as they were.
    if (auto saved = saveHiddenTracks(hidden); !saved) co_return saved;
    QList<Track> kept;
    for (const Track& track : state().tracks()) {
        if (!ids.contains(track.id)) kept.append(track);
    }
    publish({.tracks = std::move(kept)});
    // The list without the tracks is already published; a failed delete returns its error and
    // skips the favourites and playlists below.
    for (const Track& track : tracks) {
        if (auto deleted = deps_.deleteTrack->call(track.id); !deleted) co_return deleted;
    }
    auto cascading = cascadeRemoveTrackIds(std::move(ids));
    co_await cascading;
    co_return Result<void>();
}

QCoro::Task<Result<void>> LibraryNotifier::unhideTrackFromLibrary(QString path) {
    auto alive = keepAlive();
    QMap<QString, QString> hidden = savedHiddenTracks(*deps_.preferences);
    // Must use the same pathKey() form as hiding does, or the entry is not found. An unknown path
    // still leads to a save and a rescan.
    hidden.remove(pathKey(path));
    if (auto saved = saveHiddenTracks(hidden); !saved) co_return saved;
    auto scanning = scanMusic();
    co_await scanning;
    co_return Result<void>();
}

QCoro::Task<Result<void>> LibraryNotifier::unhideAlbumFromLibrary(QString album) {
    auto alive = keepAlive();
    QMap<QString, QString> hidden = savedHiddenTracks(*deps_.preferences);
    // Grouped by the trimmed album text, so an album stored with stray spaces comes back whole.
    const QString wanted = album.trimmed();
    // Only the surrounding spaces are ignored: "Live" also matches " Live " but not "live".
    hidden.removeIf([&wanted](const auto& entry) { return entry.value().trimmed() == wanted; });
    if (auto saved = saveHiddenTracks(hidden); !saved) co_return saved;
    auto scanning = scanMusic();
    co_await scanning;
    co_return Result<void>();
}

QCoro::Task<MediaFileDeleteResult> LibraryNotifier::deleteTrack(QString trackId) {
    auto alive = keepAlive();
    const auto found = std::find_if(state().tracks().cbegin(), state().tracks().cend(),
                                    [&trackId](const Track& t) { return t.id == trackId; });
    if (found == state().tracks().cend()) co_return deleteFailed(Error{"Трек не найден"});
    // Copied out because the iterator points into the state's list, which may be replaced while
    // the permission question is open.
    const Track track = *found;

    auto asking = deps_.permissions->requestMediaWritePermission();
    const bool granted = co_await asking;
    if (!granted) {
        publish({.errorMessage = L10n::current().noDeletePermission()});
        co_return MediaFileDeleteResult{MediaFileDeleteStatus::permissionDenied, std::nullopt};
    }

    const MediaFileDeleteResult result = deps_.mediaFiles->deleteAudio(track);
    // Cancelling is not an error, so no message is shown and the library stays unchanged.
    if (result.status == MediaFileDeleteStatus::cancelled) co_return result;
    // A file that was not found counts as deleted: it is gone either way, and its library entries
    // have to follow.
    if (result.status != MediaFileDeleteStatus::deleted && result.status != MediaFileDeleteStatus::notFound) {
        publish({.errorMessage = deleteErrorMessage(result.status)});
        co_return result;
    }

    // The file is gone, and with it every song a CUE sheet cut from it; a scan running now found
    // it before it went and must not store it again.
    if (deps_.scanner) deps_.scanner->forgetDeletedFile(track.filePath);
    // Collects every id with the same file path. Deleting one of three songs that share a file
    // puts all three ids in the set.
    QSet<QString> gone{track.id};
    for (const Track& t : state().tracks()) {
        if (t.filePath == track.filePath) gone.insert(t.id);
    }
    for (const QString& id : std::as_const(gone)) {
        if (auto deleted = deps_.deleteTrack->call(id); !deleted) co_return deleteFailed(deleted.error());
    }
    const OrderedIdSet favourites = state().favoriteTrackIds().without(gone);
    auto cleaning = removeFromPlaylists(gone);
    co_await cleaning;
    // Built after the await from the list the state holds by then, not from one read at the start.
    QList<Track> kept;
    for (const Track& t : state().tracks()) {
        if (!gone.contains(t.id)) kept.append(t);
    }
    publish({.tracks = std::move(kept), .favoriteTrackIds = favourites});
    // Has to follow the publish, since the favourites are saved from the state.
    if (!saveFavorites()) co_return deleteFailed(Error{"the favourites could not be stored"});
    co_return result;
}

std::optional<QString> LibraryNotifier::scanNoticeOf(const LeftOutNames& leftOut) {
    // An empty notice, once published, also takes away the one left by an earlier scan.
    if (leftOut.count == 0) return std::nullopt;
    // File names may hold bytes that are not valid UTF-8. They are escaped before the conversion,
    // which would otherwise turn them into replacement characters.
    const QString example = QString::fromStdString(escapeNonUtf8Bytes(leftOut.example.toStdString()));
    return L10n::current().libraryNamesLeftOut(leftOut.count, example);
}

// Publishes and returns in one step, so deleteTrack() can end with it directly.
MediaFileDeleteResult LibraryNotifier::deleteFailed(const Error& error) {
    const AppLocalizations& l10n = L10n::current();
    publish({.errorMessage = l10n.errWithDetails(l10n.errDelete(), errorText(error))});
    return MediaFileDeleteResult{MediaFileDeleteStatus::failed, errorText(error)};
}

QCoro::Task<> LibraryNotifier::scanMusic(AfterFirstPass afterFirstPass) {
    auto alive = keepAlive();
    // Makes this scan the current one and outdates those before it. If a running scan holds 5 and
    // this call gets 6, the older one's check turns true and it stops publishing.
    const std::int64_t generation = scans_->invalidate();
    // Held weakly so the check does not keep the counter alive; a counter that is gone counts as
    // superseded.
    const std::weak_ptr<GenerationCounter> counter = scans_;
    const AbandonCheck superseded = [counter, generation] {
        const auto scans = counter.lock();
        return !scans || !scans->isCurrent(generation);
    };
    // The partial callback captures this weak pointer, so it does not prolong the notifier's life
    // by itself.
    const std::weak_ptr<void> self = alive;

    publish({.isScanning = true, .errorMessage = std::optional<QString>()});
    const qsizetype shownBefore = state().tracks().size();
    // Partial lists only ever grow what is shown: a rescan never shrinks the list mid-way.
    const PartialTracks onPartial = [this, self, superseded, shownBefore](const QList<Track>& partial) {
        // The order matters: self is tested first, because disposed() may be called only on a
        // notifier that still exists.
        if (self.expired() || disposed() || superseded()) return;
        // With 500 tracks shown, a partial list of 200 is skipped and one of 520 is published.
        // From an empty library every partial list is shown.
        if (partial.size() < shownBefore) return;
        publish({.tracks = partial});
    };

    // A failed step ends the scan with the reason shown, unless a newer scan or the end of the
    // notifier made this one moot.
    const auto fail = [this, &superseded](const Error& error) {
        if (disposed() || superseded()) return;
        const AppLocalizations& l10n = L10n::current();
        // A result the disk did not take is said on whatever page the user is, with why in words.
        if (const std::optional<QString> file = tracksNotStoredFile(error)) {
            const QString text = l10n.storageTracksNotStored(*file, storageFailureReason(error, l10n));
            publish({.isScanning = false, .errorMessage = text, .scanNotice = text});
            return;
        }
        publish({.isScanning = false, .errorMessage = l10n.errWithDetails(l10n.errScan(), errorText(error))});
    };

    auto lightPass = deps_.scanMusic->call(ScanPass::lightweight, onPartial, superseded);
    Result<QList<Track>> light = co_await lightPass;
    if (!light) co_return fail(light.error());
    if (disposed() || superseded()) co_return;
    // The scanning flag goes off here although the full pass still follows. This list may be
    // shorter than the one before, unlike the partial ones.
    publish({.tracks = std::move(light).value(), .isScanning = false});

    // Runs before the full pass, and a failure here means that pass is not started.
    if (afterFirstPass) {
        auto after = afterFirstPass();
        if (const Result<void> stored = co_await after; !stored) co_return fail(stored.error());
        if (disposed() || superseded()) co_return;
    }

    // Given no partial callback, so this pass shows only its finished list.
    auto fullPass = deps_.scanMusic->call(ScanPass::full, {}, superseded);
    Result<QList<Track>> scanned = co_await fullPass;
    if (!scanned) co_return fail(scanned.error());
    if (disposed() || superseded()) co_return;
    QList<Track> full = withCoverOverrides(scanned.value());
    // Read from the state now, so favourites toggled during the scan are counted. Those whose
    // track is not in the new list are dropped.
    const OrderedIdSet favourites = state().favoriteTrackIds().keepingOnly(idsOf(full));
    // List, favourites and notice go out together, so no listener sees the new tracks with
    // favourites not yet pruned.
    publish({.tracks = std::move(full),
             .isScanning = false,
             .favoriteTrackIds = favourites,
             .scanNotice = scanNoticeOf(deps_.scanner ? deps_.scanner->leftOutNames() : LeftOutNames{})});
    // A failure is shown as a scan error and skips the loudness refresh, while the new list stays
    // published.
    if (!saveFavorites()) co_return fail(Error{"the favourites could not be stored"});
    if (deps_.refreshLoudness) deps_.refreshLoudness();
    // The scan's working lists and the library it replaced are gone.
    returnFreedMemory();
}

}  // namespace torvelina::library

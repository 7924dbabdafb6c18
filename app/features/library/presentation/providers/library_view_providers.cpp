// The providers that library_view_providers.h declares.
#include "app/features/library/presentation/providers/library_view_providers.h"

namespace torvelina::library {

// The notifier gets the store itself, not just the stored value, because it also writes later
// changes back. The two switches below are built the same way.
const NotifierProvider<LibrarySectionOrderNotifier> librarySectionOrderProvider{
    "librarySectionOrderProvider", [](Ref& ref) {
        return std::make_shared<LibrarySectionOrderNotifier>(ref.read(sharedPreferencesProvider));
    }};

const NotifierProvider<AlphabetIndexVisibilityNotifier> alphabetIndexVisibilityProvider{
    "alphabetIndexVisibilityProvider", [](Ref& ref) {
        return std::make_shared<AlphabetIndexVisibilityNotifier>(ref.read(sharedPreferencesProvider));
    }};

const NotifierProvider<ContinueAcrossFoldersNotifier> continueAcrossFoldersProvider{
    "continueAcrossFoldersProvider", [](Ref& ref) {
        return std::make_shared<ContinueAcrossFoldersNotifier>(ref.read(sharedPreferencesProvider));
    }};

const NotifierProvider<MarkedTrackNotifier> markedTrackIdProvider{
    "markedTrackIdProvider", [](Ref& ref) {
        auto notifier = std::make_shared<MarkedTrackNotifier>();
        // The listener below reports changes, so the track already current at this point has to be
        // taken in by hand.
        notifier->follow(currentTrackIdOf(ref.read(playback::playerProvider)));
        // Selecting the id alone narrows the player's state to what the mark depends on. The
        // callback holds the notifier weakly, so the listener does not keep it alive.
        ref.listen(select(playback::playerProvider, &currentTrackIdOf),
                   [weak = std::weak_ptr(notifier)](const std::optional<QString>& id) {
                       if (const auto alive = weak.lock()) alive->follow(id);
                   });
        return notifier;
    }};

// This request and the two below start absent, so nothing is asked of the library page until a
// screen sets one.
const StateProvider<std::optional<LibrarySection>> librarySectionRequestProvider{
    "librarySectionRequestProvider", std::nullopt};

const StateProvider<std::optional<QString>> requestedLibraryAlbumProvider{"requestedLibraryAlbumProvider",
                                                                          std::nullopt};

const StateProvider<std::optional<RevealFolderRequest>> revealFolderProvider{"revealFolderProvider",
                                                                             std::nullopt};

const NotifierProvider<PlayHistoryNotifier> playHistoryProvider{
    "playHistoryProvider", [](Ref& ref) {
        // The clock is passed in as a function returning milliseconds since the epoch, so the
        // notifier can ask for the time whenever it needs it.
        auto notifier = std::make_shared<PlayHistoryNotifier>(
            ref.read(sharedPreferencesProvider), [] { return QDateTime::currentMSecsSinceEpoch(); });
        ProviderContainer* container = &ref.container();
        // Id and playing flag are watched as one pair, so a pause of the same track, ("a1", true)
        // to ("a1", false), is a change as well as a new track.
        const auto playing = [](const playback::PlayerState& s) {
            return std::pair(currentTrackIdOf(s), s.isPlaying());
        };
        ref.listen(
            select(playback::playerProvider, playing),
            [weak = std::weak_ptr(notifier), container](const std::pair<std::optional<QString>, bool>& now) {
                const auto alive = weak.lock();
                if (!alive) return;
                // The pair carries only the id, so the full track is read from the player when the
                // callback runs.
                alive->playerChanged(now.first, now.second,
                                     container->read(playback::playerProvider).currentTrack());
            });
        return notifier;
    }};

const Provider<QList<playback::Track>> historyTracksProvider{
    "historyTracksProvider", [](Ref& ref) {
        // Both sources are watched, so the list is worked out again when the history gains an
        // entry and also when the library's tracks change, for instance after a scan.
        const QList<HistoryEntry> history = ref.watch(playHistoryProvider);
        return historyTracks(history, ref.watch(libraryProvider).tracks());
    }};

}  // namespace torvelina::library

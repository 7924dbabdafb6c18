#pragma once
// The providers that shape how the library is browsed: the section order, the two switches, the
// marked track, the three one-shot requests between screens (a screen sets one, the library page
// acts on it and sets it back to absent), and the play history with its library tracks.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/library/domain/history_tracks.h"
#include "app/features/library/domain/library_section.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_notifiers.h"
#include "app/features/library/presentation/providers/play_history_notifier.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

#include <QDateTime>

#include <optional>
#include <utility>

namespace torvelina::library {

struct RevealFolderRequest {
    QString folderPath;  // the folder to show
    QString trackPath;   // the file to point at in it
    bool operator==(const RevealFolderRequest&) const = default;
};

inline const NotifierProvider<LibrarySectionOrderNotifier> librarySectionOrderProvider{
    "librarySectionOrderProvider", [](Ref& ref) {
        return std::make_shared<LibrarySectionOrderNotifier>(ref.read(sharedPreferencesProvider));
    }};
inline const NotifierProvider<AlphabetIndexVisibilityNotifier> alphabetIndexVisibilityProvider{
    "alphabetIndexVisibilityProvider", [](Ref& ref) {
        return std::make_shared<AlphabetIndexVisibilityNotifier>(ref.read(sharedPreferencesProvider));
    }};
inline const NotifierProvider<ContinueAcrossFoldersNotifier> continueAcrossFoldersProvider{
    "continueAcrossFoldersProvider", [](Ref& ref) {
        return std::make_shared<ContinueAcrossFoldersNotifier>(ref.read(sharedPreferencesProvider));
    }};

inline std::optional<QString> currentTrackIdOf(const playback::PlayerState& state) {
    if (!state.currentTrack()) return std::nullopt;
    return state.currentTrack()->id;
}

// Follows the player from its creation on, the current track included.
inline const NotifierProvider<MarkedTrackNotifier> markedTrackIdProvider{
    "markedTrackIdProvider", [](Ref& ref) {
        auto notifier = std::make_shared<MarkedTrackNotifier>();
        notifier->follow(currentTrackIdOf(ref.read(playback::playerProvider)));
        ref.listen(select(playback::playerProvider, &currentTrackIdOf),
                   [weak = std::weak_ptr(notifier)](const std::optional<QString>& id) {
                       if (const auto alive = weak.lock()) alive->follow(id);
                   });
        return notifier;
    }};

inline const StateProvider<std::optional<LibrarySection>> librarySectionRequestProvider{
    "librarySectionRequestProvider", std::nullopt};
inline const StateProvider<std::optional<QString>> requestedLibraryAlbumProvider{
    "requestedLibraryAlbumProvider", std::nullopt};
inline const StateProvider<std::optional<RevealFolderRequest>> revealFolderProvider{"revealFolderProvider",
                                                                                    std::nullopt};

// Records from its creation on: start-up creates it, so the first track of a run is recorded.
// Only changes count, never the player's state at creation.
inline const NotifierProvider<PlayHistoryNotifier> playHistoryProvider{
    "playHistoryProvider", [](Ref& ref) {
        auto notifier = std::make_shared<PlayHistoryNotifier>(
            ref.read(sharedPreferencesProvider), [] { return QDateTime::currentMSecsSinceEpoch(); });
        ProviderContainer* container = &ref.container();
        const auto playing = [](const playback::PlayerState& s) {
            return std::pair(currentTrackIdOf(s), s.isPlaying());
        };
        ref.listen(
            select(playback::playerProvider, playing),
            [weak = std::weak_ptr(notifier), container](const std::pair<std::optional<QString>, bool>& now) {
                const auto alive = weak.lock();
                if (!alive) return;
                alive->playerChanged(now.first, now.second,
                                     container->read(playback::playerProvider).currentTrack());
            });
        return notifier;
    }};

inline const Provider<QList<playback::Track>> historyTracksProvider{
    "historyTracksProvider", [](Ref& ref) {
        const QList<HistoryEntry> history = ref.watch(playHistoryProvider);
        return historyTracks(history, ref.watch(libraryProvider).tracks());
    }};

}  // namespace torvelina::library

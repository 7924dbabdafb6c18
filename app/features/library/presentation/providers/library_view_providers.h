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

extern const NotifierProvider<LibrarySectionOrderNotifier> librarySectionOrderProvider;
extern const NotifierProvider<AlphabetIndexVisibilityNotifier> alphabetIndexVisibilityProvider;
extern const NotifierProvider<ContinueAcrossFoldersNotifier> continueAcrossFoldersProvider;

inline std::optional<QString> currentTrackIdOf(const playback::PlayerState& state) {
    if (!state.currentTrack()) return std::nullopt;
    return state.currentTrack()->id;
}

// Follows the player from its creation on, the current track included.
extern const NotifierProvider<MarkedTrackNotifier> markedTrackIdProvider;

extern const StateProvider<std::optional<LibrarySection>> librarySectionRequestProvider;
extern const StateProvider<std::optional<QString>> requestedLibraryAlbumProvider;
extern const StateProvider<std::optional<RevealFolderRequest>> revealFolderProvider;

// Records from its creation on: start-up creates it, so the first track of a run is recorded.
// Only changes count, never the player's state at creation.
extern const NotifierProvider<PlayHistoryNotifier> playHistoryProvider;

extern const Provider<QList<playback::Track>> historyTracksProvider;

}  // namespace torvelina::library

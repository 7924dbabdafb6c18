#pragma once
// How the library is browsed, apart from the library state: the section order and two switches
// kept in the preferences (published at once, then written), and the marked track that lists
// highlight. UI thread.

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preference_switch_notifier.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/library/domain/library_section.h"
#include "platform/base/result.h"
#include "platform/state/notifier.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace torvelina::library {

class LibrarySectionOrderNotifier final : public Notifier<QList<LibrarySection>> {
public:
    // Reads the stored order, repaired (never refused).
    explicit LibrarySectionOrderNotifier(std::shared_ptr<PreferencesStore> preferences);

    // Refuses an order that does not hold every section exactly once, changing nothing.
    Result<void> setOrder(const QList<LibrarySection>& order);

private:
    std::shared_ptr<PreferencesStore> preferences_;
};

// The alphabet index beside long lists; on unless switched off.
class AlphabetIndexVisibilityNotifier final : public PreferenceSwitchNotifier {
public:
    explicit AlphabetIndexVisibilityNotifier(std::shared_ptr<PreferencesStore> preferences)
        : PreferenceSwitchNotifier(std::move(preferences), prefs::libraryAlphabetIndexVisible, true) {}
};

// Whether playback started in a folder goes on into the next folders; off unless switched on.
class ContinueAcrossFoldersNotifier final : public PreferenceSwitchNotifier {
public:
    explicit ContinueAcrossFoldersNotifier(std::shared_ptr<PreferencesStore> preferences)
        : PreferenceSwitchNotifier(std::move(preferences), prefs::libraryContinuePlaybackAcrossFolders,
                                   false) {}
};

// The next mark when the player's current track becomes `newId`: stations and "no track" keep
// the last local or cloud track marked.
std::optional<QString> sleduyushchayaMetka(const std::optional<QString>& current,
                                           const std::optional<QString>& newId);

class MarkedTrackNotifier final : public Notifier<std::optional<QString>> {
public:
    MarkedTrackNotifier() : Notifier(std::nullopt) {}
    // The player's current track id changed (or is read for the first time).
    void follow(const std::optional<QString>& currentTrackId);
};

}  // namespace torvelina::library

/*
 * Keeps the folder-picture choice equal in the notifier's state, the library's flag and the store.
 */
#include "app/features/settings/presentation/providers/folder_art_notifier.h"

#include "app/core/storage/preference_keys.h"
#include "app/features/library/data/folder_art_first.h"

namespace torvelina {

// The base class is initialised before the members, so the stored value is read before the pointer
// is moved away. No store or no stored value means false.
FolderArtNotifier::FolderArtNotifier(std::shared_ptr<PreferencesStore> preferences,
                                     RefreshLibrary refreshLibrary)
    : Notifier(preferences ? preferences->getBool(prefs::libraryFolderArtFirst.key()).value_or(false)
                           : false),
      preferences_(std::move(preferences)),
      refreshLibrary_(std::move(refreshLibrary)) {
    library::setFolderArtFirst(state());
}

QCoro::Task<> FolderArtNotifier::set(bool folderArtFirst) {
    auto alive = keepAlive();
    setState(folderArtFirst);
    // The flag must change before the refresh below, or the library would be read again under the
    // old choice.
    library::setFolderArtFirst(folderArtFirst);
    if (preferences_) (void)preferences_->setBool(prefs::libraryFolderArtFirst.key(), folderArtFirst);
    if (refreshLibrary_) co_await refreshLibrary_();
}

}  // namespace torvelina

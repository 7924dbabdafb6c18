// The providers that settings_providers.h declares.
#include "app/features/settings/presentation/providers/settings_providers.h"

namespace torvelina {

// A raw pointer to the store is enough, as the notifier reads it only in its constructor and does
// not keep it.
const NotifierProvider<PhaseInvertNotifier> phaseInvertProvider{
    "phaseInvertProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        return std::make_shared<PhaseInvertNotifier>(
            watchPreferencesIfAny(ref).get(), [container](bool left, bool right) {
                return container->notifier(playback::playerProvider).setPhaseInvert(left, right);
            });
    }};

// Unlike the inversion notifier, this one writes later on, so it shares ownership of the store.
// The library is looked up at each change.
const NotifierProvider<FolderArtNotifier> folderArtProvider{
    "folderArtProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        return std::make_shared<FolderArtNotifier>(watchPreferencesIfAny(ref), [container] {
            return container->notifier(library::libraryProvider).refresh();
        });
    }};

// Held only in the container with no preference behind it, so the text does not survive a restart.
const StateProvider<QString> settingsSearchQueryProvider{"settingsSearchQueryProvider", QString()};

}  // namespace torvelina

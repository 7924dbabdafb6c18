#pragma once
// `windowsSidePaneTabProvider`: the side pane's tab, built anew if the preference store is
// replaced.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/windows/presentation/providers/windows_side_pane_tab_notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvelina {

inline const NotifierProvider<WindowsSidePaneTabNotifier> windowsSidePaneTabProvider{
    "windowsSidePaneTab", [](Ref& ref) {
        std::shared_ptr<PreferencesStore> preferences;
        try {
            preferences = ref.watch(sharedPreferencesProvider);
        } catch (const std::exception&) {
            // No store: the default tab, nothing written.
        }
        return std::make_shared<WindowsSidePaneTabNotifier>(std::move(preferences));
    }};

}  // namespace torvelina

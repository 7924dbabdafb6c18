#pragma once
// `windowsSidePaneTabProvider`: the side pane's tab, built anew if the preference store is
// replaced.

#include "app/features/windows/presentation/providers/optional_preferences.h"
#include "app/features/windows/presentation/providers/windows_side_pane_tab_notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvelina {

inline const NotifierProvider<WindowsSidePaneTabNotifier> windowsSidePaneTabProvider{
    "windowsSidePaneTab",
    [](Ref& ref) { return std::make_shared<WindowsSidePaneTabNotifier>(watchPreferencesIfAny(ref)); }};

}  // namespace torvelina

#pragma once
// `sidePaneTabProvider`: the side pane's tab, built anew if the preference store is
// replaced.

#include "app/core/storage/optional_preferences.h"
#include "app/features/desktop/presentation/providers/side_pane_tab_notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvelina {

extern const NotifierProvider<SidePaneTabNotifier> sidePaneTabProvider;

}  // namespace torvelina

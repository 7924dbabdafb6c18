#pragma once
// The desktop equalizer page's two kept view preferences: its visual mode and whether its side
// panel shows. Both are built anew if the preference store is replaced.

#include "app/core/storage/optional_preferences.h"
#include "app/features/eq/presentation/providers/eq_side_panel_notifier.h"
#include "app/features/eq/presentation/providers/visual_mode_notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvelina {

extern const NotifierProvider<VisualModeNotifier> visualModeProvider;

extern const NotifierProvider<EqSidePanelNotifier> eqSidePanelProvider;

}  // namespace torvelina

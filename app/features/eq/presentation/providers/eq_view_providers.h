#pragma once
// The desktop equalizer page's two kept view preferences: its visual mode and whether its side
// panel shows. Both are built anew if the preference store is replaced.

#include "app/features/windows/presentation/providers/optional_preferences.h"
#include "app/features/windows/presentation/providers/windows_eq_side_panel_notifier.h"
#include "app/features/windows/presentation/providers/windows_visual_mode_notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvelina {

inline const NotifierProvider<WindowsVisualModeNotifier> windowsVisualModeProvider{
    "windowsVisualMode",
    [](Ref& ref) { return std::make_shared<WindowsVisualModeNotifier>(watchPreferencesIfAny(ref)); }};

inline const NotifierProvider<WindowsEqSidePanelNotifier> windowsEqSidePanelProvider{
    "windowsEqSidePanel",
    [](Ref& ref) { return std::make_shared<WindowsEqSidePanelNotifier>(watchPreferencesIfAny(ref)); }};

}  // namespace torvelina

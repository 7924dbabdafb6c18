#include "app/features/windows/presentation/providers/windows_eq_side_panel_notifier.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina {

WindowsEqSidePanelNotifier::WindowsEqSidePanelNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(read(preferences.get())), preferences_(std::move(preferences)) {}

bool WindowsEqSidePanelNotifier::read(const PreferencesStore* preferences) {
    if (!preferences) return true;
    return preferences->getBool(prefs::windowsEqSidePanelVisible.key()).value_or(true);
}

void WindowsEqSidePanelNotifier::toggle() {
    const bool visible = !state();
    setState(visible);
    if (preferences_) preferences_->setBool(prefs::windowsEqSidePanelVisible.key(), visible);
}

}  // namespace torvelina

#include "app/features/windows/presentation/providers/windows_visual_mode_notifier.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina {

WindowsVisualModeNotifier::WindowsVisualModeNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(read(preferences.get())), preferences_(std::move(preferences)) {}

EqVisualMode WindowsVisualModeNotifier::read(const PreferencesStore* preferences) {
    if (!preferences) return EqVisualMode::full;
    return eqVisualModeFromIndex(preferences->getInt(prefs::windowsEqVisualMode.key()));
}

void WindowsVisualModeNotifier::set(EqVisualMode mode) {
    if (!setState(mode)) return;
    // A failed write keeps the new mode on screen until the next start.
    if (preferences_) preferences_->setInt(prefs::windowsEqVisualMode.key(), eqVisualModeIndex(mode));
}

}  // namespace torvelina

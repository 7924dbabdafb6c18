#include "app/features/eq/presentation/providers/visual_mode_notifier.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina {

VisualModeNotifier::VisualModeNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(read(preferences.get())), preferences_(std::move(preferences)) {}

EqVisualMode VisualModeNotifier::read(const PreferencesStore* preferences) {
    if (!preferences) return EqVisualMode::full;
    return eqVisualModeFromIndex(preferences->getInt(prefs::eqVisualMode.key()));
}

void VisualModeNotifier::set(EqVisualMode mode) {
    if (!setState(mode)) return;
    // A failed write keeps the new mode on screen until the next start.
    if (preferences_) preferences_->setInt(prefs::eqVisualMode.key(), eqVisualModeIndex(mode));
}

}  // namespace torvelina

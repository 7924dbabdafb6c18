/*
 * Maps the stored index to a starting mode and writes the index of each newly set mode back under
 * the same key.
 */
#include "app/features/smart_eq/presentation/providers/eq_visual_mode_controller.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina::smart_eq {

// The base reads the preference before the pointer moves into the member.
EqVisualModeController::EqVisualModeController(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(eqVisualModeFromIndex(preferences->getInt(prefs::parametricEqVisualModeV1.key()))),
      preferences_(std::move(preferences)) {}

bool EqVisualModeController::setMode(EqVisualMode mode) {
    setState(mode);
    return preferences_->setInt(prefs::parametricEqVisualModeV1.key(), eqVisualModeIndex(mode));
}

}  // namespace torvelina::smart_eq

/*
 * Starts from the stored visibility, or visible without a store, and writes each toggle back if
 * there is one.
 */
#include "app/features/eq/presentation/providers/eq_side_panel_notifier.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina {

// The base class is initialised before the member, so read() sees the pointer before it is moved
// from.
EqSidePanelNotifier::EqSidePanelNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(read(preferences.get())), preferences_(std::move(preferences)) {}

bool EqSidePanelNotifier::read(const PreferencesStore* preferences) {
    if (!preferences) return true;
    return preferences->getBool(prefs::eqSidePanelVisible.key()).value_or(true);
}

void EqSidePanelNotifier::toggle() {
    const bool visible = !state();
    setState(visible);
    if (preferences_) preferences_->setBool(prefs::eqSidePanelVisible.key(), visible);
}

}  // namespace torvelina

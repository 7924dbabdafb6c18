#include "app/core/storage/preference_switch_notifier.h"

#include "app/core/logging/log.h"

namespace torvelina {

PreferenceSwitchNotifier::PreferenceSwitchNotifier(std::shared_ptr<PreferencesStore> preferences,
                                                   const PreferenceKey& key, bool whenAbsent)
    : Notifier(preferences ? preferences->getBool(key.key()).value_or(whenAbsent) : whenAbsent),
      preferences_(std::move(preferences)),
      key_(key.key()) {}

void PreferenceSwitchNotifier::toggle() {
    const bool next = !state();
    setState(next);
    if (!preferences_) return;
    // The screen already follows the new value; it is only lost at the next start.
    if (!preferences_->setBool(key_, next))
        Log::warning(QStringLiteral("A switch preference could not be written: ") + key_);
}

}  // namespace torvelina

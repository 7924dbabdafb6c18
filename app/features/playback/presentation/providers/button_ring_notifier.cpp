/*
 * Keeps the chosen ring as notifier state, read from the preferences at construction and written
 * back by setRing().
 */
#include "app/features/playback/presentation/providers/button_ring_notifier.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina::playback {

// The base is initialised before the members, so load() reads the store before the pointer is
// moved away.
ButtonRingNotifier::ButtonRingNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(load(*preferences)), preferences_(std::move(preferences)) {}

PlayerButtonRing ButtonRingNotifier::load(const PreferencesStore& preferences) {
    const auto stored = preferences.getString(prefs::playerButtonRing.key());
    if (stored == QStringLiteral("vinyl")) return PlayerButtonRing::vinyl;
    if (stored == QStringLiteral("none")) return PlayerButtonRing::none;
    // A missing or unknown name also ends here, so gear is the default.
    return PlayerButtonRing::gear;
}

bool ButtonRingNotifier::setRing(PlayerButtonRing ring) {
    // Listeners get the new ring before it is stored; the returned value tells only how the
    // storing went.
    setState(ring);
    return preferences_->setString(prefs::playerButtonRing.key(), playerButtonRingName(ring));
}

}  // namespace torvelina::playback

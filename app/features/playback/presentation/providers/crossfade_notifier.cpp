/*
 * Keeps one number both in observable state and under one preferences key, reading it at
 * construction and writing it on change.
 */
#include "app/features/playback/presentation/providers/crossfade_notifier.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina::playback {

CrossfadeNotifier::CrossfadeNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(CrossfadeState{}), preferences_(std::move(preferences)) {
    init();
}

void CrossfadeNotifier::init() {
    setState(CrossfadeState{preferences_->getInt(prefs::crossfadeDuration.key()).value_or(0)});
}

bool CrossfadeNotifier::setDuration(std::int64_t seconds) {
    // Set before the write, so a failed write still leaves the new length in the state.
    setState(CrossfadeState{seconds});
    return preferences_->setInt(prefs::crossfadeDuration.key(), seconds);
}

}  // namespace torvelina::playback

/*
 * Keeps the chosen shuffle mode as published state and mirrors it in the preferences. The stored
 * name is read once at construction; a change is published first and then written.
 */
#include "app/features/playback/presentation/providers/shuffle_mode_notifier.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina::playback {

QString shuffleModeName(ShuffleMode mode) {
    return mode == ShuffleMode::toss ? QStringLiteral("toss") : QStringLiteral("deck");
}

// The base is initialised before preferences_, so load reads the store before the pointer is
// moved. It must not be null.
ShuffleModeNotifier::ShuffleModeNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(load(*preferences)), preferences_(std::move(preferences)) {}

ShuffleMode ShuffleModeNotifier::load(const PreferencesStore& preferences) {
    const auto stored = preferences.getString(prefs::shuffleMode.key());
    // A missing or unknown name gives deck.
    return stored == QStringLiteral("toss") ? ShuffleMode::toss : ShuffleMode::deck;
}

bool ShuffleModeNotifier::setMode(ShuffleMode mode) {
    setState(mode);
    // The result tells only whether the write worked; the new mode stays published either way.
    return preferences_->setString(prefs::shuffleMode.key(), shuffleModeName(mode));
}

}  // namespace torvelina::playback

/*
 * Publishes each reverb change as new state first, then writes it to the preferences, and calls
 * the output only when the write succeeded. The switch, decay and preset are written within the
 * call itself, while strength goes through a delayed write that reads the state when it runs. Both
 * routes meet in apply(), which hands over the whole current state rather than the one changed
 * value.
 */
#include "app/features/smart_eq/presentation/providers/reverb_notifier.h"

#include "app/core/storage/preference_keys.h"
#include "app/features/eq/presentation/providers/eq_saved_settings.h"

#include "platform/state/async_tasks.h"

#include <algorithm>
#include <cmath>

namespace torvelina::smart_eq {

namespace {

ReverbState storedReverbState(const PreferencesStore* preferences) {
    const EqEffectValues stored = readEqEffectValues(preferences);
    return {stored.isReverbEnabled, stored.reverbPreset, stored.reverbAmount, stored.reverbDecay};
}

QCoro::Task<Result<void>> reverbNothingToDo() { co_return Result<void>::success(); }

}  // namespace

ReverbNotifier::ReverbNotifier(std::shared_ptr<PreferencesStore> preferences, Clock& clock, Output output)
    : Notifier(storedReverbState(preferences.get())),
      preferences_(std::move(preferences)),
      output_(std::move(output)),
      strengthWrite_(clock, kStrengthWriteDelay) {}

QCoro::Task<Result<void>> ReverbNotifier::toggle() {
    ReverbState next = state();
    next.isEnabled = !next.isEnabled;
    setState(next);
    // The write is an argument, so it has run before the coroutine starts; the returned task
    // covers only what follows it.
    return storeThenApply(keepAlive(), this, preferences_->setBool(prefs::reverbEnabled.key(), next.isEnabled));
}

void ReverbNotifier::setIntensity(double intensity) {
    // NaN has to be caught before the clamp: both comparisons in std::clamp are false for it, so
    // it would pass through into the state.
    if (std::isnan(intensity)) return;
    ReverbState next = state();
    next.intensity = std::clamp(intensity, 0.0, 1.0);
    setState(next);
    strengthWrite_.scheduleTrailing([this] { writeStrength(); });
}

void ReverbNotifier::writeStrength() {
    // A failed write ends here without calling the output, and the published strength stays in the
    // state.
    if (!preferences_->setDouble(prefs::reverbIntensity.key(), state().intensity)) return;
    startDetached(apply(), "applying the reverb strength");
}

QCoro::Task<Result<void>> ReverbNotifier::setDecay(ReverbDecay decay) {
    ReverbState next = state();
    next.decay = decay;
    setState(next);
    return storeThenApply(keepAlive(), this, preferences_->setDouble(prefs::reverbDecayScale.key(), scaleOf(decay)));
}

QCoro::Task<Result<void>> ReverbNotifier::setPreset(ReverbPreset preset) {
    ReverbState next = state();
    next.preset = preset;
    setState(next);
    return storeThenApply(keepAlive(), this, preferences_->setString(prefs::reverbPreset.key(), idOf(preset)));
}

QCoro::Task<Result<void>> ReverbNotifier::apply() {
    // Without an output there is nothing to apply, which counts as success, so a stored change
    // still reports success.
    if (!output_) return reverbNothingToDo();
    return output_(state());
}

// Static with an owning parameter: the coroutine frame keeps its own copy of alive, so self stays
// valid across the co_await even if other owners let go.
QCoro::Task<Result<void>> ReverbNotifier::storeThenApply(std::shared_ptr<void> alive, ReverbNotifier* self,
                                                         bool stored) {
    (void)alive;
    // A setting that could not be stored is not applied either: what is heard stays what is kept.
    if (!stored) co_return Result<void>::failure("reverb: the setting could not be stored");
    co_return co_await self->apply();
}

}  // namespace torvelina::smart_eq

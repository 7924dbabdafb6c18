/*
 * Turns a switch and an amount into a small EQ curve with a level, gives both to the engine and
 * then tells the linked equalizer. The create functions read the stored state and start the first
 * push. After that setAmount publishes each change and leaves saving to the throttle's trailing
 * step, while toggle saves and pushes directly. Both paths meet in apply, which copies what it
 * needs into the static push.
 */
#include "app/features/smart_eq/presentation/providers/effect_amount_notifier.h"

#include "app/features/eq/presentation/providers/eq_saved_settings.h"
#include "app/features/smart_eq/presentation/providers/studio_sound_link.h"

#include "platform/state/async_tasks.h"

#include <algorithm>
#include <cmath>

namespace torvelina::smart_eq {

EffectAmountNotifier::EffectAmountNotifier(Effect effect, std::shared_ptr<PreferencesStore> preferences,
                                           std::shared_ptr<SmartEqEngine> engine, Clock& clock,
                                           EffectAmountState initial)
    : Notifier(initial),
      preferences_(std::move(preferences)),
      effect_(effect),
      engine_(std::move(engine)),
      throttle_(clock) {}

const PreferenceKey& EffectAmountNotifier::enabledKey() const {
    return effect_ == Effect::bass ? prefs::bassBoostEnabled : prefs::crystalSoundEnabled;
}

const PreferenceKey& EffectAmountNotifier::amountKey() const {
    return effect_ == Effect::bass ? prefs::bassBoostGain : prefs::crystalSoundIntensity;
}

void EffectAmountNotifier::setAmount(double amount) {
    // std::clamp returns NaN unchanged and NaN equals nothing, so without this check it would be
    // published and later saved.
    if (std::isnan(amount)) return;
    const double a = std::clamp(amount, 0.0, 1.0);
    // Compared after clamping: with the amount at 1.0, a call with 1.3 ends here and does not
    // re-arm the trailing step.
    if (a == state().amount) return;
    setState({state().isEnabled, a});
    // The switch is tested first because takeImmediatePush records a push when it returns true,
    // and an effect that is off sends none. With changes at 0, 40 and 90 ms, the first and third
    // push at once and the trailing step is due at 240 ms.
    if (state().isEnabled && throttle_.takeImmediatePush()) startDetached(apply(), "pushing an effect amount");
    // The step reads the state when it runs, so it saves the newest amount, also while the effect
    // is off. It may hold a bare this because the throttle is a member whose destructor cancels
    // the step.
    throttle_.scheduleTrailing([this] {
        if (state().isEnabled) {
            throttle_.markPushed();
            startDetached(apply(), "pushing an effect amount");
        }
        preferences_->setDouble(amountKey().key(), state().amount);
    });
}

QCoro::Task<Result<void>> EffectAmountNotifier::toggle() {
    // The new state has to be in place first, since both the stored flag and apply read it back
    // from state().
    setState({!state().isEnabled, state().amount});
    preferences_->setBool(enabledKey().key(), state().isEnabled);
    return apply();
}

QCoro::Task<Result<void>> EffectAmountNotifier::apply() { return push(engine_, link_, effect_, state()); }

// Static, with shared pointers and the state by value, so a push under way needs nothing from the
// notifier and later changes do not alter what it sends.
QCoro::Task<Result<void>> EffectAmountNotifier::push(std::shared_ptr<SmartEqEngine> engine,
                                                     std::shared_ptr<StudioSoundLink> link, Effect effect,
                                                     EffectAmountState state) {
    EqCurveDb bands;
    double level = 0.0;
    if (state.isEnabled) {
        bands = effect == Effect::bass ? BassEnhancementService::calculateCurve(state.amount)
                                       : CrystalSoundService::calculateCurve(state.amount);
        level = state.amount;
    }
    auto pushed = effect == Effect::bass ? engine->setBassEnhancementEqBands(std::move(bands), level)
                                         : engine->setCrystalSoundEqBands(std::move(bands), level);
    TORVELINA_CO_TRY(co_await std::move(pushed));
    if (!link) co_return {};
    // The link gets the switch and the plain amount instead of the computed bands, and is told
    // when the effect is off as well.
    auto heard = effect == Effect::bass ? link->bass(state.isEnabled, state.amount)
                                        : link->crystal(state.isEnabled, state.amount);
    co_return co_await std::move(heard);
}

std::shared_ptr<BassBoostNotifier> BassBoostNotifier::create(std::shared_ptr<PreferencesStore> preferences,
                                                             std::shared_ptr<SmartEqEngine> engine, Clock& clock) {
    const EffectAmountState stored{preferences->getBool(prefs::bassBoostEnabled.key()).value_or(false),
                                   readEqEffectAmount(preferences.get(), prefs::bassBoostGain, kDefaultGain)};
    // Plain new, because the inherited constructor stays protected and std::make_shared could not
    // call it. The stored state was read above, before preferences is moved away here.
    auto notifier = std::shared_ptr<BassBoostNotifier>(
        new BassBoostNotifier(Effect::bass, std::move(preferences), std::move(engine), clock, stored));
    // No sound link can be set yet, so this first push reaches the engine alone.
    startDetached(notifier->apply(), "pushing the bass boost");
    return notifier;
}

std::shared_ptr<CrystalSoundNotifier> CrystalSoundNotifier::create(std::shared_ptr<PreferencesStore> preferences,
                                                                   std::shared_ptr<SmartEqEngine> engine,
                                                                   Clock& clock) {
    const EffectAmountState stored{
        preferences->getBool(prefs::crystalSoundEnabled.key()).value_or(false),
        readEqEffectAmount(preferences.get(), prefs::crystalSoundIntensity, kDefaultIntensity)};
    // An older version's whole hundredths become the fraction they mean.
    if (preferences->getInt(prefs::crystalSoundIntensity.key()))
        preferences->setDouble(prefs::crystalSoundIntensity.key(), stored.amount);
    auto notifier = std::shared_ptr<CrystalSoundNotifier>(
        new CrystalSoundNotifier(Effect::crystal, std::move(preferences), std::move(engine), clock, stored));
    if (stored.isEnabled) startDetached(notifier->apply(), "pushing the crystal sound");
    return notifier;
}

}  // namespace torvelina::smart_eq

#pragma once
// An effect of the player path with an on/off switch and an amount 0..1, kept in the preferences
// and handed to the engine as a small EQ curve. While the amount is dragged the engine gets it at
// most every 80 ms (only while the effect is on), and 150 ms after the last change once more,
// when the amount is also saved. Disposal runs a pending save at once, so the last change is
// neither lost nor left unpushed. Bass boost and crystal sound are the two of them.

#include "app/core/services/enhancement_curve.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/smart_eq/data/smart_eq_engine.h"
#include "app/features/smart_eq/presentation/providers/live_push_throttle.h"

#include "platform/base/result.h"
#include "platform/state/clock.h"
#include "platform/state/notifier.h"

#include <QCoroTask>

#include <memory>

namespace torvelina::smart_eq {

class StudioSoundLink;

struct EffectAmountState {
    bool isEnabled = false;
    double amount = 0.0;  // 0..1
    bool operator==(const EffectAmountState&) const = default;
};

class EffectAmountNotifier : public Notifier<EffectAmountState> {
public:
    // Completes at once: pushes and the save run by themselves.
    void setAmount(double amount);
    // Flips the switch, stores it and pushes the curve (empty when off).
    QCoro::Task<Result<void>> toggle();
    // Pushes the state in force: the curve and amount when on, an empty curve and 0 when off;
    // then hands it to the equalizer that plays, when linked.
    QCoro::Task<Result<void>> apply();
    // Where the effect is heard; none: only pushed to the studio's engine side.
    void setSoundLink(std::shared_ptr<StudioSoundLink> link) { link_ = std::move(link); }

protected:
    enum class Effect { bass, crystal };
    EffectAmountNotifier(Effect effect, std::shared_ptr<PreferencesStore> preferences,
                         std::shared_ptr<SmartEqEngine> engine, Clock& clock, EffectAmountState initial);
    void onDispose() override { throttle_.flushTrailing(); }

    std::shared_ptr<PreferencesStore> preferences_;

private:
    static QCoro::Task<Result<void>> push(std::shared_ptr<SmartEqEngine> engine,
                                          std::shared_ptr<StudioSoundLink> link, Effect effect,
                                          EffectAmountState state);
    const PreferenceKey& enabledKey() const;
    const PreferenceKey& amountKey() const;

    Effect effect_;
    std::shared_ptr<SmartEqEngine> engine_;
    LivePushThrottle throttle_;
    std::shared_ptr<StudioSoundLink> link_;
};

// "ZIDIZOV": the low-end weight, under "bass_boost_enabled" and "bass_boost_gain".
class BassBoostNotifier : public EffectAmountNotifier {
public:
    static constexpr double kDefaultGain = 0.5;
    // Reads the stored state and pushes it (also when off, which sends an empty curve).
    static std::shared_ptr<BassBoostNotifier> create(std::shared_ptr<PreferencesStore> preferences,
                                                     std::shared_ptr<SmartEqEngine> engine,
                                                     Clock& clock = Clock::system());
    void setGain(double gain) { setAmount(gain); }

private:
    using EffectAmountNotifier::EffectAmountNotifier;
};

// Treble clarity, under "crystal_sound_enabled" and "crystal_sound_intensity".
class CrystalSoundNotifier : public EffectAmountNotifier {
public:
    static constexpr double kDefaultIntensity = 0.7;
    // Reads the stored state (an intensity stored in whole hundredths is rewritten as a fraction)
    // and pushes it when on.
    static std::shared_ptr<CrystalSoundNotifier> create(std::shared_ptr<PreferencesStore> preferences,
                                                        std::shared_ptr<SmartEqEngine> engine,
                                                        Clock& clock = Clock::system());
    void setIntensity(double intensity) { setAmount(intensity); }

private:
    using EffectAmountNotifier::EffectAmountNotifier;
};

}  // namespace torvelina::smart_eq

// The controller's effect operations: previews change the state only; commits and switches store
// the value and rebuild the native graph. Where the graph change fails, switches, the reverb room
// and amount and the fixed gain go back to their previous value; the other amounts stay as set,
// to be heard with the next graph change. The media-player path carries no effects.

#include "app/features/eq/presentation/providers/eq_controller.h"

#include "app/core/localization/error_text.h"
#include "app/core/localization/l10n.h"
#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/crystal_flow_visual_state.h"

#include <cmath>

namespace torvelina {

// The text is looked up when it is needed, so it comes in the language current at that moment, not
// at the start of the operation.
QString EqController::textOf(Text text) { return (L10n::current().*text)(); }

EqState::Changes EqController::busy(Busy which, bool on) {
    // Sets just one of the two flags. The other stays unset in the changes, so merging them into
    // the state does not disturb it.
    EqState::Changes changes;
    if (which == Busy::graph)
        changes.isDynamicEqTransitioning = on;
    else
        changes.isApplying = on;
    return changes;
}

// Copies the current values, lets the change edit the copy and publishes it. The error text is
// cleared on the way, so an operation that has a failure or notice to show must publish it after
// its last call of this method.
void EqController::updateEffects(const EffectChange& change) {
    EqEffectValues effects = state().effects();
    change(effects);
    publish({.effects = effects, .errorMessage = kClearError});
}

Result<void> EqController::storePreference(const PreferenceKey& key, const PreferencesStore::Value& value) {
    // Having no store counts as success, so the operations go on and the value lives in the state
    // alone.
    if (!deps_.preferences) return {};
    PreferencesStore& p = *deps_.preferences;
    const QString name = key.key();
    const bool written = std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>) return p.setBool(name, v);
            if constexpr (std::is_same_v<V, std::int64_t>) return p.setInt(name, v);
            if constexpr (std::is_same_v<V, double>) return p.setDouble(name, v);
            if constexpr (std::is_same_v<V, QString>) return p.setString(name, v);
            if constexpr (std::is_same_v<V, QStringList>) return p.setStringList(name, v);
        },
        value);
    // A refused write becomes an error that names the key, which callers either return or show as
    // details in the state.
    if (!written)
        return stateErrorOf(QStringLiteral("Preferences: ") + name + QStringLiteral(" was not written"));
    return {};
}

QCoro::Task<bool> EqController::sourceTakesNativeDsp() {
    auto alive = keepAlive();
    // Without an engine the answer is no, so callers store the value and show the notice that it
    // will be heard later.
    if (!deps_.engine) co_return false;
    co_return co_await deps_.engine->canActivateNativeDspForCurrentSource();
}

QCoro::Task<std::optional<QString>> EqController::reconfigureFailure(bool activate) {
    // For callers that keep their value and need just the text of the failure. Those that choose
    // between several possible failures call reconfigureRuntimeDsp themselves and keep the error.
    const Result<void> reconfigured = co_await reconfigureRuntimeDsp(activate);
    if (!reconfigured) co_return errorText(reconfigured.error());
    co_return std::nullopt;
}

QCoro::Task<> EqController::rollBack(EffectChange restore) {
    auto alive = keepAlive();
    // Changes the state alone; a caller that has already stored the new value must put the store
    // back itself. This also clears the error text, so callers publish theirs after the rollback.
    updateEffects(restore);
    // The failure being reported is the one that made the rollback: this one's is dropped.
    const Result<void> rolledBack = co_await reconfigureRuntimeDsp(false);
    (void)rolledBack;
}

// ---- Previews

void EqController::previewDynamicEqAmount(double amount) {
    // The previews take the amount as given and write no preference, so a slider can call them on
    // each movement. Passing through updateEffects, they also clear an error or notice still on
    // screen.
    updateEffects([amount](EqEffectValues& v) { v.dynamicEqAmount = amount; });
}
void EqController::previewCompressorAmount(double amount) {
    updateEffects([amount](EqEffectValues& v) { v.compressorAmount = amount; });
}
void EqController::previewBassAmount(double amount) {
    updateEffects([amount](EqEffectValues& v) { v.bassAmount = amount; });
}
void EqController::previewCrystalAmount(double amount) {
    updateEffects([amount](EqEffectValues& v) { v.crystalAmount = amount; });
}
void EqController::previewReverbAmount(double amount) {
    updateEffects([amount](EqEffectValues& v) { v.reverbAmount = amount; });
}
void EqController::previewFixedGainDb(double gainDb) {
    // Not limited here; commitFixedGainDb brings the gain into its range.
    updateEffects([gainDb](EqEffectValues& v) { v.fixedGainDb = gainDb; });
}

// ---- Switches

QCoro::Task<> EqController::switchEffect(Switch effect, bool on) {
    // Shows the new position at once, rebuilds the graph, and stores the flag last. A failure of
    // either step puts the flag back. For example, when bass goes from off to on and the engine
    // refuses, the store is not written, the flag returns to off and the error text appears.
    auto alive = keepAlive();
    // Must be read before the publish below, which overwrites it in the state.
    const bool previous = state().effects().*effect.flag;
    EqEffectValues effects = state().effects();
    effects.*effect.flag = on;
    EqState::Changes changes = busy(effect.busy, true);
    // The flag, the busy mark and the cleared error go out in one publish, so no watcher sees the
    // new position without the busy mark.
    changes.effects = effects;
    changes.errorMessage = kClearError;
    publish(changes);
    // Switching on may move playback onto the native path; switching off never starts it.
    const Result<void> reconfigured = co_await reconfigureRuntimeDsp(on);
    if (disposed()) co_return;
    // Written only after the graph took the change, so a switch position the engine refused is not
    // loaded at the next start. If the rebuild failed, its error is passed on unchanged.
    const Result<void> switched = reconfigured ? storePreference(*effect.key, on) : reconfigured;
    std::optional<QString> failure;
    if (!switched) failure = errorText(switched.error());
    // Built for success and published at the very end; a failure replaces just the message. The
    // busy mark therefore ends together with the outcome.
    EqState::Changes done = busy(effect.busy, false);
    done.errorMessage = kClearError;
    if (failure) {
        const auto flag = effect.flag;
        // Restores this one flag, not the whole set of values, so that another effect changed
        // during the wait keeps its new value.
        co_await rollBack([flag, previous](EqEffectValues& v) { v.*flag = previous; });
        if (disposed()) co_return;
        done.errorMessage = errorWithDetails(textOf(effect.errorText), *failure);
    }
    publish(done);
}

// The switches below differ only in the description they hand to switchEffect. It is passed by
// value, so the coroutine has its own copy after this function has returned. The same error text
// serves for switching on and switching off.
QCoro::Task<> EqController::setBassEnabled(bool enabled) {
    return switchEffect({&EqEffectValues::isBassEnabled, &prefs::bassBoostEnabled,
                         &AppLocalizations::wErrGravityOn, Busy::graph},
                        enabled);
}

QCoro::Task<> EqController::setCrystalEnabled(bool enabled) {
    return switchEffect({&EqEffectValues::isCrystalEnabled, &prefs::crystalSoundEnabled,
                         &AppLocalizations::wErrCrystalOn, Busy::graph},
                        enabled);
}

QCoro::Task<> EqController::setReverbEnabled(bool enabled) {
    return switchEffect({&EqEffectValues::isReverbEnabled, &prefs::reverbEnabled,
                         &AppLocalizations::wErrReverbOn, Busy::graph},
                        enabled);
}

QCoro::Task<> EqController::setCompressorEnabled(bool enabled) {
    return switchEffect({&EqEffectValues::isCompressorEnabled, &prefs::compressorEnabled,
                         &AppLocalizations::wErrCompressorState, Busy::graph},
                        enabled);
}

QCoro::Task<> EqController::setFixedGainEnabled(bool enabled) {
    // Unlike the other switches, this one marks isApplying as busy, not isDynamicEqTransitioning.
    return switchEffect({&EqEffectValues::isFixedGainEnabled, &prefs::loudnessNormEnabled,
                         &AppLocalizations::wErrFixedGainState, Busy::applying},
                        enabled);
}

// ---- Bass and crystal amounts: stored first, kept when the graph change fails

QCoro::Task<Result<void>> EqController::commitSectionAmount(SectionAmount effect, double amount) {
    // Order: state, store, graph. A refused write ends the operation with an error before the
    // graph is touched. A refused graph change is shown in the state, while the operation itself
    // succeeds and the amount stays set and stored.
    auto alive = keepAlive();
    const auto field = effect.amount;
    updateEffects([field, amount](EqEffectValues& v) { v.*field = amount; });
    // Read back from the state, so what is stored is the value that was published.
    const double stored = state().effects().*effect.amount;
    TORVELINA_CO_TRY(storePreference(*effect.key, stored));
    // Nothing to rebuild while the effect is off; the amount is picked up from the state when it
    // is switched on.
    if (!(state().effects().*effect.flag)) co_return {};
    const bool native = co_await sourceTakesNativeDsp();
    if (disposed()) co_return {};
    // Asked before the busy mark is set, so a source that cannot take the native path causes no
    // rebuild, just a notice.
    if (!native) {
        // Heard when the native path next plays.
        EqState::Changes notice = busy(Busy::graph, false);
        // The notice uses the error field, so the next effect change clears it like an error.
        notice.errorMessage = errorMessageOf(textOf(effect.savedLaterText));
        publish(notice);
        co_return {};
    }
    publish({.isDynamicEqTransitioning = true});
    // Passing true lets the rebuild start the native path, which the check above has just found
    // possible for this source.
    const std::optional<QString> failure = co_await reconfigureFailure(true);
    if (disposed()) co_return {};
    if (!failure) {
        publish({.isDynamicEqTransitioning = false, .errorMessage = kClearError});
    } else {
        // The amount is not rolled back: going from 0.3 to 0.6 with a failed rebuild leaves 0.6 in
        // the state and in the store, beside this text.
        publish({.isDynamicEqTransitioning = false,
                 .errorMessage = errorWithDetails(textOf(effect.errorText), *failure)});
    }
    co_return {};
}

QCoro::Task<Result<void>> EqController::commitBassAmount(double amount) {
    return commitSectionAmount(
        {&EqEffectValues::bassAmount, &EqEffectValues::isBassEnabled, &prefs::bassBoostGain,
         &AppLocalizations::wErrGravityIntensity, &AppLocalizations::wGravityIntensitySavedLater},
        amount);
}

QCoro::Task<Result<void>> EqController::commitCrystalAmount(double amount) {
    return commitSectionAmount(
        {&EqEffectValues::crystalAmount, &EqEffectValues::isCrystalEnabled, &prefs::crystalSoundIntensity,
         &AppLocalizations::wErrCrystalIntensity, &AppLocalizations::wCrystalIntensitySavedLater},
        amount);
}

// ---- Reverb: amount and room are stored only once the engine has them

QCoro::Task<Result<void>> EqController::commitReverbValue(EffectChange change, EffectChange restore,
                                                          const PreferenceKey* key,
                                                          PreferencesStore::Value stored, Text errorText,
                                                          Text savedLaterText) {
    // Three ways through: with reverb off the value is just stored; with a source that cannot go
    // native it is stored with a notice; otherwise the graph is rebuilt first and the value stored
    // after that. In the third case a failure of either step undoes the change in the state.
    auto alive = keepAlive();
    updateEffects(change);
    // No graph is involved, so the result of the write is the result of the operation.
    if (!state().isReverbEnabled()) co_return storePreference(*key, stored);
    const bool native = co_await sourceTakesNativeDsp();
    if (disposed()) co_return {};
    if (!native) {
        // Stored before the notice is shown, so the user is not told it was saved when the write
        // failed.
        TORVELINA_CO_TRY(storePreference(*key, stored));
        publish({.isDynamicEqTransitioning = false, .errorMessage = errorMessageOf(textOf(savedLaterText))});
        co_return {};
    }
    publish({.isDynamicEqTransitioning = true});
    const Result<void> reconfigured = co_await reconfigureRuntimeDsp(true);
    if (disposed()) co_return {};
    // A value the engine took but the store refused goes back like one the engine refused.
    const Result<void> committed = reconfigured ? storePreference(*key, stored) : reconfigured;
    if (committed) {
        publish({.isDynamicEqTransitioning = false, .errorMessage = kClearError});
        co_return {};
    }
    // No new value was stored on this path, so the state and the graph are all there is to put
    // back. The error comes after it because the rollback clears the message.
    co_await rollBack(restore);
    if (disposed()) co_return {};
    publish({.isDynamicEqTransitioning = false,
             .errorMessage = errorWithDetails(textOf(errorText), committed.error())});
    co_return {};
}

QCoro::Task<Result<void>> EqController::commitReverbAmount(double amount) {
    const double previous = state().reverbAmount();
    // The same converted number goes to the state and to the store, so both agree after a restart.
    const double unit = CrystalFlowVisualState::unit(amount);
    return commitReverbValue([unit](EqEffectValues& v) { v.reverbAmount = unit; },
                             [previous](EqEffectValues& v) { v.reverbAmount = previous; },
                             &prefs::reverbIntensity, unit, &AppLocalizations::wErrReverbIntensity,
                             &AppLocalizations::wReverbIntensitySavedLater);
}

QCoro::Task<Result<void>> EqController::setReverbPreset(ReverbPreset preset) {
    const ReverbPreset previous = state().reverbPreset();
    // The state holds the enum value while the store gets its id, so the preference does not
    // depend on the order of the enum.
    return commitReverbValue([preset](EqEffectValues& v) { v.reverbPreset = preset; },
                             [previous](EqEffectValues& v) { v.reverbPreset = previous; },
                             &prefs::reverbPreset, idOf(preset), &AppLocalizations::wErrReverbPreset,
                             &AppLocalizations::wReverbPresetSavedLater);
}

QCoro::Task<Result<void>> EqController::setReverbDecay(ReverbDecay decay) {
    auto alive = keepAlive();
    // Choosing the current step again does nothing: no write, no rebuild, and a message on screen
    // stays.
    if (decay == state().reverbDecay()) co_return {};
    const ReverbDecay previous = state().reverbDecay();
    const EffectChange restore = [previous](EqEffectValues& v) { v.reverbDecay = previous; };
    updateEffects([decay](EqEffectValues& v) { v.reverbDecay = decay; });
    // Stored before the graph changes, unlike the reverb's amount and room. A later engine failure
    // therefore has to undo the store as well as the state.
    if (Result<void> stored = storePreference(prefs::reverbDecayScale, scaleOf(decay)); !stored) {
        updateEffects(restore);  // the state follows what is stored
        co_return stored;
    }
    if (!state().isReverbEnabled()) co_return {};
    const bool native = co_await sourceTakesNativeDsp();
    if (disposed()) co_return {};
    if (!native) {
        publish({.isDynamicEqTransitioning = false,
                 .errorMessage = errorMessageOf(L10n::current().wHallLengthSavedLater())});
        co_return {};
    }
    publish({.isDynamicEqTransitioning = true});
    // From here on a failure concerns a scale that is already stored.
    const std::optional<QString> failure = co_await reconfigureFailure(true);
    if (disposed()) co_return {};
    if (!failure) {
        publish({.isDynamicEqTransitioning = false, .errorMessage = kClearError});
        co_return {};
    }
    // The state and the stored scale go back together, or (when the old scale cannot be stored
    // again) both keep the new step.
    const Result<void> restored = storePreference(prefs::reverbDecayScale, scaleOf(previous));
    if (restored) {
        co_await rollBack(restore);
    } else if (deps_.preferences) {
        // The store took the old scale in memory though not on disk: give it the new one back.
        (void)deps_.preferences->setDouble(prefs::reverbDecayScale.key(), scaleOf(decay));
    }
    if (disposed()) co_return {};
    // Reports the engine's failure in both cases, whether the step went back or stayed.
    publish({.isDynamicEqTransitioning = false,
             .errorMessage = errorWithDetails(L10n::current().wErrHallLength(), *failure)});
    co_return {};
}

// ---- Compressor amount: stored first; the graph changes only while the compressor is on

QCoro::Task<Result<void>> EqController::commitCompressorAmount(double amount) {
    auto alive = keepAlive();
    updateEffects([amount](EqEffectValues& v) { v.compressorAmount = amount; });
    // A refused write ends the operation here, before the compressor switch is looked at and
    // before the graph changes.
    TORVELINA_CO_TRY(storePreference(prefs::compressorAmount, state().compressorAmount()));
    if (!state().isCompressorEnabled()) co_return {};
    // Goes straight to the rebuild without asking whether the source can go native, so there is no
    // saved-for-later notice here; whatever the rebuild reports is shown as an error.
    publish({.isDynamicEqTransitioning = true});
    const std::optional<QString> failure = co_await reconfigureFailure(true);
    if (disposed()) co_return {};
    if (!failure) {
        publish({.isDynamicEqTransitioning = false, .errorMessage = kClearError});
    } else {
        // As with the bass and crystal amounts, the new strength stays in the state and the store.
        publish({.isDynamicEqTransitioning = false,
                 .errorMessage = errorWithDetails(L10n::current().wErrCompressorStrength(), *failure)});
    }
    co_return {};
}

// ---- Dynamic EQ amount and peak guard: sent at once only while the dynamic EQ runs

QCoro::Task<> EqController::configureDynamicEqGraph(Text errorText) {
    auto alive = keepAlive();
    // With no engine or the dynamic EQ off, this returns silently and leaves the state alone.
    if (!deps_.engine || !state().isDynamicEqEnabled()) co_return;  // heard with the next graph change
    const Result<eq::EqPlan> plan = appliedOrCompiled();
    // Starts with the plan's error, if there is one, so that a failed compilation and a refusal by
    // the engine end in the same error branch below.
    Result<void> configured = plan ? Result<void>() : Result<void>(plan.error());
    if (plan) {
        publish({.isDynamicEqTransitioning = true});
        // The effect settings come from the current state, so callers must have updated it before
        // they get here.
        const native_audio::NativeDspInputs inputs = nativeInputs(plan.value());
        configured = co_await deps_.engine->configureDynamicEq(inputs);
        if (disposed()) co_return;
    }
    if (configured)
        publish(
            {.appliedPlan = plan.value(), .isDynamicEqTransitioning = false, .errorMessage = kClearError});
    else
        publish({.isDynamicEqTransitioning = false,
                 .errorMessage = errorWithDetails(textOf(errorText), configured.error())});
}

// The returned result speaks for the write alone; a failed graph change shows up as a text in the
// state, with the new amount kept.
QCoro::Task<Result<void>> EqController::commitDynamicEqAmount(double amount) {
    auto alive = keepAlive();
    updateEffects([amount](EqEffectValues& v) { v.dynamicEqAmount = amount; });
    TORVELINA_CO_TRY(storePreference(prefs::dynamicEqAmount, state().dynamicEqAmount()));
    co_await configureDynamicEqGraph(&AppLocalizations::wErrDynamicEqIntensity);
    co_return {};
}

QCoro::Task<Result<void>> EqController::setPeakGuardEnabled(bool enabled) {
    auto alive = keepAlive();
    // An unchanged position needs neither a write nor a message to the engine.
    if (enabled == state().isPeakGuardEnabled()) co_return {};
    updateEffects([enabled](EqEffectValues& v) { v.isPeakGuardEnabled = enabled; });
    TORVELINA_CO_TRY(storePreference(prefs::peakGuardEnabled, enabled));
    // The guard travels with the dynamic EQ's settings, so while that effect is off the new
    // position is just stored and shown.
    co_await configureDynamicEqGraph(&AppLocalizations::wErrPeakGuard);
    co_return {};
}

// ---- Dynamic EQ switch: the engine's own dynamic-EQ wish

QCoro::Task<> EqController::setDynamicEqEnabled(bool enabled) {
    auto alive = keepAlive();
    // Refused up front: the switch keeps its position and nothing is stored.
    if (!deps_.engine) {
        publish({.errorMessage = errorMessageOf(L10n::current().wErrDynamicEqEngine())});
        co_return;
    }
    // Kept for the rollback, as the publish below shows the new position before the engine has
    // answered.
    const bool previous = state().isDynamicEqEnabled();
    EqEffectValues effects = state().effects();
    effects.isDynamicEqEnabled = enabled;
    // Must come before nativeInputs is called, which reads the effects from the state and would
    // otherwise hand the engine the old position.
    publish({.isDynamicEqTransitioning = true, .effects = effects, .errorMessage = kClearError});
    Result<void> switched;
    if (!enabled) {
        const Result<void> disabled = co_await deps_.engine->disableDynamicEq();
        if (disposed()) co_return;
        // The store follows the engine. If either fails, switched holds the error and control
        // falls through to the shared rollback below.
        switched = disabled ? storePreference(prefs::dynamicEqEnabled, false) : disabled;
        if (switched) {
            // The last reported audio state is replaced by an empty one, so no readings of the
            // stopped effect remain on screen.
            publish({.isDynamicEqTransitioning = false,
                     .dynamicAudioState = NativeState(),
                     .errorMessage = kClearError});
            co_return;
        }
    } else {
        const Result<eq::EqPlan> plan = appliedOrCompiled();
        // Without a plan the engine is not asked, and the compile error becomes the reason shown.
        switched = plan ? Result<void>() : Result<void>(plan.error());
        if (plan) {
            const native_audio::NativeDspInputs inputs = nativeInputs(plan.value());
            const Result<void> entered = co_await deps_.engine->enableDynamicEq(inputs);
            if (disposed()) co_return;
            // If the engine enters but the write fails, the switch still counts as failed: the
            // flag returns to its former position and the graph is restored to match.
            switched = entered ? storePreference(prefs::dynamicEqEnabled, true) : entered;
            if (switched) {
                publish({.appliedPlan = plan.value(),
                         .isDynamicEqTransitioning = false,
                         .errorMessage = kClearError});
                co_return;
            }
        }
    }
    // Reached only with an error in switched, since both successes have returned. The flag goes
    // back before the graph is restored, and the error is published last because this call clears
    // the message.
    updateEffects([previous](EqEffectValues& v) { v.isDynamicEqEnabled = previous; });
    // The failure reported is the switch's own: the restore's is dropped.
    const Result<void> restored = co_await restoreDesiredRuntimeGraph();
    (void)restored;
    if (disposed()) co_return;
    publish({.isDynamicEqTransitioning = false,
             .errorMessage = errorWithDetails(L10n::current().wErrDynamicEqState(), switched.error())});
}

// ---- Fixed gain: stored in hundredths of a decibel

QCoro::Task<Result<void>> EqController::commitFixedGainDb(double gainDb) {
    auto alive = keepAlive();
    // The finite check is needed because std::clamp passes a NaN through, and rounding one gives
    // no usable integer. So 7.5 becomes 6, -3 becomes 0 and NaN becomes 0.
    const double gain = std::isfinite(gainDb) ? std::clamp(gainDb, 0.0, 6.0) : 0.0;
    const double previous = state().fixedGainDb();
    // The store gets a whole number from 0 to 600, while the state keeps the unrounded gain:
    // 3.14159 dB is stored as 314 and comes back as 3.14 after a restart.
    const std::int64_t hundredths = std::llround(gain * 100.0);
    updateEffects([gain](EqEffectValues& v) { v.fixedGainDb = gain; });
    // With the fixed gain off there is no graph to rebuild, and the result of the write is
    // returned.
    if (!state().isFixedGainEnabled()) co_return storePreference(prefs::loudnessNormGain, hundredths);
    publish({.isApplying = true});
    // The store is written only after this succeeds, so a gain the engine refused is not kept for
    // the next start.
    const Result<void> reconfigured = co_await reconfigureRuntimeDsp(true);
    if (disposed()) co_return {};
    // A gain the engine took but the store refused goes back like one the engine refused.
    const Result<void> committed =
        reconfigured ? storePreference(prefs::loudnessNormGain, hundredths) : reconfigured;
    if (committed) {
        publish({.isApplying = false, .errorMessage = kClearError});
        co_return {};
    }
    // Puts the gain back to what the state held on entry, then rebuilds; the message follows
    // because the rollback clears it.
    co_await rollBack([previous](EqEffectValues& v) { v.fixedGainDb = previous; });
    if (disposed()) co_return {};
    publish({.isApplying = false,
             .errorMessage = errorWithDetails(L10n::current().wErrGain(), committed.error())});
    co_return {};
}

}  // namespace torvelina

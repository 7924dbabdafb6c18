#include "app/features/smart_eq/presentation/providers/studio_sound_link.h"

#include "app/features/eq/presentation/providers/eq_provider.h"

namespace torvelina::smart_eq {

QCoro::Task<Result<void>> DesktopEqSoundLink::bass(bool on, double amount) {
    EqController& eq = container_->notifier(eqProvider);
    return sectionSteps(eq.keepAlive(), &eq, Section::bass, on, amount);
}

QCoro::Task<Result<void>> DesktopEqSoundLink::crystal(bool on, double amount) {
    EqController& eq = container_->notifier(eqProvider);
    return sectionSteps(eq.keepAlive(), &eq, Section::crystal, on, amount);
}

QCoro::Task<Result<void>> DesktopEqSoundLink::reverb(ReverbState state) {
    EqController& eq = container_->notifier(eqProvider);
    return reverbSteps(eq.keepAlive(), &eq, state);
}

QCoro::Task<Result<void>> DesktopEqSoundLink::sectionSteps(std::shared_ptr<void> alive, EqController* eq,
                                                           Section section, bool on, double amount) {
    (void)alive;
    const bool isBass = section == Section::bass;
    if (on) {
        auto committed = isBass ? eq->commitBassAmount(amount) : eq->commitCrystalAmount(amount);
        TORVELINA_CO_TRY(co_await std::move(committed));
        if (eq->disposed()) co_return {};
    }
    const bool enabled = isBass ? eq->state().isBassEnabled() : eq->state().effects().isCrystalEnabled;
    if (enabled != on) {
        auto switched = isBass ? eq->setBassEnabled(on) : eq->setCrystalEnabled(on);
        co_await std::move(switched);
    }
    co_return {};
}

QCoro::Task<Result<void>> DesktopEqSoundLink::reverbSteps(std::shared_ptr<void> alive, EqController* eq,
                                                          ReverbState state) {
    (void)alive;
    if (eq->state().reverbPreset() != state.preset) TORVELINA_CO_TRY(co_await eq->setReverbPreset(state.preset));
    if (eq->disposed()) co_return {};
    TORVELINA_CO_TRY(co_await eq->setReverbDecay(state.decay));
    if (eq->disposed()) co_return {};
    if (eq->state().reverbAmount() != state.intensity)
        TORVELINA_CO_TRY(co_await eq->commitReverbAmount(state.intensity));
    if (eq->disposed()) co_return {};
    if (eq->state().isReverbEnabled() != state.isEnabled) co_await eq->setReverbEnabled(state.isEnabled);
    co_return {};
}

}  // namespace torvelina::smart_eq

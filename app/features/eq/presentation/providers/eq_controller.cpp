// The controller's start-up (settings, engine reports, the load of the stored document) and the
// steps that hand plans to the two output paths.

#include "app/features/windows/presentation/providers/windows_eq_controller.h"

#include "app/core/localization/l10n.h"
#include "app/features/player/presentation/providers/player_error_text.h"
#include "app/features/windows/audio/eq/windows_eq_mpv_filter_builder.h"
#include "app/features/windows/audio/windows_bass_profile.h"
#include "app/features/windows/audio/windows_crystal_profile.h"
#include "app/features/windows/audio/windows_dynamic_eq_profile.h"
#include "app/features/windows/audio/windows_reverb_profile.h"
#include "app/features/windows/audio/windows_wideband_compressor_profile.h"
#include "app/features/windows/presentation/providers/windows_eq_saved_settings.h"

#include "platform/state/async_tasks.h"

#include <utility>

namespace torvelina {

using eq::WindowsEqDocument;
using eq::WindowsEqPlan;

WindowsEqController::WindowsEqController(Dependencies dependencies)
    : Notifier(WindowsEqState::initial(readWindowsEqEffectValues(dependencies.preferences.get()))),
      deps_(std::move(dependencies)) {
    if (!deps_.clock) deps_.clock = &Clock::system();
    migrateWindowsEqAmountHundredths(deps_.preferences.get());
}

std::shared_ptr<WindowsEqController> WindowsEqController::create(Dependencies dependencies) {
    auto controller = std::make_shared<WindowsEqController>(std::move(dependencies));
    controller->followEngine();
    startDetached(controller->load(), "loading the equalizer");
    return controller;
}

void WindowsEqController::onDispose() {
    dynamicEqActive_.cancel();
    engineStates_.cancel();
    releaseHeldOperations();
}

// ---- Start-up

void WindowsEqController::followEngine() {
    if (!deps_.engine) return;
    dynamicEqActive_ = deps_.engine->windowsDynamicEqActiveStream().listen([this](bool) {
        if (!disposed()) publish({.isDynamicEqTransitioning = false});
    });
    engineStates_ = deps_.engine->windowsDynamicAudioStateStream().listen(
        [this](const WindowsNativeState& report) { onEngineState(report); });
}

void WindowsEqController::onEngineState(const WindowsNativeState& report) {
    if (disposed()) return;
    const WindowsNativeState& before = state().dynamicAudioState();
    const qint64 previousRateHz = before ? before->sampleRateHz : 0;
    publish({.dynamicAudioState = report});
    const qint64 rateHz = report ? report->sampleRateHz : 0;
    if (rateHz > 0 && rateHz != previousRateHz)
        startDetached(recompileForSampleRate(rateHz), "recompiling the equalizer for the stream's rate");
}

QCoro::Task<> WindowsEqController::loaded() {
    auto alive = keepAlive();
    co_await untilLoaded();
}

bool WindowsEqController::holding() const { return state().isLoading() && !disposed(); }

WindowsEqController::LoadGate WindowsEqController::untilLoaded() { return LoadGate(this); }

void WindowsEqController::runOrHold(std::function<void()> operation) {
    if (!holding()) {
        operation();
        return;
    }
    held_.push_back([this, operation = std::move(operation)] {
        if (!disposed()) operation();
    });
}

void WindowsEqController::releaseHeldOperations() {
    while (!held_.empty()) {
        std::function<void()> next = std::move(held_.front());
        held_.pop_front();
        next();
    }
}

QCoro::Task<> WindowsEqController::load() {
    auto alive = keepAlive();
    bool converted = false;
    auto reading = deps_.documents->readIfExists();
    Result<std::optional<WindowsEqDocument>> stored = co_await std::move(reading);
    if (disposed()) co_return;
    if (!stored) {
        publish({.isLoading = false,
                 .errorMessage = player::errorWithDetails(L10n::current().wErrPresetOpen(), stored.error())});
        releaseHeldOperations();
        co_return;
    }
    WindowsEqDocument document = stored.value() ? std::move(*stored.value()) : state().document();
    // The desktop editor shapes only peaks; a stored shelf becomes a peak at the same place.
    QList<eq::WindowsEqParametricNode> nodes = document.parametricNodes();
    for (eq::WindowsEqParametricNode& node : nodes) {
        if (node.type == eq::WindowsEqFilterType::peak) continue;
        node.type = eq::WindowsEqFilterType::peak;
        converted = true;
    }
    if (converted) document = document.copyWith({.parametricNodes = nodes});
    publish({.document = std::move(document), .errorMessage = player::kClearError});

    co_await apply(converted);
    if (disposed()) co_return;
    if (const Result<void> restored = co_await restoreDesiredRuntimeGraph(); !restored) {
        if (disposed()) co_return;
        publish({.errorMessage = player::errorWithDetails(L10n::current().wErrSavedEffectsNotStarted(),
                                                          restored.error())});
    }
    if (disposed()) co_return;
    publish({.isLoading = false});
    releaseHeldOperations();
}

// ---- Applying plans

double WindowsEqController::mediaPlayerGainDb(const WindowsEqDocument& document, const WindowsEqPlan& plan) {
    if (!document.enabled()) return 0.0;
    if (document.headroomPolicy() != eq::WindowsEqHeadroomPolicy::automatic) return plan.preampDb;
    // With the limiter on the compiled preamp is 0 dB: the native path limits its own peaks. The
    // media player has no limiter, so it attenuates by the boost and half a decibel instead.
    if (document.limiterPolicy() == eq::WindowsEqLimiterPolicy::protect && plan.maximumBoostDb > 0.0)
        return -(plan.maximumBoostDb + 0.5);
    return plan.preampDb;
}

WindowsEqPlan WindowsEqController::runtimePlan(const WindowsEqPlan& plan, const WindowsEqDocument& document,
                                               const WindowsEqEffectValues& effects) {
    WindowsEqPlan runtime = plan;
    // The effects keep running while the static EQ is switched off.
    if (!document.enabled()) runtime = runtime.withoutStaticEq();
    if (effects.isFixedGainEnabled) runtime = runtime.withAdditionalGainDb(effects.fixedGainDb);
    if (!effects.isPeakGuardEnabled) runtime = runtime.withoutPeakGuard();
    return runtime;
}

Result<WindowsEqPlan> WindowsEqController::compileCurrent(double sampleRateHz) {
    // The rate is the one the engine reports: a rate the compiler cannot take fails here as a value.
    TORVELINA_TRY(eq::WindowsEqPlanCompiler::checkSampleRate(sampleRateHz));
    return compiler_.compile(state().document(), sampleRateHz,
                             {.computeResponse = true, .generation = ++planGeneration_});
}

Result<WindowsEqPlan> WindowsEqController::appliedOrCompiled() {
    if (state().appliedPlan()) return *state().appliedPlan();
    return compileCurrent(state().sampleRateHz());
}

native_audio::DynamicEqBandSettings WindowsEqController::dynamicSettings() const {
    return native_audio::WindowsDynamicEqProfile::settingsFor(state().dynamicEqAmount());
}

native_audio::WidebandCompressorSettings WindowsEqController::compressorSettings() const {
    return native_audio::WindowsWidebandCompressorProfile::settingsFor(state().isCompressorEnabled(),
                                                                       state().compressorAmount());
}

native_audio::WindowsBassSettings WindowsEqController::bassSettings() const {
    return native_audio::WindowsBassProfile.settingsFor(state().isBassEnabled(), state().bassAmount(),
                                                        state().sampleRateHz());
}

native_audio::WindowsCrystalSettings WindowsEqController::crystalSettings() const {
    return native_audio::WindowsCrystalProfile.settingsFor(state().isCrystalEnabled(),
                                                           state().crystalAmount(), state().sampleRateHz());
}

native_audio::WindowsReverbSettings WindowsEqController::reverbSettings() const {
    return native_audio::WindowsReverbProfile::settingsFor(state().isReverbEnabled(), state().reverbPreset(),
                                                           state().reverbAmount(), state().reverbDecay());
}

native_audio::NativeDspInputs WindowsEqController::nativeInputs(const WindowsEqPlan& plan) const {
    native_audio::NativeDspInputs inputs;
    inputs.bass = bassSettings();
    inputs.compressor = compressorSettings();
    inputs.crystal = crystalSettings();
    inputs.dynamic = dynamicSettings();
    inputs.plan = runtimePlan(plan, state().document(), state().effects());
    inputs.reverb = reverbSettings();
    return inputs;
}

QCoro::Task<> WindowsEqController::apply(bool save) {
    auto alive = keepAlive();
    const std::int64_t request = applyGeneration_.invalidate();
    // A superseded application that would have saved leaves the saving to the one that wins.
    saveWanted_ = saveWanted_ || save;
    const WindowsEqDocument document = state().document();
    publish({.isApplying = true, .errorMessage = player::kClearError});
    const auto superseded = [this, request] { return disposed() || !applyGeneration_.isCurrent(request); };
    const auto fail = [this](const Error& error) {
        publish({.isApplying = false,
                 .errorMessage = player::errorWithDetails(L10n::current().wErrEqApply(), error)});
    };
    const Result<WindowsEqPlan> compiled = compileCurrent(state().sampleRateHz());
    if (!compiled) {
        fail(compiled.error());
        co_return;
    }
    const WindowsEqPlan& plan = compiled.value();
    const QString filter = document.enabled() ? eq::WindowsEqMpvFilterBuilder::build(plan) : QString();
    auto filtering = deps_.mediaPlayer->setAudioFilter(filter, mediaPlayerGainDb(document, plan));
    const Result<void> filtered = co_await std::move(filtering);
    if (superseded()) co_return;
    if (!filtered) {
        fail(filtered.error());
        co_return;
    }
    if (deps_.engine) {
        const native_audio::NativeDspInputs inputs = nativeInputs(plan);
        const Result<void> configured = co_await deps_.engine->configureWindowsDynamicEq(inputs);
        if (superseded()) co_return;
        if (!configured) {
            fail(configured.error());
            co_return;
        }
    }
    if (saveWanted_) {
        auto saving = deps_.documents->saveDocument(document);
        const Result<void> saved = co_await std::move(saving);
        if (superseded()) co_return;
        if (!saved) {
            fail(saved.error());
            co_return;
        }
        saveWanted_ = false;
    }
    publish({.appliedPlan = plan, .isApplying = false, .errorMessage = player::kClearError});
}

QCoro::Task<Result<void>> WindowsEqController::reconfigureRuntimeDsp(bool activate) {
    auto alive = keepAlive();
    if (!deps_.engine) co_return {};
    TORVELINA_CO_TRY_ASSIGN(const WindowsEqPlan plan, appliedOrCompiled());
    const native_audio::NativeDspInputs inputs = nativeInputs(plan);
    TORVELINA_CO_TRY(co_await deps_.engine->configureWindowsDynamicEq(inputs));
    // While the native path plays, the running graph already has it.
    if (deps_.engine->isWindowsDynamicEqActive() || !activate) co_return {};
    co_return co_await deps_.engine->enableWindowsSpectrumAnalyzer(inputs);
}

QCoro::Task<Result<void>> WindowsEqController::restoreDesiredRuntimeGraph() {
    auto alive = keepAlive();
    if (!deps_.engine) co_return {};
    TORVELINA_CO_TRY_ASSIGN(const WindowsEqPlan plan, appliedOrCompiled());
    const native_audio::NativeDspInputs inputs = nativeInputs(plan);
    const WindowsEqState& s = state();
    if (s.isDynamicEqEnabled()) co_return co_await deps_.engine->enableWindowsDynamicEq(inputs);
    if (s.isCompressorEnabled() || s.isCrystalEnabled() || s.isBassEnabled() || s.isReverbEnabled() ||
        s.isFixedGainEnabled())
        co_return co_await deps_.engine->enableWindowsSpectrumAnalyzer(inputs);
    co_return {};
}

QCoro::Task<> WindowsEqController::recompileForSampleRate(qint64 rateHz) {
    auto alive = keepAlive();
    if (recompiling_ || rateHz == lastRecompiledRateHz_ || !deps_.engine) co_return;
    recompiling_ = true;
    // A refused plan or graph is not remembered: the next report at this rate tries again.
    if (const Result<WindowsEqPlan> plan = compileCurrent(static_cast<double>(rateHz)); plan && !disposed()) {
        publish({.appliedPlan = plan.value()});
        if (const Result<void> restored = co_await restoreDesiredRuntimeGraph(); restored)
            lastRecompiledRateHz_ = rateHz;
    }
    recompiling_ = false;
    if (disposed()) co_return;
    // A rate reported while this one was being compiled was let through: follow it now.
    const WindowsNativeState& now = state().dynamicAudioState();
    if (now && now->sampleRateHz > 0 && now->sampleRateHz != rateHz &&
        now->sampleRateHz != lastRecompiledRateHz_)
        startDetached(recompileForSampleRate(now->sampleRateHz),
                      "recompiling the equalizer for the stream's rate");
}

QCoro::Task<> WindowsEqController::ensureSpectrumAnalyzer() {
    auto alive = keepAlive();
    if (!deps_.engine || deps_.engine->isWindowsDynamicEqActive() || spectrumRequested_) co_return;
    spectrumRequested_ = true;
    // The screens show the spectrum when it comes; a refusal only means it does not.
    if (const Result<WindowsEqPlan> plan = appliedOrCompiled(); plan) {
        const native_audio::NativeDspInputs inputs = nativeInputs(plan.value());
        const Result<void> enabled = co_await deps_.engine->enableWindowsSpectrumAnalyzer(inputs);
        (void)enabled;
    }
    spectrumRequested_ = false;
}

}  // namespace torvelina

// The controller's start-up (settings, engine reports, the load of the stored document) and the
// steps that hand plans to the two output paths.

#include "app/features/eq/presentation/providers/eq_controller.h"

#include "app/core/localization/error_text.h"
#include "app/core/localization/l10n.h"
#include "app/core/logging/ignored_failure.h"
#include "app/features/eq/domain/bass_profile.h"
#include "app/features/eq/domain/crystal_profile.h"
#include "app/features/eq/domain/dynamic_eq_profile.h"
#include "app/features/eq/domain/eq_mpv_filter_builder.h"
#include "app/features/eq/domain/reverb_profile.h"
#include "app/features/eq/domain/wideband_compressor_profile.h"
#include "app/features/eq/presentation/providers/eq_saved_settings.h"

#include "platform/state/async_tasks.h"

#include <utility>

namespace torvelina {

using eq::EqDocument;
using eq::EqPlan;

// The base class is initialised before deps_, so the saved effect values are read from the
// parameter before it is moved from. Without a given clock the system clock is used.
EqController::EqController(Dependencies dependencies)
    : Notifier(EqState::initial(readEqEffectValues(dependencies.preferences.get()))),
      deps_(std::move(dependencies)) {
    if (!deps_.clock) deps_.clock = &Clock::system();
    migrateEqAmountHundredths(deps_.preferences.get());
}

// Listeners are attached before the load starts, so a report or contour arriving while the
// document is being read is not missed. The load runs detached; loaded() is the way to wait for
// it.
std::shared_ptr<EqController> EqController::create(Dependencies dependencies) {
    auto controller = std::make_shared<EqController>(std::move(dependencies));
    controller->followEngine();
    startDetached(controller->load(), "loading the equalizer");
    return controller;
}

// The subscriptions end first, so no new report can start work while the held operations are being
// let go. Their wrappers skip the work once the controller is disposed.
void EqController::onDispose() {
    dynamicEqActive_.cancel();
    engineStates_.cancel();
    hearingContour_.cancel();
    releaseHeldOperations();
}

// ---- Start-up

void EqController::followEngine() {
    // This comes before the engine test because the contour also shapes the media player's filter,
    // which works without an engine.
    hearingContour_ = deps_.hearingContour.listen(
        [this](const std::map<int, double>& contourDb) { onHearingContour(contourDb); });
    if (!deps_.engine) return;
    dynamicEqActive_ = deps_.engine->dynamicEqActiveStream().listen([this](bool) {
        if (!disposed()) publish({.isDynamicEqTransitioning = false});
    });
    engineStates_ = deps_.engine->dynamicAudioStateStream().listen(
        [this](const NativeState& report) { onEngineState(report); });
}

void EqController::onEngineState(const NativeState& report) {
    if (disposed()) return;
    const NativeState& before = state().dynamicAudioState();
    // The old rate has to be copied before publish, which replaces the state. Going from no report
    // to 48000 Hz starts a recompile, a second report at 48000 does not, and a missing report
    // counts as 0.
    const qint64 previousRateHz = before ? before->sampleRateHz : 0;
    publish({.dynamicAudioState = report});
    const qint64 rateHz = report ? report->sampleRateHz : 0;
    if (rateHz > 0 && rateHz != previousRateHz)
        startDetached(recompileForSampleRate(rateHz), "recompiling the equalizer for the stream's rate");
}

void EqController::onHearingContour(const std::map<int, double>& contourDb) {
    if (disposed() || contourDb == hearingContourDb_) return;
    // Stored at once even while loading, so that an application started by the load already picks
    // it up. An equal contour returned above and causes no work.
    hearingContourDb_ = contourDb;
    // During the load the load's own application follows; a change after it is applied afterwards.
    runOrHold([this] { startDetached(apply(false), "applying the hearing contour"); });
}

QCoro::Task<> EqController::loaded() {
    auto alive = keepAlive();
    co_await untilLoaded();
}

bool EqController::holding() const { return state().isLoading() && !disposed(); }

EqController::LoadGate EqController::untilLoaded() { return LoadGate(this); }

// Runs the operation immediately, or queues it while the stored document is loading, so it cannot
// act on a document the load is about to replace. The wrapper tests for disposal again because the
// queue may be emptied much later.
void EqController::runOrHold(std::function<void()> operation) {
    if (!holding()) {
        operation();
        return;
    }
    held_.push_back([this, operation = std::move(operation)] {
        if (!disposed()) operation();
    });
}

void EqController::releaseHeldOperations() {
    while (!held_.empty()) {
        // Each entry leaves the queue before it runs, in the order of arrival, so an operation
        // that reaches the queue again finds it consistent.
        std::function<void()> next = std::move(held_.front());
        held_.pop_front();
        next();
    }
}

// Start-up runs in a fixed order: read, convert, publish the document, apply it, restore the
// native graph, then end the loading state. A failed read ends loading with an error and leaves
// the initial document in place, without applying it. A failed restore only adds a message, and
// the held operations run all the same.
QCoro::Task<> EqController::load() {
    auto alive = keepAlive();
    bool converted = false;
    auto reading = deps_.documents->readIfExists();
    Result<std::optional<EqDocument>> stored = co_await std::move(reading);
    if (disposed()) co_return;
    if (!stored) {
        publish({.isLoading = false,
                 .errorMessage = errorWithDetails(L10n::current().wErrPresetOpen(), stored.error())});
        releaseHeldOperations();
        co_return;
    }
    // With nothing stored yet, the document of the initial state is used.
    EqDocument document = stored.value() ? std::move(*stored.value()) : state().document();
    // The desktop editor shapes only peaks; a stored shelf becomes a peak at the same place.
    QList<eq::EqParametricNode> nodes = document.parametricNodes();
    for (eq::EqParametricNode& node : nodes) {
        if (node.type == eq::EqFilterType::peak) continue;
        node.type = eq::EqFilterType::peak;
        converted = true;
    }
    if (converted) document = document.copyWith({.parametricNodes = nodes});
    // Published before apply, which takes its document from the state. The converted flag becomes
    // apply's save argument, so an untouched document is not written back.
    publish({.document = std::move(document), .errorMessage = kClearError});

    co_await apply(converted);
    if (disposed()) co_return;
    if (const Result<void> restored = co_await restoreDesiredRuntimeGraph(); !restored) {
        if (disposed()) co_return;
        publish({.errorMessage =
                     errorWithDetails(L10n::current().wErrSavedEffectsNotStarted(), restored.error())});
    }
    if (disposed()) co_return;
    // Loading must end before the queue is released; otherwise an operation that goes through
    // runOrHold would be put back into the queue being emptied.
    publish({.isLoading = false});
    releaseHeldOperations();
}

// ---- Applying plans

double EqController::mediaPlayerGainDb(const EqDocument& document, const EqPlan& plan) {
    if (!document.enabled()) return 0.0;
    // A headroom policy other than automatic takes precedence over the limiter case. With
    // automatic headroom, the protecting limiter and a maximum boost of 6 dB, the result is -6.5
    // dB; without any boost the compiled preamp stands.
    if (document.headroomPolicy() != eq::EqHeadroomPolicy::automatic) return plan.preampDb;
    // With the limiter on the compiled preamp is 0 dB: the native path limits its own peaks. The
    // media player has no limiter, so it attenuates by the boost and half a decibel instead.
    if (document.limiterPolicy() == eq::EqLimiterPolicy::protect && plan.maximumBoostDb > 0.0)
        return -(plan.maximumBoostDb + 0.5);
    return plan.preampDb;
}

EqPlan EqController::runtimePlan(const EqPlan& plan, const EqDocument& document,
                                 const EqEffectValues& effects) {
    EqPlan runtime = plan;
    // The effects keep running while the static EQ is switched off.
    if (!document.enabled()) runtime = runtime.withoutStaticEq();
    // The fixed gain is added after the static EQ was taken out, so it still applies while the
    // equalizer is switched off.
    if (effects.isFixedGainEnabled) runtime = runtime.withAdditionalGainDb(effects.fixedGainDb);
    if (!effects.isPeakGuardEnabled) runtime = runtime.withoutPeakGuard();
    return runtime;
}

// Each accepted rate takes a new generation number, so two compiled plans never share one; a
// refused rate returns before the counter moves. The plan is only returned, and publishing it is
// up to the caller.
Result<EqPlan> EqController::compileCurrent(double sampleRateHz) {
    // The rate is the one the engine reports: a rate the compiler cannot take fails here as a value.
    TORVELINA_TRY(eq::EqPlanCompiler::checkSampleRate(sampleRateHz));
    return compiler_.compile(state().document(), sampleRateHz,
                             {.computeResponse = true, .generation = ++planGeneration_});
}

Result<EqPlan> EqController::appliedOrCompiled() {
    // The applied plan wins even if the document has been edited since, so the native graph
    // follows what was last applied. A plan compiled here is not published.
    if (state().appliedPlan()) return *state().appliedPlan();
    return compileCurrent(state().sampleRateHz());
}

native_audio::DynamicEqBandSettings EqController::dynamicSettings() const {
    return native_audio::DynamicEqProfile::settingsFor(state().dynamicEqAmount());
}

native_audio::WidebandCompressorSettings EqController::compressorSettings() const {
    return native_audio::WidebandCompressorProfile::settingsFor(state().isCompressorEnabled(),
                                                                state().compressorAmount());
}

// Bass and crystal settings depend on the sample rate as well as on the amounts, so they are
// derived anew for each set of native inputs instead of being kept.
native_audio::BassSettings EqController::bassSettings() const {
    return native_audio::BassProfile.settingsFor(state().isBassEnabled(), state().bassAmount(),
                                                 state().sampleRateHz());
}

native_audio::CrystalSettings EqController::crystalSettings() const {
    return native_audio::CrystalProfile.settingsFor(state().isCrystalEnabled(), state().crystalAmount(),
                                                    state().sampleRateHz());
}

native_audio::ReverbSettings EqController::reverbSettings() const {
    return native_audio::ReverbProfile::settingsFor(state().isReverbEnabled(), state().reverbPreset(),
                                                    state().reverbAmount(), state().reverbDecay());
}

// Expects the plan as compiled. The effects' changes and then the hearing contour are added here,
// so passing a plan that already has them would add them twice.
native_audio::NativeDspInputs EqController::nativeInputs(const EqPlan& plan) const {
    native_audio::NativeDspInputs inputs;
    inputs.bass = bassSettings();
    inputs.compressor = compressorSettings();
    inputs.crystal = crystalSettings();
    inputs.dynamic = dynamicSettings();
    inputs.plan = heardPlan(runtimePlan(plan, state().document(), state().effects()));
    inputs.reverb = reverbSettings();
    return inputs;
}

// An empty contour leaves the plan as it is. A contour that cannot be added is logged and dropped,
// so it never stops the equalizer from being applied.
EqPlan EqController::heardPlan(const EqPlan& plan) const {
    if (hearingContourDb_.empty()) return plan;
    Result<EqPlan> heard = compiler_.withHearingContour(plan, hearingContourDb_);
    if (heard) return std::move(heard).value();
    logIgnoredFailure(QStringLiteral("Equalizer: adding the hearing contour"),
                      QStringLiteral("the equalizer plays without it"), heard.error());
    return plan;
}

// Compiles the current document, hands it to the media player, then to the engine if there is one,
// and saves last, so a document that either path refuses is not stored. Each call outdates the
// ones before it. After each wait an outdated call leaves without publishing, because the applying
// flag and the error now belong to the newer call.
QCoro::Task<> EqController::apply(bool save) {
    auto alive = keepAlive();
    const std::int64_t request = applyGeneration_.invalidate();
    // A superseded application that would have saved leaves the saving to the one that wins.
    saveWanted_ = saveWanted_ || save;
    // A copy, because the state can change during the waits: what is saved is the document this
    // call compiled.
    const EqDocument document = state().document();
    publish({.isApplying = true, .errorMessage = kClearError});
    const auto superseded = [this, request] { return disposed() || !applyGeneration_.isCurrent(request); };
    const auto fail = [this](const Error& error) {
        publish(
            {.isApplying = false, .errorMessage = errorWithDetails(L10n::current().wErrEqApply(), error)});
    };
    const Result<EqPlan> compiled = compileCurrent(state().sampleRateHz());
    if (!compiled) {
        fail(compiled.error());
        co_return;
    }
    const EqPlan& plan = compiled.value();
    // The media player has no limiter: it also attenuates by whatever boost the contour adds.
    const EqPlan played = document.enabled() ? plan : plan.withoutStaticEq();
    const EqPlan heard = heardPlan(played);
    const QString filter = eq::EqMpvFilterBuilder::build(heard);
    // The second term is the boost the contour adds: if the played plan peaks at 4 dB and the
    // heard one at 7 dB, the player is turned down by 3 dB more.
    const double gainDb = mediaPlayerGainDb(document, plan) - (heard.maximumBoostDb - played.maximumBoostDb);
    auto filtering = deps_.mediaPlayer->setAudioFilter(filter, gainDb);
    const Result<void> filtered = co_await std::move(filtering);
    if (superseded()) co_return;
    if (!filtered) {
        fail(filtered.error());
        co_return;
    }
    if (deps_.engine) {
        // Takes the bare plan, not the heard one, since nativeInputs adds the contour itself.
        const native_audio::NativeDspInputs inputs = nativeInputs(plan);
        const Result<void> configured = co_await deps_.engine->configureDynamicEq(inputs);
        if (superseded()) co_return;
        if (!configured) {
            fail(configured.error());
            co_return;
        }
    }
    // The wish to save is cleared only after a successful write. After a failure it stays set, so
    // the next application saves even when called with false.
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
    publish({.appliedPlan = plan, .isApplying = false, .errorMessage = kClearError});
}

// Pushes changed effect settings to the engine without touching the media player or the stored
// document. With activate false an idle native path is configured but not started.
QCoro::Task<Result<void>> EqController::reconfigureRuntimeDsp(bool activate) {
    auto alive = keepAlive();
    if (!deps_.engine) co_return {};
    TORVELINA_CO_TRY_ASSIGN(const EqPlan plan, appliedOrCompiled());
    const native_audio::NativeDspInputs inputs = nativeInputs(plan);
    TORVELINA_CO_TRY(co_await deps_.engine->configureDynamicEq(inputs));
    // While the native path plays, the running graph already has it.
    if (deps_.engine->isDynamicEqActive() || !activate) co_return {};
    co_return co_await deps_.engine->enableSpectrumAnalyzer(inputs);
}

QCoro::Task<Result<void>> EqController::restoreDesiredRuntimeGraph() {
    auto alive = keepAlive();
    if (!deps_.engine) co_return {};
    TORVELINA_CO_TRY_ASSIGN(const EqPlan plan, appliedOrCompiled());
    const native_audio::NativeDspInputs inputs = nativeInputs(plan);
    const EqState& s = state();
    // Dynamic EQ comes first. The other effects run in the graph that the spectrum analyzer
    // starts, which gets the same full inputs; with no effect on, nothing is started.
    if (s.isDynamicEqEnabled()) co_return co_await deps_.engine->enableDynamicEq(inputs);
    if (s.isCompressorEnabled() || s.isCrystalEnabled() || s.isBassEnabled() || s.isReverbEnabled() ||
        s.isFixedGainEnabled())
        co_return co_await deps_.engine->enableSpectrumAnalyzer(inputs);
    co_return {};
}

QCoro::Task<> EqController::recompileForSampleRate(qint64 rateHz) {
    auto alive = keepAlive();
    // Only one recompile runs at a time, and a rate already handled is skipped, so a stream that
    // stops and resumes at the same rate costs nothing.
    if (recompiling_ || rateHz == lastRecompiledRateHz_ || !deps_.engine) co_return;
    recompiling_ = true;
    // A refused plan or graph is not remembered: the next report at this rate tries again.
    if (const Result<EqPlan> plan = compileCurrent(static_cast<double>(rateHz)); plan && !disposed()) {
        // Published before the restore, which reuses the applied plan and would otherwise send the
        // one compiled for the old rate.
        publish({.appliedPlan = plan.value()});
        if (const Result<void> restored = co_await restoreDesiredRuntimeGraph(); restored)
            lastRecompiledRateHz_ = rateHz;
    }
    recompiling_ = false;
    if (disposed()) co_return;
    // A rate reported while this one was being compiled was let through: follow it now.
    const NativeState& now = state().dynamicAudioState();
    // If 48000 Hz was reported while 44100 was being compiled, that call returned early and is
    // made up for here. Excluding rateHz itself keeps a rate that was just refused from being
    // retried in an endless loop.
    if (now && now->sampleRateHz > 0 && now->sampleRateHz != rateHz &&
        now->sampleRateHz != lastRecompiledRateHz_)
        startDetached(recompileForSampleRate(now->sampleRateHz),
                      "recompiling the equalizer for the stream's rate");
}

QCoro::Task<> EqController::ensureSpectrumAnalyzer() {
    auto alive = keepAlive();
    // The flag keeps several callers from starting the analyzer at once. It is cleared after a
    // refusal too, so a later call can try again; an active native path needs no start.
    if (!deps_.engine || deps_.engine->isDynamicEqActive() || spectrumRequested_) co_return;
    spectrumRequested_ = true;
    // The screens show the spectrum when it comes; a refusal only means it does not.
    if (const Result<EqPlan> plan = appliedOrCompiled(); plan) {
        const native_audio::NativeDspInputs inputs = nativeInputs(plan.value());
        const Result<void> enabled = co_await deps_.engine->enableSpectrumAnalyzer(inputs);
        (void)enabled;
    }
    spectrumRequested_ = false;
}

}  // namespace torvelina

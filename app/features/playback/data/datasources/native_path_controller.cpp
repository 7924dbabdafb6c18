// Entering and leaving the native path, its transport and its effect operations.
#include "app/features/playback/data/datasources/native_path_controller.h"


#include "app/core/audio/dynamic_eq/dynamic_eq_band_settings.h"
#include "app/core/logging/ignored_failure.h"
#include "app/features/eq/domain/dynamic_eq_profile.h"
#include "app/features/eq/domain/eq_plan_compiler.h"
#include "app/features/playback/data/datasources/native_audio_errors.h"
#include "app/features/playback/domain/utils/audio_source_classification.h"
#include "app/mpv_audio_backend/mpv_audio_backend.h"

#include "platform/state/async_tasks.h"
#include "platform/toolkit/method_call_outcome.h"

namespace torvelina::playback {

using audio::Micros;
using native_audio::DynamicAudioState;
using native_audio::DynamicEqBandSettings;
using native_audio::NativeDspInputs;

namespace {

// The refusals of enterUnlocked, in the order it tests them: no sample rate yet, speed or balance
// away from neutral, and no source the engine can play.
const char* const kRateUnknownText =
    "Частота потока ещё не известна — обработка включится, как только начнётся песня.";
const char* const kTransportText = "Перед включением DSP установите скорость 1.0× и стереобаланс 0 dB.";
const char* const kNoSourceText = "Dynamic EQ доступен для файлов с диска и из облака и для эфира.";

// The dynamic-EQ settings the engine receives: the user's band shape (its qualities, deepest cut
// and adaptive offset) with the profile's fixed centre and dynamics.
DynamicEqBandSettings dynamicSettingsWithEnabled(const DynamicEqBandSettings& settings, bool enabled) {
    // What is not overwritten below keeps the profile's value, so the incoming centre and dynamics
    // are dropped. The incoming `enabled` is ignored too: the argument decides.
    DynamicEqBandSettings derived = native_audio::DynamicEqProfile::settingsFor(0.5);
    derived.enabled = enabled;
    derived.quality = settings.quality;
    derived.detectorQuality = settings.detectorQuality;
    derived.maximumCutDb = settings.maximumCutDb;
    derived.adaptiveOffsetDb = settings.adaptiveOffsetDb;
    return derived;
}

// A failure the path goes on without.
void logIgnored(const char* what, const char* why, const Error& error) {
    logIgnoredFailure(QStringLiteral("Native path: ") + QLatin1String(what), QLatin1String(why), error);
}

// The engine takes dynamic-EQ settings only within range at the plan's rate. Remembered settings
// can fall outside at a new item's lower rate: that undoes the request as a refused reply does.
Result<void> dspWithinRange(const NativeDspInputs& sent) {
    // Must be given the derived settings that are about to be sent. Checking here turns what
    // dspMap would throw into an error of its own kind, which restoreAfterStep tells from real
    // failures.
    const Result<void> checked = audio::checkDynamicEqBand(sent.dynamic, sent.plan.sampleRate);
    if (!checked) return engineError(EngineFailure::settingsOutOfRange, checked.error().message);
    return {};
}

}  // namespace

bool TransportSettings::allowNativePath() const {
    return nativeTransportParametersCompatible(speed, stereoBalanceDb);
}

// A flat, disabled document at 48 kHz: no sections, unit preamp, no boost; compiled once (a
// document without sections always compiles).
eq::EqPlan radioFallbackPlan() {
    using namespace eq;
    static const EqPlan plan =
        EqPlanCompiler()
            .compile(EqDocument::flat(EqMode::parametric16, QStringLiteral("Radio flat"),
                                      QStringLiteral("radio_flat")),
                     48000.0, {.computeResponse = false})
            .value();
    return plan;
}

DynamicEqBandSettings stationDynamicEqSettings() {
    DynamicEqBandSettings settings = audio::unconfiguredDynamicEqBand();
    settings.maximumCutDb = 2.0;  // stations start with a gentler deepest cut than files
    return settings;
}

NativePathController::NativePathController(std::shared_ptr<const native_audio::AudioEngineBridge> bridge,
                                           NativePathFront& front, Clock& clock)
    : bridge_(std::move(bridge)), front_(front), clock_(clock) {}

// The flag falls before the wait is cancelled, so whatever the cancel wakes already finds it
// false.
NativePathController::~NativePathController() {
    *alive_ = false;
    if (pollWait_) pollWait_->cancel();  // the poll loop ends now instead of at a tick that never comes
}

// ---- What is wanted ----

bool NativePathController::anyProcessingWanted(BitPerfectWish bitPerfect) const {
    // Bit-perfect counts only when the caller asks for it. With nothing else switched on,
    // restoreRequest still finds a reason to enter, while disableDynamicEq finds none to stay.
    return (bitPerfect == BitPerfectWish::counts && bitPerfectWanted_) || spectrumWanted_ ||
           dynamicEqWanted_ || compressor_.enabled || bass_.enabled || crystal_.enabled || reverb_.enabled;
}

Result<void> NativePathController::ensureCurrent(SourceGeneration generation) const {
    // Repeated after the waits of an entry, because a newer load can begin while the coroutine is
    // suspended, and an outdated entry must not publish over it.
    if (!front_.isCurrentSourceLoad(generation)) return supersededLoad();
    return {};
}

// Gives the dynamic EQ in its derived form, ready to send. Plan and dynamic settings stay at their
// defaults when none are remembered, so callers that rely on them test for both first.
NativeDspInputs NativePathController::remembered(bool dynamicEqEnabled) const {
    NativeDspInputs inputs;
    inputs.bass = bass_;
    inputs.compressor = compressor_;
    inputs.crystal = crystal_;
    if (dynamicSettings_) inputs.dynamic = dynamicSettingsWithEnabled(*dynamicSettings_, dynamicEqEnabled);
    if (plan_) inputs.plan = *plan_;
    inputs.reverb = reverb_;
    return inputs;
}

// Takes the user's own settings, not the derived ones that were sent. The wishes for the spectrum,
// dynamic EQ and bit-perfect are kept apart and do not change here.
void NativePathController::remember(const NativeDspInputs& inputs) {
    plan_ = inputs.plan;
    dynamicSettings_ = inputs.dynamic;
    compressor_ = inputs.compressor;
    bass_ = inputs.bass;
    crystal_ = inputs.crystal;
    reverb_ = inputs.reverb;
}

std::optional<NativePathController::Remembered> NativePathController::rememberedForStep() const {
    // An inactive path gives nothing, so only a step that begins on the native path is followed by
    // a new entry. The result is a copy and does not change with later settings.
    if (!active() || !plan_ || !dynamicSettings_) return std::nullopt;
    return Remembered{*plan_, *dynamicSettings_};
}

// ---- Entering and leaving ----

QCoro::Task<Result<void>> NativePathController::enter(NativeDspInputs inputs, bool dynamicEqEnabled,
                                                      SourceGeneration generation) {
    // Runs through transitions_, as leave and transport do. The Unlocked bodies call startOnEngine
    // and dropPath directly and do not come back through these three.
    co_return co_await transitions_.run(&NativePathController::enterUnlocked, this, std::move(inputs),
                                        dynamicEqEnabled, generation, std::nullopt);
}

// On an active path this only reconfigures the DSP. Otherwise it loads the current source on the
// engine and takes over from the media player; if that fails, the path is dropped and a file goes
// back to the media player where it was.
QCoro::Task<Result<void>> NativePathController::enterUnlocked(NativeDspInputs inputs, bool dynamicEqEnabled,
                                                              SourceGeneration generation,
                                                              std::optional<Micros> startAt) {
    TORVELINA_CO_TRY(ensureCurrent(generation));
    // Left to the load under way, which enters for its item with what is wanted.
    if (!generation && !active() && front_.isLoadingQueue()) co_return {};
    // Section coefficients hold for one rate only, so a plan without a rate cannot be sent.
    if (inputs.plan.sampleRate <= 0.0) co_return engineError(EngineFailure::rateUnknown, kRateUnknownText);
    if (!front_.transportSettings().allowNativePath())
        co_return native_audio::nativeStateError(kTransportText);
    const std::optional<NativeSource> source = front_.currentNativeSource();
    TORVELINA_CO_TRY(ensureCurrent(generation));
    if (!source) co_return native_audio::nativeStateError(kNoSourceText);
    const bool file = source->kind == NativeSource::Kind::file;

    // Two versions from here on: `inputs` as the user set them, to be remembered, and `sent` with
    // the profile's dynamics, for the engine.
    NativeDspInputs sent = inputs;
    sent.dynamic = dynamicSettingsWithEnabled(inputs.dynamic, dynamicEqEnabled);

    if (active()) {
        // Remembered before the range check and the reply, so a refused change stays remembered
        // here. A fresh entry remembers only after the engine has taken it.
        remember(inputs);
        TORVELINA_CO_TRY(dspWithinRange(sent));
        // The local reference keeps the bridge alive through the wait.
        const auto bridge = bridge_;
        TORVELINA_CO_TRY_ASSIGN(DynamicAudioState reply, co_await bridge->configureDynamicDsp(sent));
        TORVELINA_CO_TRY(ensureCurrent(generation));
        publish(sharedNativeState(std::move(reply)));
        co_return {};
    }

    audio::AudioPlayer& player = front_.mediaPlayer();
    // False for a station, so the steps below that pause, seek or resume the media player are left
    // to files.
    const bool wasPlaying = file && player.playing();
    // A station has no position, a step passes its own start, and any other entry continues where
    // the media player is.
    const Micros notedPosition = !file ? Micros{0} : startAt ? *startAt : player.position();
    const bool bitPerfect = bitPerfectWanted_;
    // Bit-perfect holds the card's device exclusively, so the media player has to fall silent
    // before the engine opens it. Otherwise it plays on during the load and is paused at the end
    // of startOnEngine.
    if (bitPerfect && wasPlaying) {
        TORVELINA_CO_TRY(co_await player.pause());
        TORVELINA_CO_TRY(ensureCurrent(generation));
    }
    // Kept in a variable and not returned at once, because a failure still has to be undone below.
    const Result<void> started = co_await startOnEngine(*source, notedPosition, wasPlaying, bitPerfect,
                                                        std::move(inputs), std::move(sent), generation);
    if (started) co_return {};
    co_await dropPath();
    // Asked again after the wait: if a newer load has begun, the media player belongs to its item
    // and must not be moved to the old position.
    if (file && front_.isCurrentSourceLoad(generation)) {
        TORVELINA_CO_TRY(co_await player.seek(notedPosition));
        if (wasPlaying) startDetached(player.play(), "resuming the media player");
    }
    co_return started;
}

// Any step can end this early, and undoing it is left to enterUnlocked. The path becomes active
// only after the engine has accepted the load, the phase flags and, for a playing file, the start.
QCoro::Task<Result<void>> NativePathController::startOnEngine(NativeSource source, Micros notedPosition,
                                                              bool wasPlaying, bool bitPerfect,
                                                              NativeDspInputs inputs, NativeDspInputs sent,
                                                              SourceGeneration generation) {
    const auto bridge = bridge_;
    audio::AudioPlayer& player = front_.mediaPlayer();
    const TransportSettings settings = front_.transportSettings();
    // Before the load call is made, since building its DSP map would throw for settings out of
    // range.
    TORVELINA_CO_TRY(dspWithinRange(sent));
    // (No co_await inside a conditional expression: g++ 12 destroys its result twice.)
    auto load =
        source.kind == NativeSource::Kind::file
            ? bridge->loadDynamicLocal(source.address, notedPosition, settings.volume,
                                       settings.stereoBalanceDb, sent)
            : bridge->loadDynamicLive(source.address, settings.volume, settings.stereoBalanceDb, sent);
    TORVELINA_CO_TRY_ASSIGN(DynamicAudioState reply, co_await std::move(load));
    TORVELINA_CO_TRY(ensureCurrent(generation));
    // The engine keeps the flags it was last given, perhaps long ago: what was chosen since
    // travels with the entry.
    if (settings.phaseInvertLeft || settings.phaseInvertRight || engineMayInvert_) {
        // Raised before the call, so that if it fails the next entry sends the flags again, even
        // when both are off by then.
        engineMayInvert_ = true;
        TORVELINA_CO_TRY_ASSIGN(reply, co_await bridge->setDynamicPhaseInvert(settings.phaseInvertLeft,
                                                                              settings.phaseInvertRight));
        // Lowered only on success. After an inversion is switched off, one entry sends false for
        // both, and later ones skip the call.
        engineMayInvert_ = settings.phaseInvertLeft || settings.phaseInvertRight;
        TORVELINA_CO_TRY(ensureCurrent(generation));
    }
    if (wasPlaying) {
        const Micros now = player.position();
        // The media player may have played on during the load. If it was at 10.0 s and is now at
        // 10.3 s, the gap of 300 000 µs is over the 8000 allowed and the engine seeks; a gap of 5
        // ms is left alone and saves a call.
        if (std::chrono::abs(now - Micros(reply.position)) > Micros(8000)) {
            TORVELINA_CO_TRY_ASSIGN(reply, co_await bridge->seekDynamic(now));
            TORVELINA_CO_TRY(ensureCurrent(generation));
        }
        TORVELINA_CO_TRY_ASSIGN(reply, co_await bridge->playDynamic());
        TORVELINA_CO_TRY(ensureCurrent(generation));
    }
    // Only now, so an entry refused earlier leaves the previously remembered settings in place.
    remember(inputs);
    TORVELINA_CO_TRY(ensureCurrent(generation));
    // The state goes out before the path turns active, so a listener that sees it active also
    // finds a state. dropPath goes the other way round.
    publish(sharedNativeState(std::move(reply)));
    active_.add(true);
    startPolling();
    // The engine is already playing, so the hand-over overlaps instead of leaving a gap. A failed
    // pause fails the entry, and the caller then drops the path just activated.
    if (wasPlaying && !bitPerfect) co_return co_await player.pause();
    co_return {};
}

QCoro::Task<Result<void>> NativePathController::leave(RememberedPlan plan, AfterLeaving after) {
    co_return co_await transitions_.run(&NativePathController::leaveUnlocked, this, plan, after);
}

// Hands position and playback back to the media player. When the path is inactive, only the
// question of forgetting the plan is left.
QCoro::Task<Result<void>> NativePathController::leaveUnlocked(RememberedPlan plan, AfterLeaving after) {
    if (active()) {
        const auto bridge = bridge_;
        NativeState state = this->state();
        // The last published state is the fallback if the engine does not answer. An item that has
        // run to its end does not count as playing and is not started again.
        bool nativePlaying = state && state->playing && !state->completed;
        // The published state can be out of date, and its position is about to be handed on, so
        // the engine is asked once more.
        Result<DynamicAudioState> read = co_await bridge->getDynamicState();
        if (read) {
            DynamicAudioState fresh = std::move(read).value();
            if (fresh.playing) {
                nativePlaying = !fresh.completed;
                // Pausing stops the position from running on while the path is torn down; the
                // reply gives the place where it stopped. If it fails, the position just read is
                // used.
                Result<DynamicAudioState> paused = co_await bridge->pauseDynamic();
                if (paused)
                    fresh = std::move(paused).value();
                else
                    logIgnored("pausing before the hand-over", "the engine is unloaded next", paused.error());
            } else {
                nativePlaying = false;
            }
            state = sharedNativeState(std::move(fresh));
        } else {
            logIgnored("reading the state before the hand-over", "the last published position is used",
                       read.error());
        }
        // The engine is unloaded before the media player is resumed, so the two do not sound
        // together. `state` is a local copy because dropPath publishes an empty one.
        co_await dropPath();
        if (state) {
            audio::AudioPlayer& player = front_.mediaPlayer();
            TORVELINA_CO_TRY(co_await player.seek(Micros(state->position)));
            if (after == AfterLeaving::resumeIfPlaying && nativePlaying)
                startDetached(player.play(), "resuming the media player");
        }
    }
    // Bit-perfect alone does not keep the plan. Once it is forgotten, restoreRequest does nothing
    // until an operation remembers a new one.
    if (plan == RememberedPlan::forgetUnlessWanted && !anyProcessingWanted(BitPerfectWish::ignored)) {
        plan_.reset();
        dynamicSettings_.reset();
    }
    co_return {};
}

// Also clears up after a failed entry, when the path may not have become active. Whatever the
// engine answers, it ends inactive and without a state.
QCoro::Task<> NativePathController::dropPath() {
    // First, so that the polling is stopped before the state is emptied.
    stopPolling();
    const auto bridge = bridge_;
    const Result<DynamicAudioState> unloaded = co_await bridge->unloadDynamic();
    if (!unloaded) logIgnored("unloading", "the path is left all the same", unloaded.error());
    active_.add(false);
    state_.add(NativeState{});
}

QCoro::Task<Result<void>> NativePathController::restoreRequest(SourceGeneration generation,
                                                               std::optional<Micros> startAt) {
    TORVELINA_CO_TRY(ensureCurrent(generation));
    if (!anyProcessingWanted(BitPerfectWish::counts)) co_return {};
    // Each of these means there is nothing to enter or no way to do it, and none is an error: the
    // item stays on its present player.
    if (active() || !front_.transportSettings().allowNativePath() || !plan_ || !dynamicSettings_)
        co_return {};
    NativeDspInputs inputs = remembered(dynamicEqWanted_);
    // remembered() gives the derived form; the user's own settings replace it because
    // enterUnlocked derives them again and remembers what it is given.
    inputs.dynamic = *dynamicSettings_;
    const Result<void> entered = co_await transitions_.run(&NativePathController::enterUnlocked, this,
                                                           std::move(inputs), dynamicEqWanted_, generation, startAt);
    // A new item must play even without its processing, so a failed entry is logged and the
    // request still succeeds. Only a load superseded at the start fails.
    if (!entered) logIgnored("entering for the new item", "it plays on the media player", entered.error());
    co_return {};
}

// Combines the effects as they are now with the plan and dynamic settings from before the step.
// The start of zero matters only if the path is inactive, as an active one is just reconfigured.
QCoro::Task<Result<void>> NativePathController::enterWith(Remembered what) {
    NativeDspInputs inputs = remembered(dynamicEqWanted_);
    inputs.plan = std::move(what.plan);
    inputs.dynamic = what.settings;
    co_return co_await transitions_.run(&NativePathController::enterUnlocked, this, std::move(inputs),
                                        dynamicEqWanted_, std::nullopt, Micros{0});
}

QCoro::Task<Result<void>> NativePathController::restoreAfterStep(Remembered what) {
    bool failed = !front_.currentNativeSource();
    if (!failed) {
        const Result<void> entered = co_await enterWith(std::move(what));
        if (!entered) {
            // The new item cannot be entered now (no source, transport, rate, the remembered
            // settings out of range at its rate): the media player plays it; any other failure
            // is the caller's to report.
            const EngineFailure kind = engineFailureOf(entered.error());
            // Any other kind is returned as it is, without leaving the path or starting the media
            // player here.
            if (kind != EngineFailure::nativeState && kind != EngineFailure::rateUnknown &&
                kind != EngineFailure::settingsOutOfRange)
                co_return entered;
            failed = true;
        }
    }
    if (!failed) co_return {};
    // Keeps the plan so that a later item can use it, and stays paused because the media player is
    // started below in any case, even if leaving fails.
    const Result<void> left = co_await leave(RememberedPlan::keep, AfterLeaving::stayPaused);
    if (!left) logIgnored("leaving after a step", "the media player plays the new item", left.error());
    startDetached(front_.mediaPlayer().play(), "starting the media player after a step");
    co_return {};
}

QCoro::Task<Result<void>> NativePathController::enterStation(SourceGeneration generation) {
    NativeDspInputs inputs;
    inputs.bass = bass_;
    inputs.compressor = compressor_;
    inputs.crystal = crystal_;
    inputs.reverb = reverb_;
    // The flat plan is compiled for 48 kHz, so a station can pass the rate check with nothing
    // remembered. After the entry this plan counts as remembered too.
    inputs.plan = plan_.value_or(radioFallbackPlan());
    inputs.dynamic = dynamicSettings_.value_or(stationDynamicEqSettings());
    co_return co_await enter(std::move(inputs), dynamicEqWanted_, generation);
}

// ---- Transport ----

QCoro::Task<Result<void>> NativePathController::transport(NativeTransportRequest request) {
    co_return co_await transitions_.run(&NativePathController::transportUnlocked, this, request);
}

QCoro::Task<Result<void>> NativePathController::transportUnlocked(NativeTransportRequest request) {
    // Tested inside the transition, not before it is queued. On an inactive path the request
    // succeeds without a call.
    if (!active()) co_return {};
    const auto bridge = bridge_;
    // Only picks the task; it is awaited after the lambda returns. Stop leaves the switch, so the
    // last return also covers a value outside the enum.
    native_audio::AudioEngineBridge::State call = [&] {
        switch (request) {
            case NativeTransportRequest::play:
                return bridge->playDynamic();
            case NativeTransportRequest::pause:
                return bridge->pauseDynamic();
            case NativeTransportRequest::stop:
                break;
        }
        return bridge->stopDynamic();
    }();
    co_return publishReply(co_await std::move(call));
}

// Like the volume and balance calls below, it goes straight to the engine, without transitions_
// and without testing active(): callers decide whether the path is in use.
QCoro::Task<Result<void>> NativePathController::seek(std::chrono::microseconds position) {
    const auto bridge = bridge_;
    co_return publishReply(co_await bridge->seekDynamic(position));
}

QCoro::Task<Result<void>> NativePathController::setVolume(double volume) {
    const auto bridge = bridge_;
    co_return publishReply(co_await bridge->setDynamicVolume(volume));
}

QCoro::Task<Result<void>> NativePathController::setStereoBalanceDb(double balanceDb) {
    const auto bridge = bridge_;
    co_return publishReply(co_await bridge->setDynamicStereoBalance(balanceDb));
}

QCoro::Task<> NativePathController::setPhaseInvert(bool left, bool right) {
    if (!active()) co_return;
    const auto bridge = bridge_;
    // Raised before the call for the same reason as in startOnEngine: without a confirmed reply
    // the engine may hold either setting, and the next entry must send the flags.
    engineMayInvert_ = true;
    const Result<void> inverted = publishReply(co_await bridge->setDynamicPhaseInvert(left, right));
    if (inverted) engineMayInvert_ = left || right;
    if (!inverted)
        logIgnored("inverting the phase", "the stored choice applies when the path is entered again",
                   inverted.error());
}

// Stops the polling in any case and unloads only an active path. Unlike dropPath, it publishes
// nothing.
QCoro::Task<> NativePathController::dispose() {
    stopPolling();
    if (!active()) co_return;
    const auto bridge = bridge_;
    const Result<DynamicAudioState> unloaded = co_await bridge->unloadDynamic();
    // At exit the host may release the engine's channel first; the engine went with it.
    if (!unloaded && unloaded.error().code != toolkit::kNoImplementationCode)
        logIgnored("unloading on the way out", "nothing plays on it any more", unloaded.error());
}

// ---- Effect operations ----

QCoro::Task<Result<void>> NativePathController::configure(NativeDspInputs inputs) {
    // Remembered even while inactive, so the next entry uses it. The range is tested only when the
    // settings are about to be sent.
    remember(inputs);
    if (!active()) co_return {};
    const auto bridge = bridge_;
    NativeDspInputs sent = inputs;
    sent.dynamic = dynamicSettingsWithEnabled(inputs.dynamic, dynamicEqWanted_);
    TORVELINA_CO_TRY(dspWithinRange(sent));
    co_return publishReply(co_await bridge->configureDynamicDsp(sent));
}

QCoro::Task<Result<void>> NativePathController::enableSpectrumAnalyzer(NativeDspInputs inputs) {
    spectrumWanted_ = true;
    remember(inputs);
    // An active path is left as it is: the inputs are remembered but not sent. Where the source
    // cannot be entered, the wish stays for restoreRequest to act on.
    if (active() || !canActivateForCurrentSource()) co_return {};
    co_return co_await enter(std::move(inputs), dynamicEqWanted_, std::nullopt);
}

QCoro::Task<Result<void>> NativePathController::enableDynamicEq(NativeDspInputs inputs) {
    remember(inputs);
    dynamicEqWanted_ = true;
    // Does not stop at an active path as the spectrum does, because entering again is what sends
    // the enabled band. A source that cannot be entered is a success, and the wish waits for the
    // next item.
    if (!canActivateForCurrentSource()) co_return {};
    const Result<void> entered = co_await enter(std::move(inputs), true, std::nullopt);
    // A refusal, the range check's included, takes the wish with it.
    if (!entered) dynamicEqWanted_ = false;
    co_return entered;
}

QCoro::Task<Result<void>> NativePathController::disableDynamicEq() {
    dynamicEqWanted_ = false;
    // With bass also on, the path stays and only the band is switched off; with dynamic EQ alone,
    // the path is left and the media player takes over.
    if (anyProcessingWanted(BitPerfectWish::ignored) && active() && plan_ && dynamicSettings_) {
        const NativeDspInputs sent = remembered(false);
        TORVELINA_CO_TRY(dspWithinRange(sent));
        const auto bridge = bridge_;
        co_return publishReply(co_await bridge->configureDynamicDsp(sent));
    }
    co_return co_await leave(RememberedPlan::forgetUnlessWanted, AfterLeaving::resumeIfPlaying);
}

bool NativePathController::canActivateForCurrentSource() const {
    return front_.transportSettings().allowNativePath() && front_.currentNativeSource().has_value();
}

QCoro::Task<Result<NativeState>> NativePathController::setBitPerfect(bool enabled) {
    // Stored before the call and kept if the engine refuses, so later entries still go by the
    // choice.
    bitPerfectWanted_ = enabled;
    const auto bridge = bridge_;
    TORVELINA_CO_TRY_ASSIGN(DynamicAudioState state, co_await bridge->setBitPerfect(enabled));
    NativeState reply = sharedNativeState(std::move(state));
    publish(reply);
    co_return reply;
}

QCoro::Task<Result<NativeState>> NativePathController::setOutputDevice(QString deviceId) {
    // Both players get the device, so a later hand-over stays on the same output. The media
    // player's side is set first and stays set if the engine then refuses.
    co_await mpv::MpvAudioBackend::setAudioDevice(deviceId);
    const auto bridge = bridge_;
    TORVELINA_CO_TRY_ASSIGN(DynamicAudioState state, co_await bridge->setOutputDevice(deviceId));
    NativeState reply = sharedNativeState(std::move(state));
    publish(reply);
    co_return reply;
}

Result<void> NativePathController::publishReply(Result<DynamicAudioState> reply) {
    // A failure goes back to the caller with nothing published, so the last good state stands.
    TORVELINA_TRY(reply);
    publish(sharedNativeState(std::move(reply).value()));
    return {};
}

void NativePathController::publish(NativeState state) {
    // A state equal to the current one is not sent again and leaves publishedAt_ alone, which
    // therefore marks the last change and not the last reply.
    if (state == this->state()) return;
    // Stamped before the state goes out, so a listener that reads the time finds the one that
    // belongs to it.
    publishedAt_ = clock_.now();
    state_.add(std::move(state));
}

}  // namespace torvelina::playback

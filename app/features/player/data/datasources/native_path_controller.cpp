// Entering and leaving the native path, its transport and its effect operations.
#include "app/features/player/data/datasources/native_path_controller.h"

#include "app/audio_player/superseded_load_error.h"
#include "app/core/logging/ignored_failure.h"
#include "app/features/player/data/datasources/media_player_failure.h"
#include "app/features/player/domain/utils/audio_source_classification.h"
#include "app/features/windows/audio/eq/windows_eq_plan_compiler.h"
#include "app/features/windows/audio/native_audio_errors.h"
#include "app/features/windows/audio/windows_dynamic_eq_profile.h"
#include "app/mpv_audio_backend/mpv_audio_backend.h"

#include "platform/state/async_tasks.h"

#include <stdexcept>

namespace torvelina::player {

using audio::Micros;
using native_audio::DynamicEqBandSettings;
using native_audio::NativeDspInputs;
using native_audio::WindowsDynamicAudioState;

namespace {

// The types matter as much as the texts: a missing rate is thrown as std::invalid_argument, the
// other two refusals as NativeStateError, and restoreAfterStep turns exactly these two types into
// a fall-back to the media player.
const char* const kRateUnknownText =
    "Частота потока ещё не известна — обработка включится, как только начнётся песня.";
const char* const kTransportText = "Перед включением DSP установите скорость 1.0× и стереобаланс 0 dB.";
const char* const kNoSourceText = "Dynamic EQ доступен для файлов с диска и из облака и для эфира.";

// The dynamic-EQ settings the engine receives: the user's band shape (its qualities, deepest cut
// and adaptive offset) with the profile's fixed centre and dynamics.
DynamicEqBandSettings dynamicSettingsWithEnabled(const DynamicEqBandSettings& settings, bool enabled) {
    // Whatever is not overwritten below comes from the profile, so a centre frequency or a ratio
    // set by the caller does not reach the engine.
    DynamicEqBandSettings derived = native_audio::WindowsDynamicEqProfile::settingsFor(0.5);
    derived.enabled = enabled;
    derived.quality = settings.quality;
    derived.detectorQuality = settings.detectorQuality;
    derived.maximumCutDb = settings.maximumCutDb;
    derived.adaptiveOffsetDb = settings.adaptiveOffsetDb;
    return derived;
}

// A failure the path goes on without; call only inside a catch block.
void logIgnored(const char* what, const char* why) {
    logIgnoredFailure(QStringLiteral("Native path: ") + QLatin1String(what), QLatin1String(why));
}

}  // namespace

bool TransportSettings::allowNativePath() const {
    // Only speed and balance decide; the volume is no obstacle, as the native load takes it as an
    // argument.
    return windowsNativeTransportParametersCompatible(speed, stereoBalanceDb);
}

// A flat, disabled document at 48 kHz: no sections, unit preamp, no boost; compiled once.
eq::WindowsEqPlan windowsRadioFallbackPlan() {
    using namespace eq;
    // The static is built on the first call and copied out on each, so a caller may change its
    // copy freely. Its rate of 48000 also gets it past the check in enterUnlocked, which refuses a
    // plan with a rate of zero or less.
    static const WindowsEqPlan plan = WindowsEqPlanCompiler().compile(
        WindowsEqDocument::flat(WindowsEqMode::parametric16, QStringLiteral("Radio flat"),
                                QStringLiteral("radio_flat")),
        48000.0, {.computeResponse = false});
    return plan;
}

DynamicEqBandSettings stationDynamicEqSettings() {
    // The changed cut takes effect because dynamicSettingsWithEnabled passes the deepest cut on; a
    // centre or ratio set here would be replaced by the profile's.
    DynamicEqBandSettings settings = audio::unconfiguredDynamicEqBand();
    settings.maximumCutDb = 2.0;  // stations start with a gentler deepest cut than files
    return settings;
}

NativePathController::NativePathController(
    std::shared_ptr<const native_audio::WindowsAudioEngineBridge> bridge, NativePathFront& front,
    Clock& clock)
    : bridge_(std::move(bridge)), front_(front), clock_(clock) {}

// The alive flag falls before the wait is cancelled, so a loop that wakes up already finds the
// controller gone. The engine is not unloaded here, as that needs an await; dispose does it.
NativePathController::~NativePathController() {
    *alive_ = false;
    if (pollWait_) pollWait_->cancel();  // the poll loop ends now instead of at a tick that never comes
}

// ---- What is wanted ----

bool NativePathController::anyProcessingWanted(BitPerfectWish bitPerfect) const {
    // With only bit-perfect output wanted, this gives true for `counts` and false for `ignored`.
    // That wish alone can thus bring the path back for a new item, but does not keep the plan when
    // the path is left.
    return (bitPerfect == BitPerfectWish::counts && bitPerfectWanted_) || spectrumWanted_ ||
           dynamicEqWanted_ || compressor_.enabled || bass_.enabled || crystal_.enabled || reverb_.enabled;
}

void NativePathController::ensureCurrent(SourceGeneration generation) const {
    // Has its own exception type so that callers can tell an overtaken load from a real failure.
    if (!front_.isCurrentSourceLoad(generation)) throw audio::SupersededLoadError();
}

// Parts that were never remembered keep their defaults. The dynamic settings come out already
// derived for sending; a caller that goes on to enter() puts the raw ones back, because enter()
// remembers what it is given.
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

// Stores the caller's own values, not the derived ones sent to the engine, and leaves the wishes
// for the spectrum, the dynamic equalizer and bit-perfect output alone.
void NativePathController::remember(const NativeDspInputs& inputs) {
    plan_ = inputs.plan;
    dynamicSettings_ = inputs.dynamic;
    compressor_ = inputs.compressor;
    bass_ = inputs.bass;
    crystal_ = inputs.crystal;
    reverb_ = inputs.reverb;
}

std::optional<NativePathController::Remembered> NativePathController::rememberedForStep() const {
    // Gives nothing unless the path is in use now, so it has to be asked before a step leaves the
    // path; afterwards there would be nothing to restore from.
    if (!active() || !plan_ || !dynamicSettings_) return std::nullopt;
    return Remembered{*plan_, *dynamicSettings_};
}

// ---- Entering and leaving ----

QCoro::Task<> NativePathController::enter(NativeDspInputs inputs, bool dynamicEqEnabled,
                                          SourceGeneration generation) {
    // Entries, departures and transport requests queue on this one chain, so none of them sees
    // another half done. The generation is checked in the body because the wait can outlast the
    // load.
    co_await transitions_.run(&NativePathController::enterUnlocked, this, std::move(inputs), dynamicEqEnabled,
                              generation);
}

QCoro::Task<> NativePathController::enterUnlocked(NativeDspInputs inputs, bool dynamicEqEnabled,
                                                  SourceGeneration generation) {
    // Up to the source check nothing has been changed, so these refusals need no clean-up and
    // leave the sound as it is.
    ensureCurrent(generation);
    if (inputs.plan.sampleRate <= 0.0) throw std::invalid_argument(kRateUnknownText);
    if (!front_.transportSettings().allowNativePath()) throw native_audio::NativeStateError(kTransportText);
    const std::optional<NativeSource> source = front_.currentNativeSource();
    // Asked again after the lookup, so the source just obtained is known to belong to the load
    // this entry was meant for.
    ensureCurrent(generation);
    if (!source) throw native_audio::NativeStateError(kNoSourceText);
    const bool file = source->kind == NativeSource::Kind::file;

    NativeDspInputs sent = inputs;
    // Only `sent` carries the profile's dynamics. `inputs` stays raw for remember(), or the user's
    // values would be lost at the first entry.
    sent.dynamic = dynamicSettingsWithEnabled(inputs.dynamic, dynamicEqEnabled);
    // The local share keeps the bridge alive until the awaited calls are over.
    const auto bridge = bridge_;

    // Already on the path: the processing is exchanged without loading the item again. The new
    // inputs are kept even if the request then fails, and the path stays in use in that case.
    if (active()) {
        remember(inputs);
        WindowsDynamicAudioState reply = co_await bridge->configureDynamicDsp(sent);
        ensureCurrent(generation);
        publish(sharedNativeState(std::move(reply)));
        co_return;
    }

    audio::AudioPlayer& player = front_.mediaPlayer();
    // A station counts as not playing on the media player, so it is loaded without a position and
    // gets no seek or play request from here.
    const bool wasPlaying = file && player.playing();
    const Micros notedPosition = file ? player.position() : Micros{0};
    const bool bitPerfect = bitPerfectWanted_;
    if (bitPerfect && wasPlaying) {
        // The media player reports failure in its result instead of throwing; without
        // raiseIfFailed a failed pause would go unnoticed and both paths could sound.
        raiseIfFailed(co_await player.pause());
        ensureCurrent(generation);
    }
    // Awaiting is not allowed in a catch block, so the exception is kept here and the way back is
    // taken below.
    std::exception_ptr failure;
    try {
        // Read anew rather than reused from the check above, so a volume changed during the wait
        // for the pause is the one the engine loads with.
        const TransportSettings settings = front_.transportSettings();
        // (No co_await inside a conditional expression: g++ 12 destroys its result twice.)
        auto load =
            file ? bridge->loadDynamicLocal(source->address, notedPosition, settings.volume,
                                            settings.stereoBalanceDb, sent)
                 : bridge->loadDynamicLive(source->address, settings.volume, settings.stereoBalanceDb, sent);
        WindowsDynamicAudioState reply = co_await std::move(load);
        ensureCurrent(generation);
        if (wasPlaying) {
            const Micros now = player.position();
            // Catches up with what the media player has played during the load. At 10.020 s
            // against a reply of 10.000 s the gap is 20000 µs and the engine seeks; at 10.006 s it
            // is 6000 µs and playback starts where it stands.
            if (std::chrono::abs(now - Micros(reply.position)) > Micros(8000)) {
                reply = co_await bridge->seekDynamic(now);
                ensureCurrent(generation);
            }
            reply = co_await bridge->playDynamic();
            ensureCurrent(generation);
        }
        remember(inputs);
        ensureCurrent(generation);
        // State first, then the flag, then polling: a listener of the flag already finds a state,
        // and the poll starts only on an active path.
        publish(sharedNativeState(std::move(reply)));
        active_.add(true);
        startPolling();
        // Without bit-perfect output the media player sounds until here, so the change leaves no
        // silence while the file loads. A failed pause counts as a failed entry and gives the
        // native path up.
        if (wasPlaying && !bitPerfect) raiseIfFailed(co_await player.pause());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    co_await dropPath();
    // Only the load that is still current may move the media player; for an overtaken one the
    // player already holds another item. If the seek itself fails, its error replaces the stored
    // one.
    if (file && front_.isCurrentSourceLoad(generation)) {
        raiseIfFailed(co_await player.seek(notedPosition));
        if (wasPlaying) startDetached(player.play(), "resuming the media player");
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> NativePathController::leave(RememberedPlan plan, AfterLeaving after) {
    co_await transitions_.run(&NativePathController::leaveUnlocked, this, plan, after);
}

QCoro::Task<> NativePathController::leaveUnlocked(RememberedPlan plan, AfterLeaving after) {
    if (active()) {
        const auto bridge = bridge_;
        // Starts from the last published state, so that a failed read still leaves a position to
        // hand over.
        NativeState state = this->state();
        bool nativePlaying = state && state->playing && !state->completed;
        try {
            WindowsDynamicAudioState fresh = co_await bridge->getDynamicState();
            if (fresh.playing) {
                // A finished file may still be reported as playing; it is treated as stopped, so
                // leaving the path does not start the media player at its end.
                nativePlaying = !fresh.completed;
                try {
                    // The pause pins the position down before the hand-over. If it fails, the
                    // assignment does not happen and `fresh` keeps the reading from before.
                    fresh = co_await bridge->pauseDynamic();
                } catch (...) {
                    logIgnored("pausing before the hand-over", "the engine is unloaded next");
                }
            } else {
                nativePlaying = false;
            }
            state = sharedNativeState(std::move(fresh));
        } catch (...) {
            logIgnored("reading the state before the hand-over", "the last published position is used");
        }
        // The native engine is let go before the media player seeks and starts, so the two do not
        // sound together on the way out.
        co_await dropPath();
        if (state) {
            audio::AudioPlayer& player = front_.mediaPlayer();
            raiseIfFailed(co_await player.seek(Micros(state->position)));
            if (after == AfterLeaving::resumeIfPlaying && nativePlaying)
                startDetached(player.play(), "resuming the media player");
        }
    }
    // Done even if the path was not in use, since disableDynamicEq relies on it to clear the plan.
    // Any effect still switched on keeps it; bit-perfect output alone does not.
    if (plan == RememberedPlan::forgetUnlessWanted && !anyProcessingWanted(BitPerfectWish::ignored)) {
        plan_.reset();
        dynamicSettings_.reset();
    }
}

QCoro::Task<> NativePathController::dropPath() {
    // Polling goes first, so the loop begins no new read of an engine being unloaded. The flag
    // then falls before the state is cleared, the reverse of the entry, so that an empty state is
    // not seen on a path still marked active.
    stopPolling();
    try {
        const auto bridge = bridge_;
        co_await bridge->unloadDynamic();
    } catch (...) {
        logIgnored("unloading", "the path is left all the same");
    }
    active_.add(false);
    state_.add(NativeState{});
}

QCoro::Task<> NativePathController::restoreRequest(SourceGeneration generation) {
    ensureCurrent(generation);
    if (!anyProcessingWanted(BitPerfectWish::counts)) co_return;
    // A missing plan or missing settings end the attempt quietly, as there is nothing to enter
    // with; stations have enterStation, which brings its own defaults.
    if (active() || !front_.transportSettings().allowNativePath() || !plan_ || !dynamicSettings_) co_return;
    NativeDspInputs inputs = remembered(dynamicEqWanted_);
    // Puts the raw settings back over the derived ones from remembered(). enter() derives them
    // again for the engine and remembers what it was given, so otherwise the profile's values
    // would overwrite the user's.
    inputs.dynamic = *dynamicSettings_;
    try {
        // Whatever the entry throws ends here, an overtaken load included. A caller with more to
        // do for this load has to check its generation itself.
        co_await enter(std::move(inputs), dynamicEqWanted_, generation);
    } catch (...) {
        logIgnored("entering for the new item", "it plays on the media player");
    }
}

QCoro::Task<> NativePathController::enterWith(Remembered what) {
    NativeDspInputs inputs = remembered(dynamicEqWanted_);
    inputs.plan = std::move(what.plan);
    inputs.dynamic = what.settings;
    // The empty generation ties this entry to no particular source load.
    co_await enter(std::move(inputs), dynamicEqWanted_, std::nullopt);
}

QCoro::Task<> NativePathController::restoreAfterStep(Remembered what) {
    // Failure is carried in a flag because leaving the path needs an await. Only the two refusal
    // types lead to the media player; an overtaken load or any other exception goes on to the
    // caller.
    bool failed = !front_.currentNativeSource();
    if (!failed) {
        try {
            co_await enterWith(std::move(what));
        } catch (const native_audio::NativeStateError&) {
            failed = true;
        } catch (const std::invalid_argument&) {
            failed = true;
        }
    }
    if (!failed) co_return;
    try {
        // The plan is kept for the items that follow. Resuming is left out because the player is
        // started below in any case, even when the native engine was not playing.
        co_await leave(RememberedPlan::keep, AfterLeaving::stayPaused);
    } catch (...) {
        logIgnored("leaving after a step", "the media player plays the new item");
    }
    startDetached(front_.mediaPlayer().play(), "starting the media player after a step");
}

QCoro::Task<> NativePathController::enterStation(SourceGeneration generation) {
    NativeDspInputs inputs;
    inputs.bass = bass_;
    inputs.compressor = compressor_;
    inputs.crystal = crystal_;
    inputs.reverb = reverb_;
    // Unlike restoreRequest this asks for no wish and no remembered plan, so a station can go
    // native before the equalizer has supplied anything. After a successful entry the fallback
    // values are the remembered ones, until others replace them.
    inputs.plan = plan_.value_or(windowsRadioFallbackPlan());
    inputs.dynamic = dynamicSettings_.value_or(stationDynamicEqSettings());
    co_await enter(std::move(inputs), dynamicEqWanted_, generation);
}

// ---- Transport ----

QCoro::Task<> NativePathController::transport(NativeTransportRequest request) {
    co_await transitions_.run(&NativePathController::transportUnlocked, this, request);
}

QCoro::Task<> NativePathController::transportUnlocked(NativeTransportRequest request) {
    // Tested inside the chain, because a departure queued earlier may have ended the path by now;
    // the request is then dropped without an error.
    if (!active()) co_return;
    const auto bridge = bridge_;
    // The lambda picks the call and hands its task out to be awaited once. Stop leaves the switch
    // and reaches the final return, so the lambda has a return value on every way through.
    QCoro::Task<WindowsDynamicAudioState> call = [&] {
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
    WindowsDynamicAudioState state = co_await std::move(call);
    publish(sharedNativeState(std::move(state)));
}

// Neither checks that the path is in use nor queues on the chain, unlike transport(); the caller
// decides when it applies. Publishing the reply shows the new position without waiting for the
// next poll.
QCoro::Task<> NativePathController::seek(std::chrono::microseconds position) {
    const auto bridge = bridge_;
    WindowsDynamicAudioState state = co_await bridge->seekDynamic(position);
    publish(sharedNativeState(std::move(state)));
}

QCoro::Task<> NativePathController::setVolume(double volume) {
    const auto bridge = bridge_;
    WindowsDynamicAudioState state = co_await bridge->setDynamicVolume(volume);
    publish(sharedNativeState(std::move(state)));
}

QCoro::Task<> NativePathController::setStereoBalanceDb(double balanceDb) {
    const auto bridge = bridge_;
    WindowsDynamicAudioState state = co_await bridge->setDynamicStereoBalance(balanceDb);
    publish(sharedNativeState(std::move(state)));
}

QCoro::Task<> NativePathController::setPhaseInvert(bool left, bool right) {
    // Nothing is sent off the path, and a failure does not reach the caller, so the inversion
    // never interrupts playback with an error.
    if (!active()) co_return;
    try {
        const auto bridge = bridge_;
        WindowsDynamicAudioState state = co_await bridge->setDynamicPhaseInvert(left, right);
        publish(sharedNativeState(std::move(state)));
    } catch (...) {
        logIgnored("inverting the phase", "the stored choice applies when the path is entered again");
    }
}

QCoro::Task<> NativePathController::dispose() {
    // Unlike dropPath this leaves the published flag and state as they are, so listeners hear
    // nothing of the shutdown.
    stopPolling();
    if (!active()) co_return;
    try {
        const auto bridge = bridge_;
        co_await bridge->unloadDynamic();
    } catch (...) {
        logIgnored("unloading on the way out", "nothing plays on it any more");
    }
}

// ---- Effect operations ----

QCoro::Task<> NativePathController::configure(NativeDspInputs inputs) {
    // Kept first, so that settings changed off the path are in place for the next entry that uses
    // them.
    remember(inputs);
    if (!active()) co_return;
    const auto bridge = bridge_;
    NativeDspInputs sent = inputs;
    // The wish overrides the flag in the inputs: with the dynamic equalizer not wanted, inputs
    // marked enabled still go out disabled.
    sent.dynamic = dynamicSettingsWithEnabled(inputs.dynamic, dynamicEqWanted_);
    WindowsDynamicAudioState reply = co_await bridge->configureDynamicDsp(sent);
    publish(sharedNativeState(std::move(reply)));
}

QCoro::Task<> NativePathController::enableSpectrumAnalyzer(NativeDspInputs inputs) {
    // Recorded before the checks, so that restoreRequest can act on it for a later item when the
    // current one cannot go native. On an active path the inputs are only remembered, not sent.
    spectrumWanted_ = true;
    remember(inputs);
    if (active() || !canActivateForCurrentSource()) co_return;
    co_await enter(std::move(inputs), dynamicEqWanted_, std::nullopt);
}

QCoro::Task<> NativePathController::enableDynamicEq(NativeDspInputs inputs) {
    remember(inputs);
    // A source that cannot go native is no error: the wish stays for a later item. Only a failed
    // entry takes it back, while the inputs remain remembered.
    dynamicEqWanted_ = true;
    if (!canActivateForCurrentSource()) co_return;
    try {
        co_await enter(std::move(inputs), true, std::nullopt);
    } catch (...) {
        dynamicEqWanted_ = false;
        throw;
    }
}

QCoro::Task<> NativePathController::disableDynamicEq() {
    dynamicEqWanted_ = false;
    // With another effect still on, the path stays and gets the same processing without the
    // dynamic equalizer. The two presence checks keep remembered() from sending a default plan.
    // Otherwise the path is left for the media player.
    if (anyProcessingWanted(BitPerfectWish::ignored) && active() && plan_ && dynamicSettings_) {
        const auto bridge = bridge_;
        WindowsDynamicAudioState reply = co_await bridge->configureDynamicDsp(remembered(false));
        publish(sharedNativeState(std::move(reply)));
        co_return;
    }
    co_await leave(RememberedPlan::forgetUnlessWanted, AfterLeaving::resumeIfPlaying);
}

bool NativePathController::canActivateForCurrentSource() const {
    // The plan's rate is not looked at, so enter() may still refuse with the rate text.
    return front_.transportSettings().allowNativePath() && front_.currentNativeSource().has_value();
}

QCoro::Task<NativeState> NativePathController::setBitPerfect(bool enabled) {
    // The wish is stored before the engine is asked and is not taken back on failure; the next
    // entry reads it to decide when the media player falls silent.
    bitPerfectWanted_ = enabled;
    const auto bridge = bridge_;
    NativeState reply = sharedNativeState(co_await bridge->setBitPerfect(enabled));
    publish(reply);
    co_return reply;
}

QCoro::Task<NativeState> NativePathController::setOutputDevice(QString deviceId) {
    // Sets the device for the media player's back-end as well, so that both paths use the same
    // output and a hand-over does not change it.
    co_await mpv::MpvAudioBackend::setAudioDevice(deviceId);
    const auto bridge = bridge_;
    NativeState reply = sharedNativeState(co_await bridge->setOutputDevice(deviceId));
    publish(reply);
    co_return reply;
}

void NativePathController::publish(NativeState state) {
    // Equality is that of the pointers: a state wrapped anew is always passed on, and only the
    // object already published, or a second clearing, is held back.
    if (state == this->state()) return;
    state_.add(std::move(state));
}

}  // namespace torvelina::player

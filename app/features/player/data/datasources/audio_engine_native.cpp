// The native path of AudioEngine: entering and leaving it, its effect operations and the state
// poll. Transitions run one at a time through the transition chain.

#include "app/features/player/data/datasources/audio_engine.h"

#include "app/audio_player/superseded_load_error.h"
#include "app/features/windows/audio/native_audio_errors.h"
#include "app/features/windows/audio/windows_poll_policy.h"
#include "app/mpv_audio_backend/mpv_audio_backend.h"

#include "platform/state/async_tasks.h"

#include <cmath>
#include <stdexcept>

namespace torvelina::player {

using audio::Micros;
using native_audio::DynamicEqBandSettings;
using native_audio::NativeDspInputs;
using native_audio::WindowsDynamicAudioState;

namespace {

// Thrown as std::invalid_argument while the plan carries no sample rate; the other two texts go
// out as NativeStateError. restoreWindowsNativeAfterStep catches both types by name, so changing
// either type changes what falls back to the media player.
const char* const kRateUnknownText =
    "Частота потока ещё не известна — обработка включится, как только начнётся песня.";
const char* const kTransportText = "Перед включением DSP установите скорость 1.0× и стереобаланс 0 dB.";
const char* const kNoSourceText = "Dynamic EQ доступен для файлов с диска и из облака и для эфира.";

// The dynamic-EQ settings the engine receives: the user's band shape with fixed dynamics.
DynamicEqBandSettings dynamicSettingsWithEnabled(const DynamicEqBandSettings& settings, bool enabled) {
    // Of the caller's settings only the qualities, the deepest cut and the adaptive offset get
    // through. Settings with a ratio of 2 at 1000 Hz, for instance, still leave here with a ratio
    // of 4 at 3200 Hz. The enabled flag comes from the argument, not from the settings.
    DynamicEqBandSettings derived;
    derived.enabled = enabled;
    derived.quality = settings.quality;
    derived.detectorQuality = settings.detectorQuality;
    derived.maximumCutDb = settings.maximumCutDb;
    derived.adaptiveOffsetDb = settings.adaptiveOffsetDb;
    derived.frequencyHz = 3200.0;
    derived.thresholdMode = native_audio::DynamicEqThresholdMode::adaptive;
    derived.fixedThresholdDb = -24.0;
    derived.ratio = 4.0;
    derived.kneeDb = 6.0;
    derived.detectorAttackMs = 10.0;
    derived.detectorReleaseMs = 80.0;
    derived.gainAttackMs = 20.0;
    derived.gainReleaseMs = 180.0;
    derived.learningMs = 750.0;
    derived.baselineTrackingMs = 5000.0;
    return derived;
}

// Each call makes a new object, and publishWindowsNativeState compares pointers, so a state
// wrapped here counts as a change even when its figures equal the published ones.
NativeState shared(WindowsDynamicAudioState state) {
    return std::make_shared<const WindowsDynamicAudioState>(std::move(state));
}

}  // namespace

// Rebuilds a full request from what rememberInputs kept. Without a remembered plan or dynamic
// settings these parts stay at their defaults, so a caller that sends the result as it is has to
// check both first, as disableWindowsDynamicEq does.
NativeDspInputs AudioEngine::dspInputs(bool dynamicEnabled) const {
    NativeDspInputs inputs;
    inputs.bass = windowsBass_;
    inputs.compressor = windowsCompressor_;
    inputs.crystal = windowsCrystal_;
    if (windowsDynamicSettings_)
        inputs.dynamic = dynamicSettingsWithEnabled(*windowsDynamicSettings_, dynamicEnabled);
    if (windowsPlan_) inputs.plan = *windowsPlan_;
    inputs.reverb = windowsReverb_;
    return inputs;
}

// Keeps the inputs as the caller gave them, before dynamicSettingsWithEnabled replaces the
// dynamics. The fixed values are put in anew at each sending, so the user's own settings are not
// lost.
void AudioEngine::rememberInputs(const NativeDspInputs& inputs) {
    windowsPlan_ = inputs.plan;
    windowsDynamicSettings_ = inputs.dynamic;
    windowsCompressor_ = inputs.compressor;
    windowsBass_ = inputs.bass;
    windowsCrystal_ = inputs.crystal;
    windowsReverb_ = inputs.reverb;
}

QCoro::Task<> AudioEngine::enableWindowsNativePath(NativeDspInputs inputs, bool dynamicEnabled,
                                                   Generation generation) {
    // The generation travels with the request and is checked in the body, because a newer source
    // may have been loaded while this transition waited for its turn.
    co_await windowsTransition_.run(&AudioEngine::enableWindowsNativePathUnlocked, this, std::move(inputs),
                                    dynamicEnabled, generation);
}

QCoro::Task<> AudioEngine::enableWindowsNativePathUnlocked(NativeDspInputs inputs, bool dynamicEnabled,
                                                           Generation generation) {
    // The checks down to the source lookup come before anything is touched: a refusal here leaves
    // the media player and the native engine as they were and needs no clean-up.
    ensureCurrentSourceLoad(generation);
    if (inputs.plan.sampleRate <= 0.0) throw std::invalid_argument(kRateUnknownText);
    if (!nativeTransportCompatible()) throw native_audio::NativeStateError(kTransportText);
    const std::optional<QString> file = currentSupportedWindowsLocalPath();
    // A file takes precedence; the station address is looked up only when the current item is not
    // a supported file.
    const std::optional<QString> station = file ? std::nullopt : currentWindowsLiveUrl();
    ensureCurrentSourceLoad(generation);
    if (!file && !station) throw native_audio::NativeStateError(kNoSourceText);

    // Two versions are carried on from here: `sent` with the fixed dynamics goes to the engine,
    // while the untouched `inputs` are what gets remembered.
    NativeDspInputs sent = inputs;
    sent.dynamic = dynamicSettingsWithEnabled(inputs.dynamic, dynamicEnabled);
    // A local copy of the shared pointer keeps the bridge alive across the awaits, whatever
    // happens to the engine object meanwhile.
    const auto bridge = bridge_;

    // With the path already in use the item is not loaded again; only its processing is replaced.
    // The inputs are remembered before the request, so they stand even if the engine refuses them,
    // and such a failure does not leave the path.
    if (isWindowsDynamicEqActive()) {
        rememberInputs(inputs);
        WindowsDynamicAudioState reply = co_await bridge->configureDynamicDsp(sent);
        ensureCurrentSourceLoad(generation);
        publishWindowsNativeState(shared(std::move(reply)));
        co_return;
    }

    // For a station both values stay neutral: it has no position to carry over, and neither the
    // seek, the play request nor the media player's pause below is made for it.
    const bool wasPlaying = file && player_->playing();
    const Micros notedPosition = file ? player_->position() : Micros{0};
    const bool bitPerfect = windowsBitPerfectWanted_;
    // With bit-perfect output wanted, the media player falls silent before the native load.
    // Otherwise it goes on sounding until the native engine has started, and is paused at the very
    // end of the entry.
    if (bitPerfect && wasPlaying) {
        co_await player_->pause();
        ensureCurrentSourceLoad(generation);
    }
    // A coroutine may not await inside a catch block, so the exception is stored and the clean-up
    // that needs awaits runs after it.
    std::exception_ptr failure;
    try {
        // (No co_await inside a conditional expression: g++ 12 destroys its result twice.)
        auto load = file ? bridge->loadDynamicLocal(*file, notedPosition, volume_, stereoBalanceDb_, sent)
                         : bridge->loadDynamicLive(*station, volume_, stereoBalanceDb_, sent);
        WindowsDynamicAudioState reply = co_await std::move(load);
        ensureCurrentSourceLoad(generation);
        if (wasPlaying) {
            // The media player may have moved on during the load. Noted at 60.000 s and now at
            // 60.300 s, it is 300000 µs ahead of the reply, so the native engine seeks before it
            // plays. A gap of 8000 µs or less is left as it is.
            const Micros now = player_->position();
            if (std::chrono::abs(now - Micros(reply.position)) > Micros(8000)) {
                reply = co_await bridge->seekDynamic(now);
                ensureCurrentSourceLoad(generation);
            }
            reply = co_await bridge->playDynamic();
            ensureCurrentSourceLoad(generation);
        }
        // Remembered only once the load, and for a playing file the start, have succeeded; a
        // failed entry does not itself replace what was kept before.
        rememberInputs(inputs);
        ensureCurrentSourceLoad(generation);
        // The state is published before the flag turns, so whoever reacts to the flag finds a
        // native state already in place.
        publishWindowsNativeState(shared(std::move(reply)));
        nativeActive_.add(true);
        startWindowsNativePolling();
        // This pause ends the hand-over. It stands inside the try block, so if it fails the native
        // path is given up again.
        if (wasPlaying && !bitPerfect) co_await player_->pause();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // Polling ends before the engine is unloaded, so that the loop starts no further reads. An
    // error from the unloading is dropped, since the caller is to receive the failure that caused
    // it.
    stopWindowsNativePolling();
    try {
        co_await bridge->unloadDynamic();
    } catch (...) {
    }
    nativeActive_.add(false);
    nativeState_.add(NativeState{});
    // A superseded load must not touch the media player any more: it belongs to the newer item by
    // now, and this seek would move that one. An empty generation means the request was not bound
    // to any load.
    if (file && (!generation || sourceGeneration_.isCurrent(*generation))) {
        // Returns to the position noted on entry, not to where the player may have got during the
        // attempt. Playback is then started without waiting for it, so that the failure is passed
        // on at once.
        co_await player_->seek(notedPosition);
        if (wasPlaying) startDetached(player_->play(), "resuming the media player");
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> AudioEngine::deactivateWindowsDynamicEq(bool forget, bool resume) {
    co_await windowsTransition_.run(&AudioEngine::deactivateWindowsDynamicEqUnlocked, this, forget, resume);
}

QCoro::Task<> AudioEngine::deactivateWindowsDynamicEqUnlocked(bool forget, bool resume) {
    if (isWindowsDynamicEqActive()) {
        const auto bridge = bridge_;
        // The last published state is the fallback: if the fresh read below fails, its position
        // and its playing flag decide how the media player takes over.
        NativeState state = windowsDynamicAudioStateOrNull();
        bool nativePlaying = state && state->playing && !state->completed;
        try {
            WindowsDynamicAudioState fresh = co_await bridge->getDynamicState();
            // A fresh read is nearer to what is heard than the last poll. Pausing then holds the
            // position for the hand-over; if the pause fails, `fresh` still contains the reading
            // taken just before it.
            if (fresh.playing) {
                nativePlaying = !fresh.completed;
                // An item that has ended can still be reported as playing. It does not count as
                // playing here, so the media player is not started at the end of a finished file.
                try {
                    fresh = co_await bridge->pauseDynamic();
                } catch (...) {
                }
            } else {
                nativePlaying = false;
            }
            state = shared(std::move(fresh));
        } catch (...) {
        }
        stopWindowsNativePolling();
        try {
            co_await bridge->unloadDynamic();
        } catch (...) {
        }
        nativeActive_.add(false);
        nativeState_.add(NativeState{});
        // The seek comes before the start, so the media player does not first sound from its old
        // position. Without any known state the player is left where it is.
        if (state) {
            co_await player_->seek(Micros(state->position));
            if (resume && nativePlaying) startDetached(player_->play(), "resuming the media player");
        }
    }
    // Runs even when the path was not in use. The plan and settings are dropped only if no other
    // native processing still needs them; the false leaves the bit-perfect wish out of that count.
    if (forget && !anyNativeProcessingWanted(false)) {
        windowsPlan_.reset();
        windowsDynamicSettings_.reset();
    }
}

QCoro::Task<> AudioEngine::restoreWindowsNativeAfterStep(eq::WindowsEqPlan plan,
                                                         DynamicEqBandSettings settings) {
    // Tries to enter the native path for the item a step has led to, and otherwise lets the media
    // player play it. The flag takes the failure out of the catch blocks, where awaiting is not
    // allowed. Exceptions of other types go on to the caller.
    bool failed = !currentSupportedWindowsLocalPath() && !currentWindowsLiveUrl();
    if (!failed) {
        // The compressor, bass, crystal and reverb settings come from memory; the plan and the
        // dynamic settings are those handed in by the caller.
        NativeDspInputs inputs = dspInputs(windowsDynamicEqWanted_);
        inputs.plan = plan;
        inputs.dynamic = settings;
        try {
            co_await enableWindowsNativePath(std::move(inputs), windowsDynamicEqWanted_, std::nullopt);
        } catch (const native_audio::NativeStateError&) {
            failed = true;
        } catch (const std::invalid_argument&) {
            failed = true;
        }
    }
    if (!failed) co_return;
    try {
        // The plan is kept so that a later item can use it, and the player is not resumed here
        // because the line after starts it, whether or not the native engine was playing.
        co_await deactivateWindowsDynamicEq(false, false);
    } catch (...) {
    }
    startDetached(player_->play(), "starting the media player after a step");
}

// ---- Effect operations ----

QCoro::Task<> AudioEngine::configureWindowsDynamicEq(NativeDspInputs inputs) {
    // Remembered even while the path is out of use, so the next entry that builds on memory starts
    // from these values.
    rememberInputs(inputs);
    if (!isWindowsDynamicEqActive()) co_return;
    const auto bridge = bridge_;
    NativeDspInputs sent = inputs;
    // The kept wish decides whether the dynamic equalizer works, not the flag in the inputs:
    // inputs marked enabled are sent as disabled while the wish is off.
    sent.dynamic = dynamicSettingsWithEnabled(inputs.dynamic, windowsDynamicEqWanted_);
    WindowsDynamicAudioState reply = co_await bridge->configureDynamicDsp(sent);
    publishWindowsNativeState(shared(std::move(reply)));
}

QCoro::Task<> AudioEngine::enableWindowsSpectrumAnalyzer(NativeDspInputs inputs) {
    // The wish is recorded before the checks, so it stands when the current source cannot go
    // native. When the path is already in use, the inputs are remembered but not sent.
    windowsSpectrumWanted_ = true;
    rememberInputs(inputs);
    if (isWindowsDynamicEqActive() || !canActivateWindowsNativeDspForCurrentSource()) co_return;
    co_await enableWindowsNativePath(std::move(inputs), windowsDynamicEqWanted_, std::nullopt);
}

QCoro::Task<> AudioEngine::enableWindowsDynamicEq(NativeDspInputs inputs) {
    rememberInputs(inputs);
    // If the source or the transport settings do not allow the path, the wish stays set and no
    // error is raised. It is withdrawn only when an entry was tried and failed, and the inputs
    // stay remembered even then.
    windowsDynamicEqWanted_ = true;
    if (!canActivateWindowsNativeDspForCurrentSource()) co_return;
    try {
        co_await enableWindowsNativePath(std::move(inputs), true, std::nullopt);
    } catch (...) {
        windowsDynamicEqWanted_ = false;
        throw;
    }
}

QCoro::Task<> AudioEngine::disableWindowsDynamicEq() {
    windowsDynamicEqWanted_ = false;
    // Other effects still need the path, so it stays and only the dynamic equalizer is switched
    // off. The plan and settings must both be there, or dspInputs would send defaults in their
    // place. In the other cases the path is left and the media player resumes if the engine was
    // playing.
    if (anyNativeProcessingWanted(false) && isWindowsDynamicEqActive() && windowsPlan_ &&
        windowsDynamicSettings_) {
        const auto bridge = bridge_;
        WindowsDynamicAudioState reply = co_await bridge->configureDynamicDsp(dspInputs(false));
        publishWindowsNativeState(shared(std::move(reply)));
        co_return;
    }
    co_await deactivateWindowsDynamicEq(true, true);
}

bool AudioEngine::canActivateWindowsNativeDspForCurrentSource() const {
    // Tests the transport and the source but not the plan's sample rate, so an entry can still be
    // refused after this returned true.
    return nativeTransportCompatible() && (currentSupportedWindowsLocalPath() || currentWindowsLiveUrl());
}

QCoro::Task<NativeState> AudioEngine::setWindowsBitPerfect(bool enabled) {
    // Set before the request, so the choice survives a failing bridge call and the next entry
    // reads it when deciding whether to pause the media player first.
    windowsBitPerfectWanted_ = enabled;
    const auto bridge = bridge_;
    NativeState reply = shared(co_await bridge->setBitPerfect(enabled));
    // Published whether or not the path is in use, so a state in the stream does not by itself
    // mean that the native path is sounding; nativeActive_ tells that.
    publishWindowsNativeState(reply);
    co_return reply;
}

QCoro::Task<NativeState> AudioEngine::setWindowsOutputDevice(QString deviceId) {
    // The media player's back-end gets the same device as the native engine, so a change of path
    // does not move the sound to another output.
    co_await mpv::MpvAudioBackend::setAudioDevice(deviceId);
    const auto bridge = bridge_;
    NativeState reply = shared(co_await bridge->setOutputDevice(deviceId));
    publishWindowsNativeState(reply);
    co_return reply;
}

// ---- Polling ----

void AudioEngine::startWindowsNativePolling() {
    // Stopping first gives the token a new value and cancels an earlier wait, so two loops never
    // run under one token. The loop gets its own shares of the alive flag and the wait, which
    // therefore outlast the engine.
    stopWindowsNativePolling();
    polling_ = true;
    pollWait_ = std::make_shared<DelayCancellation>();
    pollLoop(this, alive_, pollToken_, pollWait_);
}

void AudioEngine::stopWindowsNativePolling() {
    ++pollToken_;  // the running loop ends now, at its wait
    polling_ = false;
    // Clearing the failures and the back-off lets the next polling start at full pace, whatever
    // the last one ran into.
    pollFailures_ = 0;
    pollBackoffUntil_.reset();
    if (auto wait = std::exchange(pollWait_, nullptr)) wait->cancel();
}

QCoro::Task<> AudioEngine::pollLoop(AudioEngine* engine, std::shared_ptr<bool> alive, std::int64_t token,
                                    std::shared_ptr<DelayCancellation> wait) {
    while (true) {
        const bool due = co_await engine->clock_.delay(native_audio::kWindowsPollInterval, wait);
        // The alive flag must be tested before the engine pointer is used, since the engine may
        // have gone during the wait. A loop started with token 3 ends once stopping has raised it
        // to 4.
        if (!due || !*alive || engine->pollToken_ != token) co_return;
        // The tick runs detached, so a slow read does not hold up the loop; pollInFlight_ makes
        // the ticks that fall into it return at once.
        startDetached(engine->pollWindowsNativeState(), "polling the native engine");
    }
}

QCoro::Task<> AudioEngine::pollWindowsNativeState() {
    if (!isWindowsDynamicEqActive() || pollInFlight_) co_return;
    const NativeState published = windowsDynamicAudioStateOrNull();
    const auto now = clock_.now();
    // While nothing plays, ticks closer together than the idle interval are skipped. A missing
    // state counts as not playing.
    if ((!published || !published->playing) && lastPollAt_ &&
        now - *lastPollAt_ < native_audio::kWindowsIdlePollInterval)
        co_return;
    lastPollAt_ = now;
    if (pollBackoffUntil_ && *pollBackoffUntil_ > now) co_return;
    pollInFlight_ = true;
    // The engine can be destroyed during the awaits below. This copy outlives it, and once it
    // reads false no member may be touched, which is why those exits leave pollInFlight_ alone.
    const std::shared_ptr<bool> alive = alive_;
    try {
        NativeState state = co_await readWindowsNativeState();
        if (!*alive) co_return;
        // A finished file that still reports playing is paused through the transition chain, so
        // that the pause cannot fall into the middle of an entry or a departure. Stations are left
        // out.
        if (state->completed && state->playing && !state->live) {
            NativeState paused = co_await windowsTransition_.run(&AudioEngine::completionPause, this);
            if (!*alive) co_return;
            if (paused) state = paused;
        }
        pollFailures_ = 0;
        pollBackoffUntil_.reset();
        // The path may have been left during the read; publishing then would put a state back
        // after it had been cleared. The stop reason is worked out first because it compares the
        // new state with the one still published.
        if (isWindowsDynamicEqActive()) {
            // The screens learn of an item that stopped by itself as of any other playback error.
            const std::optional<QString> stopped =
                nativeStopReason(windowsDynamicAudioStateOrNull().get(), *state);
            publishWindowsNativeState(state);
            if (stopped) playbackErrors_.add(*stopped);
        }
    } catch (...) {
        if (!*alive) co_return;
        ++pollFailures_;
        // The pause is counted from the moment of failure, not from the start of the tick, so the
        // time spent waiting for a timeout does not shorten it.
        pollBackoffUntil_ = clock_.now() + native_audio::windowsTelemetryPollRetryDelay(pollFailures_);
    }
    pollInFlight_ = false;
}

// A file that ended while playing: pause it so that the engine reports it stopped.
QCoro::Task<NativeState> AudioEngine::completionPause() {
    // Everything is checked again, because the call may have waited behind another transition: the
    // path can be gone, or a seek can have taken the file away from its end. In the second case
    // the fresh state is returned without a pause.
    if (!isWindowsDynamicEqActive()) co_return NativeState{};
    const auto bridge = bridge_;
    auto fresh = co_await withTimeout(bridge->getDynamicState(), native_audio::kWindowsStateReadTimeout);
    // An empty result means the time ran out. Throwing turns it into a poll failure, which starts
    // the back-off.
    if (!fresh) throw native_audio::NativeStateError("Native audio state read timed out.");
    if (!(fresh->completed && fresh->playing)) co_return shared(std::move(*fresh));
    auto paused = co_await withTimeout(bridge->pauseDynamic(), native_audio::kWindowsStateReadTimeout);
    if (!paused) throw native_audio::NativeStateError("Native audio pause timed out.");
    co_return shared(std::move(*paused));
}

QCoro::Task<NativeState> AudioEngine::readWindowsNativeState() {
    const auto bridge = bridge_;
    auto map = co_await withTimeout(bridge->getDynamicStateMap(), native_audio::kWindowsStateReadTimeout);
    if (!map) throw native_audio::NativeStateError("Native audio state read timed out.");
    const toolkit::EncodableValue fresh(*map);
    // An unchanged answer returns the very same object, which publishWindowsNativeState recognises
    // by its pointer. A paused engine that repeats its answer therefore causes neither decoding
    // nor an event.
    if (lastState_ && lastStateMap_ &&
        native_audio::WindowsAudioEngineBridge::sameAnswer(fresh, *lastStateMap_))
        co_return NativeState(lastState_);  // a copy: g++ 12 moves from a named member in co_return
    // Decoding comes first: if it throws, the kept state and the kept map still belong together.
    lastState_ = shared(WindowsDynamicAudioState::fromMap(*map));
    lastStateMap_ = fresh;
    co_return NativeState(lastState_);
}

void AudioEngine::publishWindowsNativeState(NativeState state) {
    // Compares the pointers, not the contents; clearing an already empty state is a no-op too.
    if (state == windowsDynamicAudioStateOrNull()) return;
    nativeState_.add(std::move(state));
}

}  // namespace torvelina::player

/*
 * Lets station tests run with neither sound nor network. A load begins with beginSourceLoad, which
 * raises the generation and forgets the address; setLiveUrl then names the new one, and
 * enterNativeLive looks it up in the scripts and leaves a reading for the code under test to poll.
 * The host merges published radio changes into plain fields, while the engine takes its results
 * from a queue and notes the manual clock's time at each load. None of the coroutines here awaits
 * anything, so each is finished when the call that started it returns.
 */
#pragma once
// Test doubles for station loading and supervision: a native path whose answers per address are
// scripted, a player host that keeps the radio flags, and an engine whose loads are scripted.

#include "app/features/playback/data/datasources/native_audio_errors.h"
#include "app/features/playback/data/datasources/radio_loader.h"
#include "app/features/playback/presentation/providers/radio_supervision_host.h"
#include "platform/state/manual_clock.h"
#include "platform/toolkit/method_call_outcome.h"

#include <QMap>
#include <QStringList>

#include <deque>
#include <stdexcept>
#include <vector>

namespace playback_testing {

using namespace torvelina;
using namespace torvelina::playback;

// What the native engine does with one address.
struct LiveScript {
    // refused: the path itself refuses the entry; engineRefused: the engine's channel refuses it.
    enum class Kind { connects, fails, silent, refused, engineRefused, drops } kind = Kind::connects;
    std::optional<QString> text;  // the live error, or the entry's refusal
};

class ScriptedNativePath final : public RadioNativePath {
public:
    // Raised by beginSourceLoad; an entry that carries an older value is refused.
    std::int64_t generation = 0;
    std::optional<QString> liveUrl;
    bool active = false;
    // Holds what the last accepted entry left until leaveNativePath clears it. A test may replace
    // it between polls to play out a later change.
    std::optional<NativeLiveReading> reading;
    QMap<QString, LiveScript> scripts;  // an address without a script stays silent
    QStringList calls;

    // The previous address is dropped, so setLiveUrl has to come after this call and before
    // enterNativeLive.
    std::int64_t beginSourceLoad() override {
        liveUrl.reset();
        calls << QStringLiteral("begin");
        return ++generation;
    }
    bool isCurrentSourceLoad(std::int64_t value) const override { return value == generation; }
    QCoro::Task<torvelina::Result<void>> stopMediaPlayer() override {
        calls << QStringLiteral("stop media player");
        co_return torvelina::Result<void>{};
    }
    void dropLoadedQueue() override { calls << QStringLiteral("drop queue"); }
    void setLiveUrl(std::optional<QString> url) override { liveUrl = std::move(url); }
    QCoro::Task<Result<void>> leaveNativePath() override {
        calls << QStringLiteral("leave");
        active = false;
        reading.reset();
        co_return {};
    }
    QCoro::Task<Result<void>> enterNativeLive(std::int64_t value) override {
        const QString url = liveUrl.value_or(QString());
        calls << QStringLiteral("enter ") + url;
        // Checked after the call is recorded and before the script is read: a superseded entry
        // shows in calls but leaves active and reading as they were. After two begins the
        // generation is 2, and an entry with 1 ends here.
        if (value != generation) co_return Error{"superseded entry"};
        // The silent fallback is spelled out because a default LiveScript connects, which would
        // turn a mistyped address into a working station.
        const LiveScript script = scripts.value(url, LiveScript{LiveScript::Kind::silent, {}});
        if (script.kind == LiveScript::Kind::refused)
            co_return native_audio::nativeStateError(script.text.value_or(QString()).toStdString());
        // The error comes out of MethodCallOutcome instead of being built by hand, so the caller
        // meets the same conversion as for a channel reply.
        if (script.kind == LiveScript::Kind::engineRefused) {
            const toolkit::MethodError refusal{
                "native_audio_error", script.text.value_or(QString()).toStdString(), {}};
            co_return toolkit::MethodCallOutcome(refusal)
                .valueOrError("playDynamic", "torvelina.audio/windows_engine")
                .error();
        }
        // A script that drops still enters successfully and reports a connecting phase, just like
        // a silent one; the inactive path is what tells the two apart.
        active = script.kind != LiveScript::Kind::drops;
        NativeLiveReading next;
        next.live = true;
        next.phase = script.kind == LiveScript::Kind::connects ? NativeLivePhase::buffering
                     : script.kind == LiveScript::Kind::fails  ? NativeLivePhase::failed
                                                               : NativeLivePhase::connecting;
        // Copied whatever the kind, so a text on a connecting script is reported as a live error
        // too.
        next.liveError = script.text;
        reading = next;
        co_return {};
    }
    bool nativeActive() const override { return active; }
    std::optional<NativeLiveReading> nativeLiveReading() const override { return reading; }
};

class FakeRadioHost final : public RadioSupervisionHost {
public:
    std::optional<SupervisedTrack> track;
    bool loading = false;
    bool buffering = false;
    bool reconnecting = false;
    bool fallback = false;
    std::int64_t attempt = 0;
    std::optional<QString> error;
    // Raising this makes work that was started under the earlier value stale.
    std::int64_t transportGeneration = 1;
    // Keeps each published attempt in order, repeats included, where attempt holds just the last.
    std::vector<std::int64_t> publishedAttempts;

    std::optional<SupervisedTrack> currentTrack() const override { return track; }
    bool isLoading() const override { return loading; }
    bool isRadioBuffering() const override { return buffering; }
    bool isReconnecting() const override { return reconnecting; }
    bool isTransportCurrent(std::int64_t g) const override { return g == transportGeneration; }
    // An unset field means no change: publishing isReconnecting alone leaves buffering, fallback
    // and attempt untouched.
    void publishRadio(const RadioStateChange& change) override {
        if (change.isRadioBuffering) buffering = *change.isRadioBuffering;
        if (change.isReconnecting) reconnecting = *change.isReconnecting;
        if (change.isRadioFallback) fallback = *change.isRadioFallback;
        if (change.radioReconnectAttempt) {
            attempt = *change.radioReconnectAttempt;
            publishedAttempts.push_back(attempt);
        }
        // Clearing comes first so that a change carrying both the flag and a message ends with the
        // new message.
        if (change.clearError) error.reset();
        if (change.errorMessage) error = change.errorMessage;
    }
    void replaceStationFallbacks(const QString& trackId, const QStringList& fallbacks) override {
        // Fallbacks that arrive for a track which is no longer the current one are ignored.
        if (track && track->id == trackId) track->adaptiveFallbackPaths = fallbacks;
    }
};

class FakeRadioEngine final : public RadioSupervisionEngine {
public:
    explicit FakeRadioEngine(ManualClock& clock) : clock_(clock) {}

    std::deque<std::optional<RadioLoadResult>> outcomes;  // none: the load fails; empty: every load fails
    std::vector<std::chrono::milliseconds> loadTimes;
    std::vector<int> preferred;
    int plays = 0;
    // Set by play and not reset by the fake; a test that needs a stopped engine clears it itself.
    bool playing = false;
    std::optional<std::chrono::milliseconds> reserve;

    QCoro::Task<Result<RadioLoadResult>> loadRadioWithMetadata(StationAddresses,
                                                               int preferredCandidateIndex) override {
        // Time and candidate are noted before the outcome is known, so failed loads count as well
        // and retry delays can be read from the differences.
        loadTimes.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now().time_since_epoch()));
        preferred.push_back(preferredCandidateIndex);
        // An exhausted queue and a queued empty entry both leave this unset and end in the same
        // failure. With a queue of none and then a result, the first load fails, the second
        // succeeds and the third fails again.
        std::optional<RadioLoadResult> outcome;
        if (!outcomes.empty()) {
            outcome = outcomes.front();
            outcomes.pop_front();
        }
        if (!outcome) co_return engineError(EngineFailure::stationUnplayable, "Станция не ответила за 12 с.");
        co_return *outcome;
    }
    QCoro::Task<Result<void>> play() override {
        ++plays;
        playing = true;
        co_return {};
    }
    bool isPlaying() const override { return playing; }
    std::optional<std::chrono::milliseconds> liveReserve() const override { return reserve; }

private:
    ManualClock& clock_;
};

inline SupervisedTrack stationTrack(QStringList alternates = {}, QStringList fallbacks = {}) {
    return SupervisedTrack{QStringLiteral("radio_42"), QStringLiteral("http://radio.test/live"),
                           std::move(alternates), std::move(fallbacks)};
}

}  // namespace playback_testing

#pragma once
// Watches a station while it plays: an optional steady reserve before the first sound, a 25 s
// watchdog for a station that never sounds, a 6 s stall reaction, up to five reconnects with
// growing waits (2, 4, 6, 8, 8 s) that 60 s of sound forgive, the radio flags the screens show,
// fallback addresses found meanwhile, and what the play dossier and the radio journal record.
// Part of the player notifier's work, kept apart; all time on the injected clock. UI thread only.

#include "app/audio_player/engine_transport_state.h"
#include "app/features/playback/data/radio_play_dossier.h"
#include "app/features/playback/presentation/providers/clock_timer.h"
#include "app/features/playback/presentation/providers/radio_supervision_host.h"
#include "platform/state/clock.h"
#include "platform/state/generation_counter.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina::playback {

class RadioPlaybackSupervisor {
public:
    using Journal = std::function<void(const QString& line)>;

    static constexpr int kMaxReconnectAttempts = 5;
    static constexpr std::chrono::milliseconds kColdStartWait{25'000};
    static constexpr std::chrono::milliseconds kStallWait{6'000};
    static constexpr std::chrono::milliseconds kSteadyPlay{60'000};
    static constexpr std::chrono::milliseconds kBufferingFlagHold{2'000};
    static constexpr std::chrono::milliseconds kPrebufferTarget{60'000};
    static constexpr std::chrono::milliseconds kPrebufferPoll{250};

    // Without a journal the lines go to the radio journal.
    RadioPlaybackSupervisor(RadioSupervisionHost& host, RadioSupervisionEngine& engine, Clock& clock,
                            playback::RadioPlayDossier& dossier, Journal journal = {});
    ~RadioPlaybackSupervisor();
    RadioPlaybackSupervisor(const RadioPlaybackSupervisor&) = delete;
    RadioPlaybackSupervisor& operator=(const RadioPlaybackSupervisor&) = delete;

    // A new queue or a pause of a station: new epoch, timers cancelled, count 0, not sounded.
    void resetRadioReconnectTracking();
    // The dossier session of the station that was current ends.
    void endRadioDossierSession(const std::optional<SupervisedTrack>& previousTrack);
    // The candidate that opened in the station's load.
    void setCandidateIndex(int candidateIndex) { candidateIndex_ = candidateIndex; }
    // Holds the first sound back until the native engine has a 60 s reserve, 60 s have passed,
    // the user started playback, or `transportGeneration` is overtaken.
    QCoro::Task<> awaitSteadyPrebuffer(std::int64_t transportGeneration);
    void armRadioColdStartWatchdog(const QString& trackId, std::int64_t transportGeneration);
    // Every engine state while the player runs.
    void watchRadioStreamHealth(const audio::EngineTransportState& state);
    // The engine reported the end of the stream.
    void onStationCompleted();
    QCoro::Task<> reconnectRadioStream(QString trackId, std::int64_t radioGeneration);
    void noteRadioStall(const QString& reason);
    void noteRadioFailure();
    // A station that failed to open in the queue load.
    void noteRadioOpenFailure(const QString& errorText);
    void addRadioFallbackCandidates(const QString& trackId, const QStringList& urls);

    bool radioHasSounded() const { return radioHasSounded_; }
    int reconnectAttempts() const { return reconnectAttempts_; }
    int candidateIndex() const { return candidateIndex_; }
    std::int64_t radioGeneration() const { return radioGeneration_.current(); }
    // Stops every timer and makes running steps give up; the object may go afterwards.
    void dispose();

private:
    struct Alive {
        bool alive = true;
    };
    bool currentTrackHas(const QString& trackId) const;
    void keepBuffering(const QString& trackId);
    void journal(const QString& line) const;
    QCoro::Task<> reconnectSteps(std::shared_ptr<Alive> alive, QString trackId, std::int64_t radioGeneration);
    std::chrono::milliseconds reserve() const;
    void armReconnectTimer(std::chrono::milliseconds wait, bool isRetry, std::function<void()> onFire);
    void cancelReconnectTimer();

    RadioSupervisionHost& host_;
    RadioSupervisionEngine& engine_;
    Clock& clock_;
    playback::RadioPlayDossier& dossier_;
    Journal journal_;
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();

    GenerationCounter radioGeneration_;
    std::unique_ptr<ClockTimer> reconnectTimer_;
    bool reconnectTimerIsRetry_ = false;  // the pending timer is the next attempt, not a stall reaction
    std::shared_ptr<bool> reconnectArmed_;
    std::unique_ptr<ClockTimer> steadyTimer_;
    std::unique_ptr<ClockTimer> coldStartTimer_;
    std::unique_ptr<ClockTimer> bufferingTimer_;
    int reconnectAttempts_ = 0;
    int candidateIndex_ = 0;
    bool radioHasSounded_ = false;
    std::optional<std::int64_t> reconnectInFlight_;
};

}  // namespace torvelina::playback

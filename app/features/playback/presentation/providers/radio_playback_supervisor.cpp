/*
 * Keeps a station sounding by turning engine states, stream ends and timer callbacks into
 * reconnect attempts. watchRadioStreamHealth is the main input: a stall arms the reconnect timer,
 * whose callback starts reconnectRadioStream, a failed attempt arms the same timer again until the
 * attempt count runs out, and sound cancels it. A generation number ties this work to one play of
 * a station, so resetRadioReconnectTracking makes older callbacks and attempts give up by
 * invalidating it. A running reconnect also holds a shared alive flag that dispose clears, so a
 * load that finishes after disposal changes nothing.
 */
#include "app/features/playback/presentation/providers/radio_playback_supervisor.h"

#include "app/core/localization/l10n.h"
#include "app/core/services/radio_journal.h"
#include "app/features/playback/domain/radio_recovery_policy.h"
#include "platform/state/async_tasks.h"

#include <QUrl>

#include <cstdlib>

namespace torvelina::playback {

namespace {

using namespace std::chrono_literals;
using Stage = audio::EngineTransportStage;

// Truncates toward zero for the journal: 59 999 ms reads as 59.
QString wholeSeconds(std::chrono::milliseconds duration) {
    return QString::number(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

}  // namespace

RadioPlaybackSupervisor::RadioPlaybackSupervisor(RadioSupervisionHost& host, RadioSupervisionEngine& engine,
                                                 Clock& clock, playback::RadioPlayDossier& dossier,
                                                 Journal journal)
    : host_(host),
      engine_(engine),
      clock_(clock),
      dossier_(dossier),
      journal_(journal ? std::move(journal) : Journal(&RadioJournal::write)) {}

RadioPlaybackSupervisor::~RadioPlaybackSupervisor() { dispose(); }

// The alive flag is cleared through a shared pointer, so a suspended reconnect can still read it
// once the object is gone. The destructor calls this again after an explicit dispose; the second
// pass finds no timer left to stop.
void RadioPlaybackSupervisor::dispose() {
    alive_->alive = false;
    radioGeneration_.invalidate();
    cancelReconnectTimer();
    steadyTimer_.reset();
    coldStartTimer_.reset();
    bufferingTimer_.reset();
}

void RadioPlaybackSupervisor::journal(const QString& line) const { journal_(line); }

// The handle is stored only after start() returns, and a zero wait may already have fired by
// then; so the timer is taken as pending only while its callback has not run.
void RadioPlaybackSupervisor::armReconnectTimer(std::chrono::milliseconds wait, bool isRetry,
                                                std::function<void()> onFire) {
    cancelReconnectTimer();
    reconnectTimerIsRetry_ = isRetry;
    const auto armed = std::make_shared<bool>(true);
    // The flag belongs to this one arming. A later arm or cancel clears it, so a callback that
    // still arrives from the older timer returns without starting an attempt.
    reconnectArmed_ = armed;
    auto timer =
        ClockTimer::start(clock_, wait, TimerRepeat::once, [this, armed, onFire = std::move(onFire)] {
            if (!*armed) return;
            *armed = false;
            reconnectTimer_.reset();
            onFire();
        });
    if (*armed) reconnectTimer_ = std::move(timer);
}

void RadioPlaybackSupervisor::cancelReconnectTimer() {
    if (reconnectArmed_) *reconnectArmed_ = false;
    reconnectArmed_.reset();
    reconnectTimer_.reset();
}

bool RadioPlaybackSupervisor::currentTrackHas(const QString& trackId) const {
    const auto track = host_.currentTrack();
    return track && track->id == trackId;
}

// reconnectInFlight_ is left alone: it holds the old generation, which no longer equals the
// current one, so it cannot block an attempt in the new epoch, and the old attempt clears it when
// it ends.
void RadioPlaybackSupervisor::resetRadioReconnectTracking() {
    radioGeneration_.invalidate();
    cancelReconnectTimer();
    steadyTimer_.reset();
    coldStartTimer_.reset();
    bufferingTimer_.reset();
    reconnectAttempts_ = 0;
    candidateIndex_ = 0;
    radioHasSounded_ = false;
}

// Takes the earlier track as an argument because the host's current track may already be the next
// one. Tracks that are not stations have no session to end.
void RadioPlaybackSupervisor::endRadioDossierSession(const std::optional<SupervisedTrack>& previousTrack) {
    if (previousTrack && previousTrack->isStation()) dossier_.end(previousTrack->filePath);
}

// The station's reserve as the native engine counts it: the stream plays there, so the media
// player's buffered position would say nothing about it.
std::chrono::milliseconds RadioPlaybackSupervisor::reserve() const {
    // A reserve that is not reported counts as empty, so the prebuffer then waits out its full
    // time.
    return engine_.liveReserve().value_or(0ms);
}

// Drops the timer that would clear the buffering flag, then sets the flag only if it is down, so
// polling every 250 ms does not publish the same state again and again.
void RadioPlaybackSupervisor::keepBuffering(const QString& trackId) {
    bufferingTimer_.reset();
    if (currentTrackHas(trackId) && !host_.isRadioBuffering()) host_.publishRadio({.isRadioBuffering = true});
}

QCoro::Task<> RadioPlaybackSupervisor::awaitSteadyPrebuffer(std::int64_t transportGeneration) {
    const auto alive = alive_;
    const QString target = wholeSeconds(kPrebufferTarget);
    journal(QStringLiteral("стойкий эфир: копим %1 с перед первым звуком").arg(target));
    const auto track = host_.currentTrack();
    const QString trackId = track ? track->id : QString();
    keepBuffering(trackId);
    const auto deadline = clock_.now() + kPrebufferTarget;
    // Only a change from silent to playing counts as the user starting the sound. If the engine
    // still plays on entry, it must first be seen silent; otherwise leftover playback would end
    // the wait at once.
    bool wasSilent = !engine_.isPlaying();
    std::chrono::milliseconds last{0};
    while (clock_.now() < deadline) {
        if (!alive->alive || !host_.isTransportCurrent(transportGeneration)) co_return;
        if (!engine_.isPlaying()) {
            wasSilent = true;
        } else if (wasSilent) {
            journal(QStringLiteral("стойкий эфир: человек пустил звук сам, не дожидаясь запаса"));
            co_return;
        }
        // Repeated on each poll because a ready state seen by watchRadioStreamHealth may have
        // armed the timer that takes the flag down while the reserve is still growing.
        keepBuffering(trackId);
        const auto reserved = reserve();
        if (reserved >= kPrebufferTarget) {
            journal(
                QStringLiteral("стойкий эфир: запас %1 с набран, пускаю звук").arg(wholeSeconds(reserved)));
            co_return;
        }
        // Journals a move of at least 10 s in either direction since the last journalled value:
        // from 0, 9 900 ms is passed over and 10 000 ms is written; a later fall to 0 is written
        // too.
        if (std::abs((reserved - last).count()) >= 10'000) {
            journal(QStringLiteral("стойкий эфир: копится %1 из %2 с").arg(wholeSeconds(reserved), target));
            last = reserved;
        }
        auto pause = clock_.delay(kPrebufferPoll);
        co_await pause;
    }
    if (!alive->alive) co_return;
    journal(QStringLiteral("стойкий эфир: %1 с выждано, счётчик показывает %2 с — пускаю звук")
                .arg(target, wholeSeconds(reserve())));
}

void RadioPlaybackSupervisor::armRadioColdStartWatchdog(const QString& trackId,
                                                        std::int64_t transportGeneration) {
    coldStartTimer_.reset();
    const std::int64_t r = radioGeneration_.current();
    // First sound does not cancel this timer; the callback finds radioHasSounded_ set and does
    // nothing. It also drops out if the transport, the radio generation or the track has changed
    // in the 25 s. This timer is separate from the reconnect timer, so cancelling a stall reaction
    // leaves it running.
    coldStartTimer_ =
        ClockTimer::start(clock_, kColdStartWait, TimerRepeat::once, [this, trackId, transportGeneration, r] {
            coldStartTimer_.reset();
            if (host_.isTransportCurrent(transportGeneration) && radioGeneration_.isCurrent(r) &&
                currentTrackHas(trackId) && !radioHasSounded_)
                startDetached(reconnectRadioStream(trackId, r), "station reconnect after a silent start");
        });
}

void RadioPlaybackSupervisor::watchRadioStreamHealth(const audio::EngineTransportState& state) {
    const auto track = host_.currentTrack();
    if (!track || !track->isStation() || host_.isLoading() || !state.playing ||
        state.stage == Stage::loading || state.stage == Stage::completed) {
        // Only a stall reaction gives way here. Between two attempts the engine reports itself
        // stopped (the failed attempt left the native path); dropping the next attempt then
        // would leave the station "reconnecting" for good, without sound or a message.
        if (!reconnectTimerIsRetry_) cancelReconnectTimer();
        return;
    }
    if (state.stage == Stage::buffering || state.stage == Stage::idle) {
        // Buffering breaks the run of steady sound, so the attempt count is not forgiven until a
        // fresh 60 s has passed.
        steadyTimer_.reset();
        bufferingTimer_.reset();
        // Before the first sound the cold-start watchdog is in charge. A pending timer is kept
        // rather than restarted, so buffering reported at 0 s and again at 4 s still triggers the
        // reaction at 6 s. An attempt already running in this generation needs no second one
        // beside it.
        if (!radioHasSounded_ || reconnectTimer_ || reconnectInFlight_ == radioGeneration_.current()) return;
        const QString trackId = track->id;
        const std::int64_t r = radioGeneration_.current();
        // An idle engine will not refill by itself and is reconnected without a wait; buffering
        // gets 6 s to recover.
        const auto wait = state.stage == Stage::idle ? 0ms : kStallWait;
        armReconnectTimer(wait, false, [this, trackId, r] {
            if (!radioGeneration_.isCurrent(r)) return;
            noteRadioStall(QStringLiteral("пауза дольше отпущенного"));
            startDetached(reconnectRadioStream(trackId, r), "station reconnect after a stall");
        });
        return;
    }
    // Ready: the station sounds.
    if (!radioHasSounded_) {
        dossier_.firstSound(track->filePath);
        const auto records = dossier_.recordsOf(track->filePath);
        if (!records.isEmpty() && records.last().firstSoundMs)
            journal(QStringLiteral("досье: звук через %1 мс — %2")
                        .arg(QString::number(*records.last().firstSoundMs), track->filePath));
    }
    radioHasSounded_ = true;
    // Sound makes both kinds of pending timer pointless, the stall reaction and the next retry.
    cancelReconnectTimer();
    steadyTimer_ = ClockTimer::start(clock_, kSteadyPlay, TimerRepeat::once, [this] {
        reconnectAttempts_ = 0;
        const auto now = host_.currentTrack();
        if (now && now->isStation()) host_.publishRadio({.radioReconnectAttempt = 0});
    });
    if (host_.isReconnecting()) host_.publishRadio({.isReconnecting = false, .clearError = true});
    // The flag stays up for 2 s of sound so that short gaps do not make it flicker. A timer
    // already running is kept, so repeated ready states do not put off the clearing.
    if (host_.isRadioBuffering() && !bufferingTimer_) {
        const QString trackId = track->id;
        bufferingTimer_ = ClockTimer::start(clock_, kBufferingFlagHold, TimerRepeat::once, [this, trackId] {
            bufferingTimer_.reset();
            if (currentTrackHas(trackId) && host_.isRadioBuffering())
                host_.publishRadio({.isRadioBuffering = false, .clearError = true});
        });
    }
}

// Reconnects at once, without the stall wait, because an ended stream cannot refill. An end before
// any sound is ignored here.
void RadioPlaybackSupervisor::onStationCompleted() {
    const auto track = host_.currentTrack();
    if (!track || !track->isStation() || !radioHasSounded_) return;
    noteRadioStall(QStringLiteral("поток оборвался"));
    startDetached(reconnectRadioStream(track->id, radioGeneration_.current()),
                  "station reconnect after its end");
}

QCoro::Task<> RadioPlaybackSupervisor::reconnectRadioStream(QString trackId, std::int64_t radioGeneration) {
    // Passing alive_ by value puts a reference to the flag into the coroutine's own frame, where
    // it outlasts this object.
    auto steps = reconnectSteps(alive_, std::move(trackId), radioGeneration);
    co_await steps;
}

QCoro::Task<> RadioPlaybackSupervisor::reconnectSteps(std::shared_ptr<Alive> alive, QString trackId,
                                                      std::int64_t r) {
    if (!radioGeneration_.isCurrent(r) || reconnectInFlight_ == r || !currentTrackHas(trackId)) co_return;
    // The fifth failure still arms a retry timer, so the message appears when that timer starts a
    // sixth call and the count is found to be 5. The dossier gets a failure only if the station
    // never sounded in this epoch; otherwise its stalls are already noted.
    if (reconnectAttempts_ >= kMaxReconnectAttempts) {
        if (!radioHasSounded_) noteRadioFailure();
        host_.publishRadio({.isReconnecting = false, .errorMessage = L10n::current().errRadioSignalLost()});
        co_return;
    }
    ++reconnectAttempts_;
    reconnectInFlight_ = r;
    host_.publishRadio({.isReconnecting = true, .radioReconnectAttempt = reconnectAttempts_});
    const StationAddresses addresses = host_.currentTrack()->addresses();
    // Asks for the address after the one last opened, since that one has just failed or stalled:
    // with three candidates and index 1 the engine is given 2. A single address is retried as 0.
    const int preferred = addresses.candidatePaths().size() > 1 ? candidateIndex_ + 1 : 0;
    auto load = engine_.loadRadioWithMetadata(addresses, preferred);
    const Result<RadioLoadResult> result = co_await load;
    bool failed = !result;
    if (result && alive->alive && radioGeneration_.isCurrent(r) && currentTrackHas(trackId)) {
        candidateIndex_ = result.value().candidateIndex;
        host_.publishRadio({.isRadioFallback = result.value().usedFallbackPath});
        // Publishing hands control to the host, which may have reset the tracking, so the
        // generation is tested again before playback starts.
        if (radioGeneration_.isCurrent(r)) {
            auto play = engine_.play();
            failed = !(co_await play);
        }
    }
    if (!alive->alive) co_return;
    // An overtaken attempt arms nothing: the new epoch has its own timers. The wait follows the
    // attempts made so far, so the first failure uses the wait of attempt 1. Marking it as a retry
    // keeps watchRadioStreamHealth from cancelling it while the engine is stopped.
    if (failed && radioGeneration_.isCurrent(r) && currentTrackHas(trackId)) {
        armReconnectTimer(playback::RadioRecoveryPolicy::backoffForAttempt(reconnectAttempts_), true,
                          [this, trackId, r] {
                              if (radioGeneration_.isCurrent(r))
                                  startDetached(reconnectRadioStream(trackId, r),
                                                "station reconnect after a failed attempt");
                          });
    }
    // A newer generation may have stored its own number during the load; clearing that would let a
    // second attempt run beside it.
    if (reconnectInFlight_ == r) reconnectInFlight_.reset();
}

void RadioPlaybackSupervisor::noteRadioStall(const QString& reason) {
    const auto track = host_.currentTrack();
    if (!track || track->filePath.isEmpty()) return;
    dossier_.stalled(track->filePath);
    journal(QStringLiteral("досье: обрыв (%1) — %2").arg(reason, track->filePath));
}

void RadioPlaybackSupervisor::noteRadioFailure() {
    noteRadioOpenFailure(QStringLiteral("попытки подключения исчерпаны"));
}

void RadioPlaybackSupervisor::noteRadioOpenFailure(const QString& errorText) {
    const auto track = host_.currentTrack();
    // The dossier is keyed by address, so a track without one cannot be recorded.
    if (!track || track->filePath.isEmpty()) return;
    dossier_.failed(track->filePath);
    journal(QStringLiteral("досье: не заиграла (%1) — %2").arg(errorText, track->filePath));
}

void RadioPlaybackSupervisor::addRadioFallbackCandidates(const QString& trackId, const QStringList& urls) {
    const auto track = host_.currentTrack();
    if (!track || track->id != trackId) return;
    // Holds the addresses already in use and grows with each accepted one, so a repeat within urls
    // is dropped as well. The comparison is by exact text after trimming.
    QStringList known =
        QStringList{track->filePath} + track->alternateStreamUrls + track->adaptiveFallbackPaths;
    QStringList fallbacks = track->adaptiveFallbackPaths;
    bool appended = false;
    for (const QString& url : urls) {
        const QString trimmed = url.trimmed();
        const QUrl parsed(trimmed, QUrl::StrictMode);
        const QString scheme = parsed.scheme().toLower();
        if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
            parsed.host().isEmpty())
            continue;
        if (known.contains(trimmed)) continue;
        known.push_back(trimmed);
        fallbacks.push_back(trimmed);
        appended = true;
    }
    // New addresses follow the existing fallbacks, which keep their order. The host is not called
    // when nothing was added.
    if (appended) host_.replaceStationFallbacks(trackId, fallbacks);
}

}  // namespace torvelina::playback

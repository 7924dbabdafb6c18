/*
 * Carries out the transport commands: resume, pause, skip, seek and the reaction to an alarm. Each
 * command is a coroutine that holds the player while it waits. Pause and the skips take a new
 * generation number and compare it after waits, so a later command makes an earlier one stop.
 * Resume and pause publish the new playing state only once their step has succeeded, and then tell
 * the media session. A failed step is mostly turned into a message in the player state.
 */
#include "app/features/playback/presentation/providers/playback_control.h"

#include "app/core/localization/error_text.h"
#include "app/core/localization/l10n.h"
#include "app/features/playback/domain/utils/radio_departure.h"
#include "app/features/playback/domain/utils/shuffle_orders.h"
#include "app/features/playback/domain/utils/transport_choices.h"

namespace torvelina::playback {

PlaybackControl::PlaybackControl(PlaybackControlParts parts)
    : parts_(std::move(parts)), host_(parts_.host), engine_(parts_.engine) {}

QCoro::Task<> PlaybackControl::resume() {
    auto alive = host_.holdPlayer();
    if (host_.playerDisposed()) co_return;
    // While an alarm is active nothing starts here; the request is handed to the alarm state, and
    // handleAlarm() resumes later if end() says so.
    if (alarm_.active()) {
        alarm_.deferResume(host_.playerState().currentTrack().has_value());
        co_return;
    }
    co_await host_.playerRestored();
    if (host_.playerDisposed()) co_return;
    if (!host_.playerState().currentTrack()) {
        host_.publishChanges({.errorMessage = errorMessageOf(L10n::current().errChooseTrackFirst())});
        co_return;
    }
    // A fade that ended without a switch must not leave the next play silent.
    const Result<void> resumed = co_await parts_.resumeTrack.call();
    if (host_.playerDisposed()) co_return;
    if (showFailure(resumed, L10n::current().errResume())) co_return;
    host_.publishChanges({.isPlaying = true, .errorMessage = kClearError});
    const PlayerState& state = host_.playerState();
    const Duration duration = state.duration().value_or(Duration(0));
    if (state.currentTrack()) parts_.media.announceTrack(*state.currentTrack(), duration);
    if (host_.playerDisposed()) co_return;
    parts_.media.announcePlayback(true, host_.playerState().position(), duration,
                                  host_.playerState().playbackSpeed());
}

QCoro::Task<> PlaybackControl::pause(PauseCause cause) {
    auto alive = host_.holdPlayer();
    if (host_.playerDisposed()) co_return;
    // Taken before the first wait, so a skip or another pause that begins meanwhile makes this one
    // stop at its next check.
    const auto g = parts_.generation.invalidate();
    host_.abandonPlaylistReplacement();
    // A pause made by handleAlarm() comes with PauseCause::alarm and is not reported as the user's
    // own wish.
    if (cause == PauseCause::user) alarm_.userPaused();
    co_await host_.playerRestored();
    if (host_.playerDisposed() || !current(g) || !host_.playerState().currentTrack()) co_return;
    co_await host_.cancelCrossfade();
    if (host_.playerDisposed() || !current(g)) co_return;
    // Read again after the wait, because the track seen before it may have changed or gone.
    const auto& track = host_.playerState().currentTrack();
    if (track && isStationTrack(*track)) host_.resetRadioReconnectTracking();
    host_.abandonTrackPublication();
    const Result<void> paused = co_await parts_.pauseTrack.call();
    if (host_.playerDisposed()) co_return;
    if (showFailure(paused, L10n::current().errPause())) co_return;
    host_.publishChanges({.isPlaying = false,
                          .isReconnecting = false,
                          .radioReconnectAttempt = 0,
                          .errorMessage = kClearError});
    const PlayerState& state = host_.playerState();
    parts_.media.announcePlayback(false, state.position(), state.duration().value_or(Duration(0)),
                                  state.playbackSpeed());
}

QCoro::Task<> PlaybackControl::togglePlayPause() {
    auto alive = host_.holdPlayer();
    if (host_.playerState().isPlaying())
        co_await pause(PauseCause::user);
    else
        co_await resume();
}

QCoro::Task<> PlaybackControl::handleAlarm(bool ringing) {
    auto alive = host_.holdPlayer();
    co_await host_.playerRestored();
    if (host_.playerDisposed()) co_return;
    // Pausing and resuming publish their own failures.
    if (ringing) {
        if (alarm_.begin(engine_.isPlaying())) co_await pause(PauseCause::alarm);
    } else if (alarm_.end()) {
        // Comes after end(), since resume() only defers while the alarm is active.
        co_await resume();
    }
}

// True means the step failed and its message was published, so callers can return on it. Success
// publishes nothing.
bool PlaybackControl::showFailure(const Result<void>& step, const QString& what) {
    if (step) return false;
    host_.publishChanges({.errorMessage = errorWithDetails(what, step.error())});
    return true;
}

// Runs without waiting, so older commands are already stale when the skip first yields. The number
// returned belongs to this skip and goes into each later check.
std::int64_t PlaybackControl::beginSkip() {
    manualSkip_ = true;
    const auto g = parts_.generation.invalidate();
    host_.abandonPlaylistReplacement();
    return g;
}

QCoro::Task<bool> PlaybackControl::skipReady(std::int64_t g) {
    co_await host_.playerRestored();
    // Checked after each of the two waits, since a newer command can begin during either.
    if (!current(g)) co_return false;
    co_await host_.cancelCrossfade();
    co_return current(g);
}

std::optional<int> PlaybackControl::tossPick() {
    const PlayerState& state = host_.playerState();
    if (!tossShuffleActive(state.isShuffleEnabled(), parts_.shuffleMode(), state.playlist().size()))
        return std::nullopt;
    return randomOtherIndex(int(state.playlist().size()), int(state.currentIndex()), [this](int n) {
        // Both bounds are included, so n = 5 draws from 0 to 4.
        return std::uniform_int_distribution<int>(0, n - 1)(tossRandom_);
    });
}

QCoro::Task<> PlaybackControl::next() {
    auto alive = host_.holdPlayer();
    const auto g = beginSkip();
    auto ready = skipReady(g);
    if (!co_await ready) co_return;
    auto stepping = stepToNext(g, true);
    const Result<void> stepped = co_await stepping;
    showFailure(stepped, L10n::current().errNextTrack());
}

QCoro::Task<> PlaybackControl::nextPaused() {
    auto alive = host_.holdPlayer();
    const auto g = beginSkip();
    // Pausing comes before the move, and stepToNext() is then told not to play, so the next track
    // is selected without being started. If the pause fails, the move is left out.
    auto pausing = engine_.pause();
    const Result<void> paused = co_await pausing;
    if (showFailure(paused, L10n::current().errNextTrack()) || !current(g)) co_return;
    auto stepping = stepToNext(g, false);
    const Result<void> stepped = co_await stepping;
    showFailure(stepped, L10n::current().errNextTrack());
}

QCoro::Task<Result<void>> PlaybackControl::stepToNext(std::int64_t g, bool play) {
    const NextChoice choice = chooseNext(tossPick(), engine_.hasNext());
    if (choice.step == NextStep::stay) co_return {};
    if (choice.step == NextStep::jumpToIndex)
        TORVELINA_CO_TRY(co_await engine_.seekToIndex(choice.index));
    else
        TORVELINA_CO_TRY(co_await engine_.seekToNext());
    // The move and the start are separate waits. A pause that arrives between them makes g stale,
    // and play() is then not called against the user's wish.
    if (!current(g) || !play) co_return {};
    co_return co_await engine_.play();
}

QCoro::Task<Result<void>> PlaybackControl::previous() {
    auto alive = host_.holdPlayer();
    const auto g = beginSkip();
    auto ready = skipReady(g);
    if (!co_await ready) co_return {};
    const PreviousStep step = choosePrevious(host_.playerState().position(), engine_.hasPrevious());
    // An error from this seek goes back to the caller, while a failed step to the previous track
    // is shown as a message and the caller gets success.
    if (step == PreviousStep::restartTrack) co_return co_await engine_.seek(Duration(0));
    if (step == PreviousStep::stay) co_return {};
    auto stepping = stepToPrevious(g);
    const Result<void> stepped = co_await stepping;
    showFailure(stepped, L10n::current().errPrevTrack());
    co_return {};
}

QCoro::Task<Result<void>> PlaybackControl::stepToPrevious(std::int64_t g) {
    TORVELINA_CO_TRY(co_await engine_.seekToPrevious());
    if (!current(g)) co_return {};
    co_return co_await engine_.play();
}

QCoro::Task<Result<void>> PlaybackControl::seekTo(Duration position) {
    auto alive = host_.holdPlayer();
    co_await host_.playerRestored();
    const PlayerState& state = host_.playerState();
    if (!state.currentTrack()) co_return {};
    co_await host_.cancelCrossfade();
    // Read after the crossfade is cancelled, because the state can change during that wait.
    const std::optional<Duration> duration = host_.playerState().duration();
    // With a length of 3:00, a request for 3:20 becomes 3:00 and one for -5 s becomes 0. While the
    // length is unknown only the lower bound applies.
    if (duration && position > *duration) position = *duration;
    if (position < Duration(0)) position = Duration(0);
    co_return co_await parts_.seekToPosition.call(position);
}

}  // namespace torvelina::playback

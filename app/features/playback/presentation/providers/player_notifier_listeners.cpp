// The engine's streams folded into the state, and what happens at the end of a track.
#include "app/core/localization/error_text.h"
#include "app/core/localization/l10n.h"
#include "app/core/logging/ignored_failure.h"
#include "app/core/logging/log.h"
#include "app/features/playback/data/unplayable_file_check.h"
#include "app/features/playback/domain/utils/transport_choices.h"
#include "app/features/playback/presentation/providers/player_notifier.h"
#include "platform/state/async_tasks.h"

#include <QFileInfo>
#include <QUrl>

namespace torvelina::playback {

void PlayerNotifier::initListeners() {
    // The callbacks hold the notifier weakly, so a subscription it owns cannot keep it alive. Each
    // callback locks the pointer for the length of one event and does nothing once the notifier is
    // gone or disposed.
    const std::weak_ptr<PlayerNotifier> weak = std::static_pointer_cast<PlayerNotifier>(keepAlive());
    auto bind = [weak](auto member) {
        return [weak, member](const auto& value) {
            if (const auto self = weak.lock(); self && !self->disposed()) (self.get()->*member)(value);
        };
    };
    subscriptions_.push_back(engine_.positionDataStream().listen(bind(&PlayerNotifier::onPosition)));
    subscriptions_.push_back(engine_.playerStateStream().listen(bind(&PlayerNotifier::onTransportState)));
    subscriptions_.push_back(engine_.playbackErrorStream().listen(bind(&PlayerNotifier::onPlaybackError)));
    subscriptions_.push_back(engine_.skippedItemStream().listen(bind(&PlayerNotifier::onItemSkipped)));
    subscriptions_.push_back(engine_.currentIndexStream().listen(bind(&PlayerNotifier::onIndex)));
    subscriptions_.push_back(engine_.volumeStream().listen([weak](const double& volume) {
        const auto self = weak.lock();
        // During a crossfade the engine's volume follows the fade; publishing it would make the
        // shown volume move with it.
        if (!self || self->disposed() || self->crossfade_->crossfading()) return;
        self->publish({.volume = volume});
        self->media_->announceVolume(volume);
    }));
    subscriptions_.push_back(engine_.speedStream().listen([weak](const double& speed) {
        if (const auto self = weak.lock(); self && !self->disposed()) self->publish({.playbackSpeed = speed});
    }));
}

void PlayerNotifier::onPosition(const PositionData& data) {
    const auto& track = state().currentTrack();
    const bool station = track && isStation(*track);
    // A station is shown with position, duration and buffer at zero, whatever the engine reports.
    const Duration position = station ? Duration(0) : data.position;
    const Duration duration = station ? Duration(0) : data.duration;
    const Duration buffered = station ? Duration(0) : data.bufferedPosition;
    // Events that change none of the three values publish nothing, which spares listeners needless
    // updates.
    if (position != state().position() || state().duration() != std::optional<Duration>(duration) ||
        buffered != state().bufferedPosition())
        publish({.position = position,
                 .duration = std::optional<Duration>(duration),
                 .bufferedPosition = buffered});
    if (track && !station) {
        // Zero is not remembered: after 42 s on one track, a report of 0 on the next leaves the
        // first track's id and its 42 s in place.
        if (data.position > Duration(0)) {
            lastPositionTrackId_ = track->id;
            lastPosition_ = data.position;
        }
        media_->announceEngineDuration(*track, data.duration);
        saved_->savePositionSoon();
    }
    // The media session gets the engine's own figures, even for a station whose published values
    // are zero.
    media_->announcePositionEvent(state().isPlaying(), data.position, data.duration, state().playbackSpeed());
    if (track && !station) checkCrossfade(data);
}

void PlayerNotifier::onTransportState(const EngineTransportState& event) {
    publish({.isPlaying = event.playing});
    // Both conditions are needed: a track that is set to play but not yet ready does not count as
    // played, so the run of failures goes on.
    if (event.playing && event.stage == EngineTransportStage::ready) unplayableRun_.played();
    // A QCoro task runs at once up to its first suspension, so for a station onStationCompleted is
    // called before the health watch below sees this event.
    if (event.stage == EngineTransportStage::completed) startDetached(onTrackCompleted(), "end of track");
    // The stage is converted by its number, so both enums must keep their values in step.
    radio_->watchRadioStreamHealth({event.playing, audio::EngineTransportStage(int(event.stage))});
}

void PlayerNotifier::onPlaybackError(const QString& engineText) {
    const auto& track = state().currentTrack();
    if (!track || isStation(*track)) return;
    // The run of failures decides from the queue size and whether a next track exists, so the
    // choice is made before the detached step starts.
    const AfterUnplayable after = unplayableRun_.failed(engine_.hasNext(), state().playlist().size())
                                      ? AfterUnplayable::skipToNext
                                      : AfterUnplayable::stayPaused;
    Log::warning(QStringLiteral("Player: skipping a track that cannot play: ") + track->filePath, engineText);
    publish({.errorMessage = errorMessageOf(cannotOpenMessage(track->filePath))});
    startDetached(skipAfterError(keepAlive(), after), "skipping an unplayable track");
}

void PlayerNotifier::onItemSkipped(const QString& address) {
    // File addresses become local paths, which lets cannotOpenMessage look at the file; anything
    // else is passed on unchanged.
    const QString path = address.startsWith(QLatin1String("file://")) ? QUrl(address).toLocalFile() : address;
    Log::warning(QStringLiteral("Player: the engine skipped a track that cannot play: ") + path);
    publish({.errorMessage = errorMessageOf(cannotOpenMessage(path))});
}

QString PlayerNotifier::cannotOpenMessage(const QString& path) {
    // Never silently: the message names the file and, where the file shows it, why it cannot play
    // (missing, empty, not audio); the engine's own words go to the log.
    const AppLocalizations& l10n = L10n::current();
    // A path ending in a slash has no file name, so the whole path is shown instead.
    const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
    // Anything containing "://" is not a local path, so no reason is looked up and the message has
    // the name alone.
    const auto reason = path.contains(QLatin1String("://")) ? std::nullopt : whyUnplayable(path);
    return l10n.errWithDetails(l10n.trackOpenFailed(), reason ? unplayableFileLine(name, *reason, l10n) : name);
}

// The unused-looking pointer lives in the coroutine's frame and keeps the notifier alive across
// the waits, as this task runs detached.
QCoro::Task<> PlayerNotifier::skipAfterError([[maybe_unused]] std::shared_ptr<void> alive,
                                             AfterUnplayable after) {
    if (after == AfterUnplayable::skipToNext) {
        co_await next();  // a failed step is shown by the step itself
        co_return;
    }
    if (const Result<void> paused = co_await engine_.pause(); !paused)
        logIgnoredFailure(QStringLiteral("Player: pausing after an unplayable track"),
                          QStringLiteral("the player shows itself paused"), paused.error());
    // The state shows paused even if the engine refused, but a notifier disposed during the wait
    // must not publish.
    if (!disposed()) publish({.isPlaying = false});
}

void PlayerNotifier::onIndex(const std::optional<int>& index) {
    // Index events during a queue replacement may refer to either queue, so they are ignored. A
    // missing index or one outside the queue is dropped too: with 5 tracks, 4 is the last
    // accepted.
    if (activeReplacement_ || !index || *index < 0 || *index >= state().playlist().size()) return;
    const Track track = state().playlist()[*index];
    // The index alone would not do, because a different queue can hold another track at the same
    // place.
    if (*index == state().currentIndex() && state().currentTrack() && state().currentTrack()->id == track.id)
        return;
    // Taken outside the condition below, so it also runs when stop-after is off. A manual skip
    // plays on even with stop-after on.
    const bool manualSkip = control_->takeManualSkip();
    const AfterTrackChange after =
        deps_.stopAfterCurrent() && !manualSkip ? AfterTrackChange::stopAtStart : AfterTrackChange::playOn;
    // The index is published at once; the track itself follows through acceptIndex.
    publish({.currentIndex = *index});
    saved_->saveTrackSwitch(*index, state().playlist());
    startDetached(acceptIndex(keepAlive(), track, after), "track change");
}

// The new track is published before stop-after takes effect, so the player pauses at the start of
// the track it shows. Stop-after is switched off first and so works for one track change only. A
// failed seek is returned to the detached caller.
QCoro::Task<Result<void>> PlayerNotifier::acceptIndex([[maybe_unused]] std::shared_ptr<void> alive,
                                                      Track track, AfterTrackChange after) {
    auto publication = publishPlayingTrack(track);
    co_await publication;
    if (after == AfterTrackChange::playOn || disposed()) co_return {};
    deps_.setStopAfterCurrent(false);
    co_await pause();
    co_return co_await seekTo(Duration(0));
}

QCoro::Task<Result<void>> PlayerNotifier::onTrackCompleted() {
    // Keeps the notifier alive across the waits below, since the listener starts this task
    // detached.
    auto alive = keepAlive();
    const auto& track = state().currentTrack();
    // Read once, so that both inputs below agree: with a loaded playlist and stop-after on, the
    // engine counts as not advancing and the step is left to this method.
    const bool stopAfter = deps_.stopAfterCurrent();
    switch (chooseTrackEndStep({.crossfading = crossfade_->crossfading(),
                                // the media player's own queue handling moves on by itself, unless
                                // it was told to stay at the end for stop-after
                                .engineAdvancesItself = engine_.isPlaylistLoaded() && !stopAfter,
                                .station = track && isStation(*track),
                                .stopAfterCurrent = stopAfter,
                                .loopMode = state().loopMode()})) {
        case TrackEndStep::nothing:
            break;
        case TrackEndStep::stationEnded:
            radio_->onStationCompleted();
            break;
        case TrackEndStep::advanceStopped:
            // The engine stays at the end while stop-after is on: released before the step, libmpv
            // could open the next entry by itself as well.
            co_await control_->nextPaused();
            deps_.setStopAfterCurrent(false);
            co_await pause();
            co_return co_await seekTo(Duration(0));
        case TrackEndStep::repeatTrack:
            // The seek comes before the resume, and a failed one ends the task with its error
            // instead of resuming at the end of the track.
            TORVELINA_CO_TRY(co_await seekTo(Duration(0)));
            co_await resume();
            break;
        case TrackEndStep::advance:
            co_await next();
            break;
    }
    co_return {};
}

}  // namespace torvelina::playback

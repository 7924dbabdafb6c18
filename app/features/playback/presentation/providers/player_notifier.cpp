// Construction, the latest-request-wins helpers and the loading of a new queue.
#include "app/features/playback/presentation/providers/player_notifier.h"

#include "app/core/localization/error_text.h"
#include "app/core/localization/l10n.h"
#include "app/core/logging/ignored_failure.h"
#include "app/core/logging/log.h"
#include "app/features/playback/data/repositories/player_repository_impl.h"
#include "app/features/playback/domain/utils/queue_edits.h"
#include "app/features/playback/domain/utils/shuffle_orders.h"
#include "app/features/playback/presentation/providers/player_notifier_links.h"
#include "app/features/playback/presentation/providers/radio_failure_message.h"
#include "platform/state/async_tasks.h"

#include <algorithm>

namespace torvelina::playback {

// Order matters here: optional dependencies get their defaults first, then the helpers are built
// on them. The engine and the preferences have no default and must be set, since engine_ and
// preferences_ are references taken from deps_ before the body runs.
PlayerNotifier::PlayerNotifier(PlayerNotifierDependencies dependencies)
    : Notifier(PlayerState()),
      deps_(std::move(dependencies)),
      engine_(*deps_.engine),
      preferences_(*deps_.preferences) {
    if (!deps_.clock) deps_.clock = &Clock::system();
    if (!deps_.crossfadeSeconds) deps_.crossfadeSeconds = [] { return std::int64_t(0); };
    if (!deps_.stopAfterCurrent) deps_.stopAfterCurrent = [] { return false; };
    if (!deps_.setStopAfterCurrent) deps_.setStopAfterCurrent = [](bool) {};
    if (!deps_.shuffleMode) deps_.shuffleMode = [] { return ShuffleMode::deck; };
    if (!deps_.trackById) deps_.trackById = [](const QString&) { return std::optional<Track>(); };
    if (!deps_.radioDossier) deps_.radioDossier = std::make_shared<playback::RadioPlayDossier>(*deps_.clock);
    // Supplied use cases are kept and the absent ones share one repository: if just setVolume is
    // absent, the repository is made for it alone. None may stay null, because the control below
    // takes references to three of them.
    if (!deps_.pauseTrack || !deps_.resumeTrack || !deps_.seekToPosition || !deps_.setVolume) {
        auto repository = std::make_shared<PlayerRepositoryImpl>(deps_.engine);
        if (!deps_.pauseTrack) deps_.pauseTrack = std::make_shared<const PauseTrack>(repository);
        if (!deps_.resumeTrack) deps_.resumeTrack = std::make_shared<const ResumeTrack>(repository);
        if (!deps_.seekToPosition) deps_.seekToPosition = std::make_shared<const SeekToPosition>(repository);
        if (!deps_.setVolume) deps_.setVolume = std::make_shared<const SetVolume>(repository);
    }
    saved_ = std::make_unique<SavedPlaybackState>(preferences_, *deps_.clock,
                                                  [this] { return state().position(); });
    media_ = std::make_unique<MediaSessionAnnouncer>(deps_.mediaSession);
    // The link must exist before the control, which keeps a reference to it. The control also
    // refers to the engine, the generation, media_ and the use cases, so none of these may be
    // replaced while it lives.
    controlLink_ = std::make_unique<ControlLink>(*this);
    control_ = std::make_unique<PlaybackControl>(PlaybackControlParts{
        .host = *controlLink_,
        .engine = engine_,
        .generation = transportGeneration_,
        .media = *media_,
        .pauseTrack = *deps_.pauseTrack,
        .resumeTrack = *deps_.resumeTrack,
        .seekToPosition = *deps_.seekToPosition,
        .shuffleMode = deps_.shuffleMode,
    });
    crossfadeLink_ = std::make_unique<CrossfadeLink>(*this);
    crossfade_ = std::make_unique<CrossfadeController>(*crossfadeLink_, *crossfadeLink_, *deps_.clock);
    radioLink_ = std::make_unique<RadioLink>(*this);
    radio_ = std::make_unique<RadioPlaybackSupervisor>(*radioLink_, *radioLink_, *deps_.clock,
                                                       *deps_.radioDossier);
    HearingContourDependencies contour;
    contour.readEnabled = [this] { return preferences_.getBool(HearingContourSwitch::kPreferenceKey); };
    contour.storeEnabled = [this](bool on) {
        preferences_.setBool(HearingContourSwitch::kPreferenceKey, on);
    };
    contour.publishEnabled = deps_.publishContourEnabled;
    contour.hasCurrentTrack = [this] { return state().currentTrack().has_value(); };
    contour.restored = [this] { return restored(); };
    contour.readProfile = deps_.readHearingProfile;
    contour.applyBands = deps_.applyHearingBands;
    contour.clearBands = deps_.clearHearingBands;
    contour_ = std::make_unique<HearingContourSwitch>(std::move(contour));
}

QCoro::Task<> PlayerNotifier::setDirizEraContourEnabled(bool enabled) {
    auto alive = keepAlive();
    co_await contour_->setDirizEraContourEnabled(enabled);
}

QCoro::Task<> PlayerNotifier::reloadDirizEraProfile() {
    if (deps_.reloadHearingProfile) deps_.reloadHearingProfile();
    // A new profile reshapes the contour of what plays now.
    if (state().currentTrack()) contour_->applySavedDirizEraContourWhenReady();
    co_return;
}

// Defaulted here and not in the header, so that the unique_ptr members may point to types the
// header merely declares.
PlayerNotifier::~PlayerNotifier() = default;

std::optional<SupervisedTrack> PlayerNotifier::supervisedTrack(const std::optional<Track>& track) {
    if (!track) return std::nullopt;
    return SupervisedTrack{track->id, track->filePath, track->alternateStreamUrls,
                           track->adaptiveFallbackPaths};
}

void PlayerNotifier::addRadioFallbackCandidates(const QString& trackId, const QStringList& urls) {
    radio_->addRadioFallbackCandidates(trackId, urls);
}

// Second half of construction: the alarm listener needs a weak pointer to the notifier, which
// exists only once a shared_ptr owns it. Make notifiers through this function, or listeners,
// restore and alarm handling never start.
std::shared_ptr<PlayerNotifier> PlayerNotifier::create(PlayerNotifierDependencies dependencies) {
    auto notifier = std::make_shared<PlayerNotifier>(std::move(dependencies));
    notifier->initListeners();
    startDetached(notifier->restorePlaybackState(notifier->keepAlive()), "restoring the playback state");
    // The subscription holds the notifier weakly and so doesn't prolong its life. Once an event is
    // accepted, the keepAlive() holder passed along keeps the notifier until that event has been
    // handled.
    notifier->alarmSubscription_ = notifier->deps_.alarmRinging.listen(
        [weak = std::weak_ptr<PlayerNotifier>(notifier)](const bool& ringing) {
            const auto self = weak.lock();
            if (!self || self->disposed()) return;
            startDetached(
                self->alarmChain_.run(&PlayerNotifier::handleAlarm, self.get(), self->keepAlive(), ringing),
                "alarm interruption");
        });
    return notifier;
}

// Returns without suspending when the restore is done; otherwise the caller's handle waits in
// restoreWaiters_ until the restore resumes it. The wait holds a bare pointer, so a caller must
// keep the notifier alive itself, as setPlaylist does with keepAlive().
QCoro::Task<> PlayerNotifier::restored() {
    struct Wait {
        PlayerNotifier* self;
        bool await_ready() const noexcept { return *self->restoreDone_; }
        void await_suspend(std::coroutine_handle<> caller) { self->restoreWaiters_.push_back(caller); }
        void await_resume() const noexcept {}
    };
    Wait wait{this};
    co_await wait;
}

bool PlayerNotifier::isStation(const Track& track) { return isStationTrack(track); }

PlaylistAudioItem PlayerNotifier::toAudioItem(const Track& track) {
    PlaylistAudioItem item;
    // The engine knows an item by its file path, not by the track's id.
    item.id = track.filePath;
    item.alternateStreamUrls = track.alternateStreamUrls;
    item.adaptiveFallbackPaths = track.adaptiveFallbackPaths;
    item.isHls = track.isHls;
    item.title = track.title;
    item.artist = track.artist;
    item.album = track.album;
    item.artUri = track.albumArtPath;
    // Cue marks cut one track out of a longer file: 30000 and 90000 make a clip from 0:30 to 1:30.
    // Either mark may be absent, which leaves that end of the clip unset.
    if (track.cueStartMs) item.clipStart = std::chrono::milliseconds(*track.cueStartMs);
    if (track.cueEndMs) item.clipEnd = std::chrono::milliseconds(*track.cueEndMs);
    return item;
}

QList<PlaylistAudioItem> PlayerNotifier::audioItems(const QList<Track>& tracks) const {
    QList<PlaylistAudioItem> items;
    items.reserve(tracks.size());
    for (const Track& track : tracks) items.push_back(toAudioItem(track));
    return items;
}

int PlayerNotifier::beginPlaylistReplacement() {
    activeReplacement_ = ++replacementCounter_;
    return *activeReplacement_;
}

void PlayerNotifier::finishPlaylistReplacement(int token) {
    // A replacement may end only itself. If token 1 is still loading when token 2 begins,
    // finishing 1 changes nothing and 2 stays active until its own end.
    if (activeReplacement_ == token) activeReplacement_.reset();
}

QCoro::Task<> PlayerNotifier::publishPlayingTrack(Track track) {
    track = withShownArtwork({track}).front();
    Log::info(QStringLiteral("песня: «") + track.title + QStringLiteral("» — ") + track.artist +
              QStringLiteral("; файл: ") + track.filePath);
    // The number marks this publication as the latest; a follow-up still waiting with a lower
    // number skips its announcements and its save.
    const std::int64_t token = ++trackPublication_;
    publish({.currentTrack = track, .isPlaying = true, .position = Duration(0), .isLoading = false});
    auto followUp =
        publicationChain_.run(&PlayerNotifier::publicationFollowUp, this, keepAlive(), token, track);
    co_await followUp;
}

// The slower part of a publication, after the state is already shown. The token is compared again
// before each step: if track A has 4 and B has since taken 5, A's follow-up announces and saves
// nothing. The alive parameter sits in the coroutine frame and so holds the notifier until the
// end.
QCoro::Task<> PlayerNotifier::publicationFollowUp([[maybe_unused]] std::shared_ptr<void> alive,
                                                  std::int64_t token, Track track) {
    const Duration duration = std::chrono::seconds(track.durationInSeconds);
    if (token == trackPublication_) media_->announceTrack(track, duration);
    if (!disposed() && token == trackPublication_)
        media_->announcePlayback(true, state().position(), duration, state().playbackSpeed());
    if (token == trackPublication_) co_await savePlaybackState();
}

// A new queue replaces the old one: ordered (shuffled when shuffle is on), loaded on the engine
// and played; a failed load leaves the old queue where it was.
QCoro::Task<> PlayerNotifier::setPlaylist(QList<Track> tracks, int initialIndex,
                                          std::optional<Duration> prebuffer) {
    auto alive = keepAlive();
    // The new generation makes earlier transport operations give up their remaining steps. Since
    // another may begin during any wait, g is checked after each one. Waiting for the restore
    // means it is over before this queue is put in place.
    const auto g = transportGeneration_.invalidate();
    co_await restored();
    if (!current(g)) co_return;
    co_await cancelCrossfade();
    if (!current(g)) co_return;

    // A copy, because the state is overwritten while loading; the radio departure and the return
    // to the old queue both need it as it was.
    const PlayerState old = state();
    // Every way out of the load ends the replacement, so index events count again.
    struct ReplacementEnd {
        PlayerNotifier* self;
        int token;
        ~ReplacementEnd() { self->finishPlaylistReplacement(token); }
    };
    const ReplacementEnd replacement{this, beginPlaylistReplacement()};
    // Keeps the order as given, before shuffling; it has to be copied here because the list is
    // moved away on the next step.
    unshuffledOrder_ = tracks;

    QueueLoad load = orderNewQueue(std::move(tracks), initialIndex);
    // An empty list has no entry for load.track(), so it must leave before the steps below.
    if (load.tracks.isEmpty()) {
        co_await clearQueue(old, g);
        co_return;
    }
    load.startPosition = noteRadioDeparture(old, load.track());
    load.prebuffer = prebuffer;
    publishQueueLoading(load);

    auto loading = loadAndPlay(load, old, g);
    const Result<void> loaded = co_await loading;
    // A load that was overtaken is dropped silently even if it failed, since the state now belongs
    // to the later operation.
    if (loaded || !current(g)) co_return;
    const QString failure = errorText(loaded.error());
    // A station that fails stays on show with its error; the old queue comes back only when the
    // chosen track is not a station.
    if (load.radio()) {
        publishStationFailure(load, failure, loaded.error());
        co_return;
    }
    co_await restoreQueueAfterFailedLoad(old, failure, g);
}

// With shuffle on and at least two tracks, the chosen one is moved to the front and the index
// becomes 0: choosing entry 3 of 5 gives a queue that starts with that track. With shuffle off,
// the order and the index 3 stay.
PlayerNotifier::QueueLoad PlayerNotifier::orderNewQueue(QList<Track> tracks, int initialIndex) {
    if (state().isShuffleEnabled() && tracks.size() >= 2) {
        tracks = shuffledStartingWith(tracks, initialIndex, shuffleRandom_);
        initialIndex = 0;
    }
    const int index = clampedQueueIndex(initialIndex, int(tracks.size()));
    QueueLoad load;
    load.tracks = std::move(tracks);
    load.index = index;
    return load;
}

PlayerNotifier::Duration PlayerNotifier::noteRadioDeparture(const PlayerState& old, const Track& chosen) {
    const std::optional<Track>& leaving = old.currentTrack();
    // lastPosition_ counts only if it was recorded for the track being left; when it belongs to
    // another track, the old state's position is used.
    const Duration leftAt = leaving && lastPositionTrackId_ == leaving->id ? lastPosition_ : old.position();
    // The step both replaces radioDeparture_ and yields where the chosen track starts, so it
    // should run once for a choice.
    const RadioDepartureStep step = stepRadioDeparture(radioDeparture_, chosen, leaving, leftAt);
    radioDeparture_ = step.departure;
    return step.startPosition;
}

// Tracking, dossier session and pending announcement end before the engine stops. A failed stop is
// only logged and the queue is still emptied, unless a later operation began during the stop.
QCoro::Task<> PlayerNotifier::clearQueue(PlayerState old, std::int64_t g) {
    radio_->resetRadioReconnectTracking();
    radio_->endRadioDossierSession(supervisedTrack(old.currentTrack()));
    invalidateTrackPublication();
    if (const Result<void> stopped = co_await engine_.stop(); !stopped)
        Log::warning(QStringLiteral("Player: stopping for an empty queue failed"),
                     errorText(stopped.error()));
    if (!current(g)) co_return;
    // Fields left out of a change keep their value, so "no track" has to be given as an explicit
    // empty optional.
    publish({.currentTrack = std::optional<Track>(),
             .isPlaying = false,
             .position = Duration(0),
             .duration = std::optional<Duration>(Duration(0)),
             .playlist = QList<Track>(),
             .currentIndex = 0,
             .bufferedPosition = Duration(0),
             .isLoading = false,
             .isReconnecting = false,
             .isRadioFallback = false,
             .radioReconnectAttempt = 0});
    if (current(g)) co_await savePlaybackState();
}

// Shows the chosen track before the engine has loaded anything: not playing, loading, with any
// earlier error cleared. Its length is announced as zero here; the follow-up of
// publishPlayingTrack announces it again with the track's own length.
void PlayerNotifier::publishQueueLoading(const QueueLoad& load) {
    radio_->resetRadioReconnectTracking();
    publish({.currentTrack = load.track(),
             .isPlaying = false,
             .position = load.startPosition,
             .duration = std::optional<Duration>(Duration(0)),
             .playlist = load.tracks,
             .currentIndex = load.index,
             .bufferedPosition = Duration(0),
             .isLoading = true,
             .isReconnecting = false,
             .isRadioBuffering = load.radio(),
             .isRadioFallback = false,
             .radioReconnectAttempt = 0,
             .errorMessage = kClearError});
    media_->announceTrack(load.track(), Duration(0));
}

// Returns a failure for setPlaylist to handle. When a later operation has taken over it returns
// success, so that the caller does nothing more. The arguments are taken by value because the
// coroutine changes load and outlasts its suspensions.
QCoro::Task<Result<void>> PlayerNotifier::loadAndPlay(QueueLoad load, PlayerState old, std::int64_t g) {
    const bool radio = load.radio();
    if (radio) {
        // Only the station itself goes to the engine; the rest of the queue is kept in the state.
        // For files the whole list is loaded at the chosen index.
        auto opening = engine_.loadRadioWithMetadata(toAudioItem(load.track()), 0);
        TORVELINA_CO_TRY_ASSIGN(const RadioLoadResult result, co_await opening);
        if (!current(g)) co_return {};
        radio_->setCandidateIndex(result.candidateIndex);
        publish({.isRadioFallback = result.usedFallbackPath});
    } else {
        radio_->endRadioDossierSession(supervisedTrack(old.currentTrack()));
        auto loading =
            engine_.loadPlaylistWithMetadata(audioItems(load.tracks), load.index, load.startPosition);
        TORVELINA_CO_TRY(co_await loading);
        if (!current(g)) co_return {};
    }
    TORVELINA_CO_TRY(co_await engine_.setShuffleMode());
    if (!current(g)) co_return {};
    // This assignment replaces the list, so the reference to the chosen track must be taken after
    // it.
    load.tracks = withShownArtwork(load.tracks);
    // A track without a known length takes the engine's, once it has one.
    Track& chosen = load.tracks[load.index];
    if (!radio && chosen.durationInSeconds <= 0) {
        const auto engineDuration = engine_.duration();
        // The cast drops the fraction: 215.9 s becomes 215, and 0.4 s still gives 0. Without an
        // engine length the track stays as it is.
        if (engineDuration && *engineDuration >= Duration(1))
            chosen = chosen.copyWith(
                {.durationInSeconds =
                     std::chrono::duration_cast<std::chrono::seconds>(*engineDuration).count()});
    }
    publish({.currentTrack = chosen,
             .duration = radio ? std::optional<Duration>(Duration(0)) : state().duration(),
             .playlist = load.tracks,
             .currentIndex = load.index,
             .isLoading = false});
    // An absent, zero or negative prebuffer goes straight to play. The wait can be long enough for
    // another operation to begin, so play checks the generation again.
    if (load.prebuffer && *load.prebuffer > Duration(0) && current(g))
        co_await radio_->awaitSteadyPrebuffer(g);
    if (current(g)) TORVELINA_CO_TRY(co_await engine_.play());
    // These steps belong to a track that has started, so they follow a successful play. The
    // publication is detached: the load ends without waiting for the media announcement or the
    // save.
    if (current(g)) {
        if (radio) radio_->armRadioColdStartWatchdog(chosen.id, g);
        contour_->applySavedDirizEraContourWhenReady();
        startDetached(publishPlayingTrack(chosen), "track publication");
    }
    co_return {};
}

void PlayerNotifier::publishStationFailure(const QueueLoad& load, const QString& failure,
                                           const Error& failed) {
    radio_->noteRadioOpenFailure(failure);
    // The engine's own words, codes included, are kept on the disk; the window says why in words.
    Log::warning(QStringLiteral("Станция ") + load.track().title + QStringLiteral(" не заиграла — ") +
                     load.track().filePath,
                 failure);
    // Ends the loading and buffering marks that publishQueueLoading set, while the new queue and
    // the station stay current.
    publish({.currentTrack = load.track(),
             .isPlaying = false,
             .position = Duration(0),
             .duration = std::optional<Duration>(Duration(0)),
             .playlist = load.tracks,
             .currentIndex = load.index,
             .bufferedPosition = Duration(0),
             .isLoading = false,
             .isRadioBuffering = false,
             .errorMessage = errorMessageOf(radioFailureMessage(failed, engine_.nativeDeviceName()))});
}

// Puts the old queue back on the engine at its old position without playing it. An old station is
// not opened again, just shown stopped. If this reload fails too, that is logged and the old queue
// is shown all the same.
QCoro::Task<> PlayerNotifier::restoreQueueAfterFailedLoad(PlayerState old, QString failure, std::int64_t g) {
    if (old.currentTrack() && !isStation(*old.currentTrack()) && !old.playlist().isEmpty()) {
        const QString what = QStringLiteral("Player: loading the old queue again after a failed load");
        const QString why = QStringLiteral("the old queue is shown and plays on the next choice");
        auto reload = engine_.loadPlaylistWithMetadata(audioItems(old.playlist()), int(old.currentIndex()),
                                                       old.position());
        if (const Result<void> reloaded = co_await reload; !reloaded)
            logIgnoredFailure(what, why, reloaded.error());
        if (!current(g)) co_return;
    }
    // Replaces the whole state, not single fields, so nothing published for the failed queue is
    // left behind.
    setState(old.copyWith({.isPlaying = false,
                           .isLoading = false,
                           .isRadioBuffering = false,
                           .errorMessage = errorWithDetails(L10n::current().errQueueLoad(), failure)}));
}

// This and the calls below return the control's task directly, without a coroutine of their own.
// Holding the notifier while one is suspended is therefore up to the control, which has
// holdPlayer() for it.
QCoro::Task<> PlayerNotifier::resume() { return control_->resume(); }

QCoro::Task<> PlayerNotifier::pause(PauseCause cause) { return control_->pause(cause); }

QCoro::Task<> PlayerNotifier::togglePlayPause() { return control_->togglePlayPause(); }

QCoro::Task<> PlayerNotifier::next() { return control_->next(); }

QCoro::Task<Result<void>> PlayerNotifier::previous() { return control_->previous(); }

QCoro::Task<Result<void>> PlayerNotifier::seekTo(Duration position) { return control_->seekTo(position); }

QCoro::Task<> PlayerNotifier::handleAlarm([[maybe_unused]] std::shared_ptr<void> alive, bool ringing) {
    co_await control_->handleAlarm(ringing);
}

void PlayerNotifier::clearError() { publish({.errorMessage = kClearError}); }

// Saves before stopping, so that what is stored is the state before the stop. A failed stop
// doesn't hold up the exit, and closing comes last because nothing after it can be relied on to
// run.
QCoro::Task<> PlayerNotifier::exitApplication() {
    auto alive = keepAlive();
    co_await savePlaybackState();  // logs its own failure
    if (const Result<void> stopped = co_await engine_.stop(); !stopped)
        logIgnoredFailure(QStringLiteral("Player: stopping on exit"),
                          QStringLiteral("the application closes all the same"), stopped.error());
    media_->hide();
    if (deps_.closeApplication) deps_.closeApplication();
}

// The generation goes first, so operations still suspended find themselves outdated when they
// resume. The helpers are disposed but not destroyed, since a coroutine holding keepAlive() may
// still reach them.
void PlayerNotifier::onDispose() {
    transportGeneration_.invalidate();
    cancelPlaylistReplacement();
    alarmSubscription_.cancel();
    subscriptions_.clear();
    saved_->cancelPendingPosition();
    crossfade_->dispose();
    radio_->dispose();
}

}  // namespace torvelina::playback

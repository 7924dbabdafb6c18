#pragma once
// The player controller: the one place every screen asks to play, and the `PlayerState` every
// screen shows. It owns the queue, hands play, pause, skip and seek to its playback control, folds
// the engine's streams back into its state, and saves and restores the playback state. Operations
// publish their error text in the state; the setters, the loop switch and the restart seeks
// instead return their failure to the caller. UI thread only.

#include "app/core/storage/preferences_store.h"
#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/playback/domain/entities/playlist_audio_item.h"
#include "app/features/playback/domain/entities/transport_operation_generation.h"
#include "app/features/playback/domain/repositories/player_engine.h"
#include "app/features/playback/domain/usecases/player_use_cases.h"
#include "app/features/playback/domain/utils/radio_departure.h"
#include "app/features/playback/domain/utils/track_queue_edits.h"
#include "app/features/playback/domain/utils/unplayable_track_run.h"
#include "app/features/playback/presentation/providers/clock_timer.h"
#include "app/features/playback/presentation/providers/crossfade_controller.h"
#include "app/features/playback/presentation/providers/hearing_contour_switch.h"
#include "app/features/playback/presentation/providers/media_session_announcer.h"
#include "app/features/playback/presentation/providers/playback_control.h"
#include "app/features/playback/presentation/providers/radio_playback_supervisor.h"
#include "app/features/playback/presentation/providers/saved_playback_state.h"
#include "app/features/playback/presentation/providers/shuffle_mode_notifier.h"
#include "platform/state/clock.h"
#include "platform/state/notifier.h"
#include "platform/state/serial_chain.h"
#include "platform/state/stream.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace torvelina::playback {

// What the restore needs of the radio to replay a saved station.
class PlayerRadioAccess {
public:
    virtual ~PlayerRadioAccess() = default;
    // The station id of a stored station's JSON; none when it does not decode.
    virtual std::optional<QString> stationIdOfJson(const QString& stationJson) = 0;
    // Plays the stored station; whether it became the current track.
    virtual QCoro::Task<bool> playStationJson(QString stationJson) = 0;
    // Plays the catalog's station of a "radio_" track id; false while the catalog has none.
    virtual QCoro::Task<bool> playStationForTrackId(QString trackId) = 0;
};

struct PlayerNotifierDependencies {
    std::shared_ptr<PlayerEngine> engine;
    // The transport use cases; made over `engine` when not given.
    std::shared_ptr<const PauseTrack> pauseTrack;
    std::shared_ptr<const ResumeTrack> resumeTrack;
    std::shared_ptr<const SeekToPosition> seekToPosition;
    std::shared_ptr<const SetVolume> setVolume;
    std::shared_ptr<PreferencesStore> preferences;
    Clock* clock = nullptr;  // the system clock when none is given
    // One record of the track box by id, or none.
    std::function<std::optional<Track>(const QString& id)> trackById;
    // The playback side settings.
    std::function<std::int64_t()> crossfadeSeconds;
    std::function<bool()> stopAfterCurrent;
    std::function<void(bool)> setStopAfterCurrent;
    std::function<ShuffleMode()> shuffleMode;
    // Optional collaborators.
    std::shared_ptr<PlayerMediaSession> mediaSession;
    std::shared_ptr<PlayerRadioAccess> radio;
    std::shared_ptr<playback::RadioPlayDossier> radioDossier;  // an own dossier when none is given
    // The hearing contour: the stored profile's preference curves (none without a profile), a
    // fresh read of the profile, the switch's provider, and the bands' way to the engine.
    std::function<QCoro::Task<Result<std::optional<HearingPreferenceCurves>>>()> readHearingProfile;
    std::function<void()> reloadHearingProfile;
    std::function<void(bool)> publishContourEnabled;
    std::function<QCoro::Task<>(std::map<int, double>)> applyHearingBands;
    std::function<QCoro::Task<>()> clearHearingBands;
    Stream<bool> alarmRinging;  // true while an alarm rings; its present value is handled at once
    std::function<void()> closeApplication;
};

class PlayerNotifier : public Notifier<PlayerState> {
public:
    using Duration = std::chrono::microseconds;

    explicit PlayerNotifier(PlayerNotifierDependencies dependencies);
    ~PlayerNotifier() override;
    // Listeners and the restore start here, once the notifier is owned by its shared_ptr.
    static std::shared_ptr<PlayerNotifier> create(PlayerNotifierDependencies dependencies);

    QCoro::Task<> setPlaylist(QList<Track> tracks, int initialIndex = 0,
                              std::optional<Duration> prebuffer = {});
    QCoro::Task<> resume();
    using PauseCause = playback::PauseCause;
    QCoro::Task<> pause(PauseCause cause = PauseCause::user);
    QCoro::Task<> togglePlayPause();
    QCoro::Task<> next();
    // A failed restart or seek is the caller's to log (a failed step is shown).
    QCoro::Task<Result<void>> previous();
    QCoro::Task<Result<void>> seekTo(Duration position);

    // The setting is stored once the engine took it.
    QCoro::Task<Result<void>> setVolume(double volume);
    QCoro::Task<Result<void>> setStereoBalanceDb(double balanceDb);
    QCoro::Task<> setPhaseInvert(bool left, bool right);
    QCoro::Task<Result<void>> setPlaybackSpeed(double speed);
    QCoro::Task<Result<void>> toggleLoop();
    QCoro::Task<> toggleShuffle();
    QCoro::Task<> addToQueue(Track track);
    QCoro::Task<> insertNext(Track track);
    QCoro::Task<> removeTrackFromQueue(QString trackId);
    void updateAlbumArtwork(const QString& artworkPath, const QSet<QString>& trackIds);
    QCoro::Task<> setDirizEraContourEnabled(bool enabled);
    QCoro::Task<> reloadDirizEraProfile();
    // Further stream addresses the radio found for the station `trackId` while it plays.
    void addRadioFallbackCandidates(const QString& trackId, const QStringList& urls);
    void refreshArtwork(const QMap<QString, QString>& artworkByTrackId);

    void clearError();
    QCoro::Task<> persistPlaybackNow();
    QCoro::Task<> exitApplication();

    // Completes when the saved state has been restored (at once after that).
    QCoro::Task<> restored();

    // The queue before shuffling, when shuffle reordered it.
    const std::optional<QList<Track>>& unshuffledOrder() const { return unshuffledOrder_; }
    bool crossfading() const { return crossfade_->crossfading(); }

    static PlaylistAudioItem toAudioItem(const Track& track);
    static bool isStation(const Track& track);

protected:
    void onDispose() override;

private:
    using Changes = PlayerState::Changes;
    void publish(const Changes& changes) { setState(state().copyWith(changes)); }
    bool current(std::int64_t generation) const { return transportGeneration_.current() == generation; }
    QList<PlaylistAudioItem> audioItems(const QList<Track>& tracks) const;

    // A new queue on its way to the engine: the tracks in play order and the chosen one.
    struct QueueLoad {
        QList<Track> tracks;
        int index = 0;
        Duration startPosition{0};
        std::optional<Duration> prebuffer;
        const Track& track() const { return tracks[index]; }
        bool radio() const { return opensAsStation(tracks); }
    };
    // The steps of setPlaylist.
    QueueLoad orderNewQueue(QList<Track> tracks, int initialIndex);
    Duration noteRadioDeparture(const PlayerState& old, const Track& chosen);
    QCoro::Task<> clearQueue(PlayerState old, std::int64_t g);
    void publishQueueLoading(const QueueLoad& load);
    QCoro::Task<Result<void>> loadAndPlay(QueueLoad load, PlayerState old, std::int64_t g);
    void publishStationFailure(const QueueLoad& load, const QString& failure, const Error& failed);
    QCoro::Task<> restoreQueueAfterFailedLoad(PlayerState old, QString failure, std::int64_t g);

    // Transport.
    QCoro::Task<> publishPlayingTrack(Track track);
    QCoro::Task<> publicationFollowUp(std::shared_ptr<void> alive, std::int64_t token, Track track);
    void invalidateTrackPublication() { ++trackPublication_; }
    int beginPlaylistReplacement();
    void finishPlaylistReplacement(int token);
    void cancelPlaylistReplacement() { activeReplacement_.reset(); }
    QCoro::Task<> handleAlarm(std::shared_ptr<void> alive, bool ringing);

    // Engine listeners and end of track.
    void initListeners();
    void onPosition(const PositionData& data);
    void onTransportState(const EngineTransportState& event);
    void onPlaybackError(const QString& error);
    // The engine went past a queue item it could not open: said, nothing else to do.
    void onItemSkipped(const QString& address);
    // "Couldn't open the track: <file name> (<why>)" in the language in force now.
    static QString cannotOpenMessage(const QString& path);
    void onIndex(const std::optional<int>& index);
    // What follows a track change: playing on, or stopping at the start of the new track.
    enum class AfterTrackChange { playOn, stopAtStart };
    QCoro::Task<Result<void>> acceptIndex(std::shared_ptr<void> alive, Track track, AfterTrackChange after);
    // After a track failed to open: on to the next one, or stay paused on it.
    enum class AfterUnplayable { skipToNext, stayPaused };
    QCoro::Task<> skipAfterError(std::shared_ptr<void> alive, AfterUnplayable after);
    QCoro::Task<Result<void>> onTrackCompleted();

    // Queue edits.
    QCoro::Task<Result<void>> setShuffleMode(ShuffleSwitch to);
    QCoro::Task<Result<void>> loadShortenedQueue(QList<Track> queue, int index, Duration start,
                                                 PlayerState before);
    std::optional<QString> currentTrackId() const {
        return state().currentTrack() ? std::optional(state().currentTrack()->id) : std::nullopt;
    }
    // New artwork is published whenever the caller asks, or only when a track shows it.
    enum class ArtworkPublication { whenChanged, always };
    void applyArtwork(const ArtworkOf& artworkOf, ArtworkPublication publication);
    // A load publishes the tracks it began with; artwork found while it was on its way is kept.
    QList<Track> withShownArtwork(const QList<Track>& tracks) const;

    // Saved playback state.
    QCoro::Task<> restorePlaybackState(std::shared_ptr<void> alive);
    QCoro::Task<Result<void>> restoreSteps();
    QCoro::Task<> resumeLastRadioStation(std::shared_ptr<void> alive, QString trackId);
    QCoro::Task<> savePlaybackState();

    // Crossfade.
    void checkCrossfade(const PositionData& data);
    QCoro::Task<> cancelCrossfade();

    // What the station supervision and the crossfade see of the player.
    class RadioLink;
    class CrossfadeLink;
    class ControlLink;
    static std::optional<SupervisedTrack> supervisedTrack(const std::optional<Track>& track);

    PlayerNotifierDependencies deps_;
    PlayerEngine& engine_;
    PreferencesStore& preferences_;

    std::shared_ptr<bool> restoreDone_ = std::make_shared<bool>(false);
    std::vector<std::coroutine_handle<>> restoreWaiters_;

    TransportOperationGeneration transportGeneration_;
    std::vector<Subscription> subscriptions_;
    Subscription alarmSubscription_;
    std::optional<QList<Track>> unshuffledOrder_;
    int replacementCounter_ = 0;
    std::optional<int> activeReplacement_;
    std::int64_t trackPublication_ = 0;
    SerialChain publicationChain_;
    UnplayableTrackRun unplayableRun_;
    SerialChain alarmChain_;
    std::mt19937 shuffleRandom_{std::random_device{}()};
    RadioDeparture radioDeparture_;
    std::optional<QString> lastPositionTrackId_;
    Duration lastPosition_{0};
    std::unique_ptr<SavedPlaybackState> saved_;
    std::unique_ptr<MediaSessionAnnouncer> media_;
    std::unique_ptr<ControlLink> controlLink_;
    std::unique_ptr<PlaybackControl> control_;

    std::unique_ptr<CrossfadeLink> crossfadeLink_;
    std::unique_ptr<CrossfadeController> crossfade_;
    std::unique_ptr<RadioLink> radioLink_;
    std::unique_ptr<RadioPlaybackSupervisor> radio_;
    std::unique_ptr<HearingContourSwitch> contour_;
};

}  // namespace torvelina::playback

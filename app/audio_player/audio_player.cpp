/*
 * Keeps one player's wanted settings and last reported state, and passes requests on to a back-end
 * player that is created by the first load. Until then a request such as play() or setVolume()
 * only changes members here and succeeds, and platform() hands the kept values over once the
 * player exists. Reports come back through the sinks: onEvent() takes stage, position, duration
 * and index, onData() the settings, and both feed the streams. setAudioSource() numbers its loads
 * with loadGeneration_, so that an overtaken one can tell when it resumes. dispose() lets go of
 * the player but keeps settings such as volume and loop mode for the next load.
 */
#include "app/audio_player/audio_player.h"

#include "app/audio_player/superseded_load_error.h"

#include <QUuid>

namespace torvelina::audio {

// An empty id is replaced by a fresh UUID. The same id is used to create the back-end player and
// later to dispose it.
AudioPlayer::AudioPlayer(QString id, AudioPlayerPlatform* platform)
    : id_(id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : std::move(id)),
      backend_(platform) {}

// Works on the last reported index, so there is no answer before the first playback event. With
// three entries at index 2, 2 + 1 is not below 3: loop all gives 0 and loop off gives nothing.
// Loop one answers the current index itself.
std::optional<int> AudioPlayer::nextIndex() const {
    const std::optional<int> current = currentIndex();
    if (!current || queueLength_ < 1) return std::nullopt;
    if (loopMode_ == LoopMode::one) return current;
    if (*current + 1 < queueLength_) return *current + 1;
    return loopMode_ == LoopMode::all ? std::optional(0) : std::nullopt;
}

// Mirrors nextIndex(): with three entries at index 0, loop all wraps to 2 and loop off gives
// nothing.
std::optional<int> AudioPlayer::previousIndex() const {
    const std::optional<int> current = currentIndex();
    if (!current || queueLength_ < 1) return std::nullopt;
    if (loopMode_ == LoopMode::one) return current;
    if (*current > 0) return *current - 1;
    return loopMode_ == LoopMode::all ? std::optional(queueLength_ - 1) : std::nullopt;
}


// The sinks capture this, so they must be emptied before the object goes; the back-end player may
// live on, since only dispose() asks for its disposal.
AudioPlayer::~AudioPlayer() {
    if (platform_) platform_->setSinks({}, {}, {});
}

// Returns the back-end player, creating it on first need. Calls that arrive while creation is
// under way wait for that one attempt instead of asking for a second player under the same id.
QCoro::Task<Result<PlatformPlayer*>> AudioPlayer::platform() {
    if (platform_) co_return platform_;
    if (creating_) {
        // The copy shares its state with creating_, which is reset before the waiters are resumed.
        const Completer<Result<PlatformPlayer*>> waiting = *creating_;
        co_return co_await waiting;
    }
    AudioPlayerPlatform* backend = backend_ ? backend_ : registeredAudioPlayerPlatform();
    if (!backend)
        co_return audioPlayerError(AudioPlayerErrorKind::noPlatform,
                                   "AudioPlayer: no audio player platform is registered");
    Completer<Result<PlatformPlayer*>> creating;
    creating_ = creating;
    Result<PlatformPlayer*> created = co_await backend->createPlayer(id_);
    // Reset before the result is checked, so that after a failed creation a later load can try
    // again. The waiters are completed with a failure too.
    creating_.reset();
    creating.complete(created);
    TORVELINA_CO_TRY(created);
    created.value()->setSinks([this](const PlaybackEvent& event) { onEvent(event); },
                              [this](const PlayerDataEvent& event) { onData(event); },
                              [this](const Error& error) { errors_.add(error); });
    // No suspension lies between complete() and this assignment, so a resumed waiter already finds
    // platform_ and the sinks in place. From here on, requests made while the settings below are
    // awaited go straight to the player.
    platform_ = created.value();
    TORVELINA_CO_TRY(co_await platform_->setVolume(volume_));
    // From here on a setting is sent only when it differs from its initial value; a speed of 1.0,
    // for instance, costs no request.
    if (speed_ != 1.0) TORVELINA_CO_TRY(co_await platform_->setSpeed(speed_));
    if (loopMode_ != LoopMode::off) TORVELINA_CO_TRY(co_await platform_->setLoopMode(loopMode_));
    if (holdAtItemEnd_) TORVELINA_CO_TRY(co_await platform_->setHoldAtItemEnd(true));
    if (invertLeft_ || invertRight_)
        TORVELINA_CO_TRY(co_await platform_->setPhaseInvert(invertLeft_, invertRight_));
    // Makes good a play() that came before there was a player.
    if (playing_) TORVELINA_CO_TRY(co_await platform_->play());
    co_return platform_;
}

void AudioPlayer::onEvent(const PlaybackEvent& event) {
    // The old event is kept so that each stream below fires only on a real change.
    const PlaybackEvent before = event_;
    const bool hadSource = hasSource_;
    event_ = event;
    hasSource_ = true;
    // After stop() the back-end still holds the source and may go on reporting; its stages are
    // shown as idle until play() or a new load clears stopped_. Loading passes through.
    if (stopped_ && event.stage != EngineTransportStage::loading) event_.stage = EngineTransportStage::idle;
    publishState();
    if (event_.position != before.position) position_.add(event_.position);
    if (event_.bufferedPosition != before.bufferedPosition) bufferedPosition_.add(event_.bufferedPosition);
    if (event_.duration != before.duration) duration_.add(event_.duration);
    // The first event must publish its index even if it is 0: that equals the default in event_,
    // while the stream still holds no index.
    if (!hadSource || event_.currentIndex != before.currentIndex) currentIndex_.add(event_.currentIndex);
}

void AudioPlayer::onData(const PlayerDataEvent& event) {
    // setVolume() and setSpeed() store their value before forwarding it, so an echo of the same
    // value is not published twice.
    if (event.volume && *event.volume != volume_) volumeSubject_.add(volume_ = *event.volume);
    if (event.speed && *event.speed != speed_) speedSubject_.add(speed_ = *event.speed);
    if (event.pitch) pitch_ = *event.pitch;
    if (event.loopMode) loopMode_ = *event.loopMode;
    if (event.shuffleMode) shuffle_ = *event.shuffleMode != ShuffleMode::none;
}

// Called after each change of playing_ or the stage; a state equal to the last published one is
// dropped.
void AudioPlayer::publishState() {
    const EngineTransportState state = playerState();
    if (state == *playerState_.value()) return;
    playerState_.add(state);
}

QCoro::Task<Result<std::optional<Micros>>> AudioPlayer::setAudioSource(AudioSource source,
                                                                       std::optional<Micros> initialPosition,
                                                                       std::optional<int> initialIndex) {
    // Load A takes 1 and load B, begun while A waits, takes 2; when A resumes, 1 no longer matches
    // and it ends as superseded.
    const quint64 generation = ++loadGeneration_;
    stopped_ = false;
    // Counted here because the source is moved into load() below. Anything but a concatenation
    // counts as one entry.
    if (const auto* queue = std::get_if<ConcatenatingAudioSource>(&source))
        queueLength_ = static_cast<int>(queue->children.size());
    else
        queueLength_ = 1;
    TORVELINA_CO_TRY_ASSIGN(PlatformPlayer * player, co_await platform());
    Result<std::optional<Micros>> loaded =
        co_await player->load(std::move(source), initialPosition, initialIndex);
    if (!loaded.ok() && isSupersededLoad(loaded.error())) co_return loaded;
    // A newer load began meanwhile: this one's outcome, failed or not, is no longer anybody's.
    if (generation != loadGeneration_) co_return supersededLoadError("Loading interrupted");
    // Only a failure of the load that is still current reaches the error stream.
    if (!loaded.ok()) errors_.add(loaded.error());
    co_return loaded;
}

QCoro::Task<Result<void>> AudioPlayer::play() {
    playing_ = true;
    stopped_ = false;
    publishState();
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->play();
}

QCoro::Task<Result<void>> AudioPlayer::pause() {
    playing_ = false;
    publishState();
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->pause();
}

QCoro::Task<Result<void>> AudioPlayer::stop() {
    playing_ = false;
    stopped_ = true;
    // The back-end is merely paused, so the idle stage is set here and not awaited from it.
    event_.stage = EngineTransportStage::idle;
    publishState();
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->pause();
}

QCoro::Task<Result<void>> AudioPlayer::seek(Micros position, std::optional<int> index) {
    // A seek without a player is not remembered; a start position belongs in setAudioSource().
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->seek(position, index);
}

QCoro::Task<Result<void>> AudioPlayer::setVolume(double volume) {
    if (volume != volume_) volumeSubject_.add(volume_ = volume);
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->setVolume(volume);
}

QCoro::Task<Result<void>> AudioPlayer::setSpeed(double speed) {
    if (speed != speed_) speedSubject_.add(speed_ = speed);
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->setSpeed(speed);
}

QCoro::Task<Result<void>> AudioPlayer::setPhaseInvert(bool left, bool right) {
    invertLeft_ = left;
    invertRight_ = right;
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->setPhaseInvert(left, right);
}

QCoro::Task<Result<void>> AudioPlayer::setPitch(double pitch) {
    pitch_ = pitch;
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->setPitch(pitch);
}

QCoro::Task<Result<void>> AudioPlayer::setLoopMode(LoopMode mode) {
    loopMode_ = mode;
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->setLoopMode(mode);
}

QCoro::Task<Result<void>> AudioPlayer::setHoldAtItemEnd(bool hold) {
    holdAtItemEnd_ = hold;
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->setHoldAtItemEnd(hold);
}

QCoro::Task<Result<void>> AudioPlayer::setShuffleModeEnabled(bool enabled) {
    // Unlike the other settings, the flag changes only after the player has accepted the mode; on
    // failure the old value stays.
    if (platform_)
        TORVELINA_CO_TRY(co_await platform_->setShuffleMode(enabled ? ShuffleMode::all : ShuffleMode::none));
    shuffle_ = enabled;
    co_return Result<void>{};
}

QCoro::Task<Result<void>> AudioPlayer::insertEntries(int index, std::vector<QueueAudioSource> children) {
    queueLength_ += static_cast<int>(children.size());
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->insertEntries(index, std::move(children));
}

QCoro::Task<Result<void>> AudioPlayer::moveEntry(int currentIndex, int newIndex) {
    if (!platform_) co_return Result<void>{};
    co_return co_await platform_->moveEntry(currentIndex, newIndex);
}

QCoro::Task<Result<void>> AudioPlayer::dispose() {
    // A load still in flight sees a changed generation when it resumes and ends as superseded.
    ++loadGeneration_;
    if (!platform_) co_return Result<void>{};
    // Emptied first, so that nothing the player sends while being disposed reaches this object.
    platform_->setSinks({}, {}, {});
    platform_ = nullptr;
    hasSource_ = false;
    queueLength_ = 0;
    AudioPlayerPlatform* backend = backend_ ? backend_ : registeredAudioPlayerPlatform();
    if (!backend) co_return Result<void>{};
    co_return co_await backend->disposePlayer(id_);
}

}  // namespace torvelina::audio

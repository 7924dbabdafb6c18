#include "app/audio_player/audio_player.h"

#include "app/audio_player/superseded_load_error.h"

#include <QUuid>

#include <stdexcept>

namespace torvelina::audio {

AudioPlayer::AudioPlayer(QString id, AudioPlayerPlatform* platform)
    : id_(id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : std::move(id)),
      backend_(platform) {}

std::optional<int> AudioPlayer::nextIndex() const {
    const std::optional<int> current = currentIndex();
    if (!current || queueLength_ < 1) return std::nullopt;
    if (loopMode_ == LoopMode::one) return current;
    if (*current + 1 < queueLength_) return *current + 1;
    return loopMode_ == LoopMode::all ? std::optional(0) : std::nullopt;
}

std::optional<int> AudioPlayer::previousIndex() const {
    const std::optional<int> current = currentIndex();
    if (!current || queueLength_ < 1) return std::nullopt;
    if (loopMode_ == LoopMode::one) return current;
    if (*current > 0) return *current - 1;
    return loopMode_ == LoopMode::all ? std::optional(queueLength_ - 1) : std::nullopt;
}

QCoro::Task<> AudioPlayer::seekToNext() {
    if (const std::optional<int> next = nextIndex()) co_await seek(Micros{0}, next);
}

QCoro::Task<> AudioPlayer::seekToPrevious() {
    if (const std::optional<int> previous = previousIndex()) co_await seek(Micros{0}, previous);
}

AudioPlayer::~AudioPlayer() {
    if (platform_) platform_->setSinks({}, {}, {});
}

QCoro::Task<PlatformPlayer*> AudioPlayer::platform() {
    if (platform_) co_return platform_;
    if (creating_) co_return co_await Completer<PlatformPlayer*>(*creating_);
    AudioPlayerPlatform* backend = backend_ ? backend_ : registeredAudioPlayerPlatform();
    if (!backend) throw std::logic_error("AudioPlayer: no audio player platform is registered");
    Completer<PlatformPlayer*> creating;
    creating_ = creating;
    PlatformPlayer* created = nullptr;
    try {
        created = co_await backend->createPlayer(id_);
    } catch (...) {
        creating_.reset();
        creating.fail(std::current_exception());
        throw;
    }
    creating_.reset();
    creating.complete(created);
    created->setSinks([this](const PlaybackEvent& event) { onEvent(event); },
                      [this](const PlayerDataEvent& event) { onData(event); },
                      [this](const std::exception_ptr& error) { errors_.add(error); });
    platform_ = created;
    co_await platform_->setVolume(volume_);
    if (speed_ != 1.0) co_await platform_->setSpeed(speed_);
    if (loopMode_ != LoopMode::off) co_await platform_->setLoopMode(loopMode_);
    if (playing_) co_await platform_->play();
    co_return platform_;
}

void AudioPlayer::onEvent(const PlaybackEvent& event) {
    const PlaybackEvent before = event_;
    const bool hadSource = hasSource_;
    event_ = event;
    hasSource_ = true;
    if (stopped_ && event.stage != EngineTransportStage::loading) event_.stage = EngineTransportStage::idle;
    publishState();
    if (event_.position != before.position) position_.add(event_.position);
    if (event_.bufferedPosition != before.bufferedPosition) bufferedPosition_.add(event_.bufferedPosition);
    if (event_.duration != before.duration) duration_.add(event_.duration);
    if (!hadSource || event_.currentIndex != before.currentIndex) currentIndex_.add(event_.currentIndex);
}

void AudioPlayer::onData(const PlayerDataEvent& event) {
    if (event.volume && *event.volume != volume_) volumeSubject_.add(volume_ = *event.volume);
    if (event.speed && *event.speed != speed_) speedSubject_.add(speed_ = *event.speed);
    if (event.pitch) pitch_ = *event.pitch;
    if (event.loopMode) loopMode_ = *event.loopMode;
    if (event.shuffleMode) shuffle_ = *event.shuffleMode != ShuffleMode::none;
}

void AudioPlayer::publishState() {
    const EngineTransportState state = playerState();
    if (state == *playerState_.value()) return;
    playerState_.add(state);
}

QCoro::Task<std::optional<Micros>> AudioPlayer::setAudioSource(AudioSource source,
                                                               std::optional<Micros> initialPosition,
                                                               std::optional<int> initialIndex) {
    const quint64 generation = ++loadGeneration_;
    stopped_ = false;
    if (const auto* queue = std::get_if<ConcatenatingAudioSource>(&source))
        queueLength_ = static_cast<int>(queue->children.size());
    else
        queueLength_ = 1;
    PlatformPlayer* player = co_await platform();
    std::optional<Micros> duration;
    try {
        duration = co_await player->load(std::move(source), initialPosition, initialIndex);
    } catch (const SupersededLoadError&) {
        throw;
    } catch (...) {
        if (generation != loadGeneration_) throw SupersededLoadError("Loading interrupted");
        errors_.add(std::current_exception());
        throw;
    }
    if (generation != loadGeneration_) throw SupersededLoadError("Loading interrupted");
    co_return duration;
}

QCoro::Task<> AudioPlayer::play() {
    playing_ = true;
    stopped_ = false;
    publishState();
    if (platform_) co_await platform_->play();
}

QCoro::Task<> AudioPlayer::pause() {
    playing_ = false;
    publishState();
    if (platform_) co_await platform_->pause();
}

QCoro::Task<> AudioPlayer::stop() {
    playing_ = false;
    stopped_ = true;
    event_.stage = EngineTransportStage::idle;
    publishState();
    if (platform_) co_await platform_->pause();
}

QCoro::Task<> AudioPlayer::seek(Micros position, std::optional<int> index) {
    if (platform_) co_await platform_->seek(position, index);
}

QCoro::Task<> AudioPlayer::setVolume(double volume) {
    if (volume != volume_) volumeSubject_.add(volume_ = volume);
    if (platform_) co_await platform_->setVolume(volume);
}

QCoro::Task<> AudioPlayer::setSpeed(double speed) {
    if (speed != speed_) speedSubject_.add(speed_ = speed);
    if (platform_) co_await platform_->setSpeed(speed);
}

QCoro::Task<> AudioPlayer::setPitch(double pitch) {
    pitch_ = pitch;
    if (platform_) co_await platform_->setPitch(pitch);
}

QCoro::Task<> AudioPlayer::setLoopMode(LoopMode mode) {
    loopMode_ = mode;
    if (platform_) co_await platform_->setLoopMode(mode);
}

QCoro::Task<> AudioPlayer::setShuffleModeEnabled(bool enabled) {
    if (platform_) co_await platform_->setShuffleMode(enabled ? ShuffleMode::all : ShuffleMode::none);
    shuffle_ = enabled;
}

QCoro::Task<> AudioPlayer::insertEntries(int index, std::vector<QueueAudioSource> children) {
    queueLength_ += static_cast<int>(children.size());
    if (platform_) co_await platform_->insertEntries(index, std::move(children));
}

QCoro::Task<> AudioPlayer::moveEntry(int currentIndex, int newIndex) {
    if (platform_) co_await platform_->moveEntry(currentIndex, newIndex);
}

QCoro::Task<> AudioPlayer::dispose() {
    ++loadGeneration_;
    if (!platform_) co_return;
    platform_->setSinks({}, {}, {});
    platform_ = nullptr;
    hasSource_ = false;
    queueLength_ = 0;
    AudioPlayerPlatform* backend = backend_ ? backend_ : registeredAudioPlayerPlatform();
    if (backend) co_await backend->disposePlayer(id_);
}

}  // namespace torvelina::audio

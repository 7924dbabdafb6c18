#include "app/audio_player/platform_player.h"

#include "app/audio_player/audio_player_errors.h"

namespace torvelina::audio {

namespace {

AudioPlayerPlatform* registeredPlatform = nullptr;

QCoro::Task<> unimplemented(const char* request) {
    throw UnimplementedRequestError(std::string(request) + "() has not been implemented.");
    co_return;
}

}  // namespace

AudioPlayerPlatform* registeredAudioPlayerPlatform() { return registeredPlatform; }
void registerAudioPlayerPlatform(AudioPlayerPlatform* platform) { registeredPlatform = platform; }

QCoro::Task<std::optional<Micros>> PlatformPlayer::load(AudioSource, std::optional<Micros>,
                                                        std::optional<int>) {
    co_await unimplemented("load");
    co_return std::nullopt;
}
QCoro::Task<> PlatformPlayer::play() { return unimplemented("play"); }
QCoro::Task<> PlatformPlayer::pause() { return unimplemented("pause"); }
QCoro::Task<> PlatformPlayer::seek(Micros, std::optional<int>) { return unimplemented("seek"); }
QCoro::Task<> PlatformPlayer::setVolume(double) { return unimplemented("setVolume"); }
QCoro::Task<> PlatformPlayer::setSpeed(double) { return unimplemented("setSpeed"); }
QCoro::Task<> PlatformPlayer::setPitch(double) { return unimplemented("setPitch"); }
QCoro::Task<> PlatformPlayer::setLoopMode(LoopMode) { return unimplemented("setLoopMode"); }
QCoro::Task<> PlatformPlayer::setShuffleMode(ShuffleMode) { return unimplemented("setShuffleMode"); }
QCoro::Task<> PlatformPlayer::insertEntries(int, std::vector<QueueAudioSource>) {
    return unimplemented("concatenatingInsertAll");
}
QCoro::Task<> PlatformPlayer::moveEntry(int, int) { return unimplemented("concatenatingMove"); }
QCoro::Task<> PlatformPlayer::setSkipSilence(bool) { return unimplemented("setSkipSilence"); }

}  // namespace torvelina::audio

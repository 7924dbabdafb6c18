/*
 * Holds the process-wide back-end registration and the default answers of a back-end player. Each
 * request defaults to a failure of kind unimplementedRequest, so a back-end overrides just what it
 * can do and its callers get an ordinary Result for the rest.
 */
#include "app/audio_player/platform_player.h"

#include "app/audio_player/audio_player_errors.h"

namespace torvelina::audio {

namespace {

// A plain pointer that is not owned here: the back-end must outlive its registration. A later
// registration replaces the earlier one, and registering null clears it.
AudioPlayerPlatform* registeredPlatform = nullptr;

// Puts the request's name into the message: "seek" gives "seek() has not been implemented."
Error unimplemented(const char* request) {
    return audioPlayerError(AudioPlayerErrorKind::unimplementedRequest,
                            std::string(request) + "() has not been implemented.");
}

}  // namespace

AudioPlayerPlatform* registeredAudioPlayerPlatform() { return registeredPlatform; }
void registerAudioPlayerPlatform(AudioPlayerPlatform* platform) { registeredPlatform = platform; }

QCoro::Task<Result<std::optional<Micros>>> PlatformPlayer::load(AudioSource, std::optional<Micros>,
                                                                std::optional<int>) {
    co_return unimplemented("load");
}
QCoro::Task<Result<void>> PlatformPlayer::play() { co_return unimplemented("play"); }
QCoro::Task<Result<void>> PlatformPlayer::pause() { co_return unimplemented("pause"); }
QCoro::Task<Result<void>> PlatformPlayer::seek(Micros, std::optional<int>) {
    co_return unimplemented("seek");
}
QCoro::Task<Result<void>> PlatformPlayer::setVolume(double) { co_return unimplemented("setVolume"); }
QCoro::Task<Result<void>> PlatformPlayer::setSpeed(double) { co_return unimplemented("setSpeed"); }
QCoro::Task<Result<void>> PlatformPlayer::setPitch(double) { co_return unimplemented("setPitch"); }
QCoro::Task<Result<void>> PlatformPlayer::setLoopMode(LoopMode) { co_return unimplemented("setLoopMode"); }
QCoro::Task<Result<void>> PlatformPlayer::setHoldAtItemEnd(bool) {
    co_return unimplemented("setHoldAtItemEnd");
}
QCoro::Task<Result<void>> PlatformPlayer::setShuffleMode(ShuffleMode) {
    co_return unimplemented("setShuffleMode");
}
// The message names this request concatenatingInsertAll, and moveEntry() likewise
// concatenatingMove, so tell these failures by their kind and not by the method's name.
QCoro::Task<Result<void>> PlatformPlayer::insertEntries(int, std::vector<QueueAudioSource>) {
    co_return unimplemented("concatenatingInsertAll");
}
QCoro::Task<Result<void>> PlatformPlayer::moveEntry(int, int) {
    co_return unimplemented("concatenatingMove");
}
QCoro::Task<Result<void>> PlatformPlayer::setSkipSilence(bool) { co_return unimplemented("setSkipSilence"); }
QCoro::Task<Result<void>> PlatformPlayer::setPhaseInvert(bool, bool) {
    co_return unimplemented("setPhaseInvert");
}

}  // namespace torvelina::audio

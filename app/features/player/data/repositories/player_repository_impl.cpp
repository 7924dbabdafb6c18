/*
 * Forwards playback commands to the engine, each as a coroutine that completes once the engine's
 * own call has.
 */
#include "app/features/player/data/repositories/player_repository_impl.h"

namespace torvelina::player {

// Each operation keeps the engine alive until it completes.
QCoro::Task<void> PlayerRepositoryImpl::resume() {
    // The local copy lives in the coroutine frame, so the call does not depend on engine_ after
    // suspending.
    auto engine = engine_;
    co_await engine->play();
}

QCoro::Task<void> PlayerRepositoryImpl::pause() {
    auto engine = engine_;
    co_await engine->pause();
}

QCoro::Task<void> PlayerRepositoryImpl::seekTo(std::chrono::microseconds position) {
    auto engine = engine_;
    co_await engine->seek(position);
}

QCoro::Task<void> PlayerRepositoryImpl::setVolume(double volume) {
    auto engine = engine_;
    co_await engine->setVolume(volume);
}

}  // namespace torvelina::player

/*
 * Each command is a coroutine that forwards to the shared engine and returns its Result as it
 * comes.
 */
#include "app/features/playback/data/repositories/player_repository_impl.h"

namespace torvelina::playback {

// Each operation keeps the engine alive until it completes.
QCoro::Task<Result<void>> PlayerRepositoryImpl::resume() {
    // A suspended coroutine can outlive this repository, so the copy in its frame holds its own
    // reference; engine_ must not be null.
    auto engine = engine_;
    co_return co_await engine->play();
}

QCoro::Task<Result<void>> PlayerRepositoryImpl::pause() {
    auto engine = engine_;
    co_return co_await engine->pause();
}

QCoro::Task<Result<void>> PlayerRepositoryImpl::seekTo(std::chrono::microseconds position) {
    auto engine = engine_;
    co_return co_await engine->seek(position);
}

QCoro::Task<Result<void>> PlayerRepositoryImpl::setVolume(double volume) {
    auto engine = engine_;
    co_return co_await engine->setVolume(volume);
}

}  // namespace torvelina::playback

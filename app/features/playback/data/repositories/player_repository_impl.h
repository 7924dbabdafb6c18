#pragma once
// The player repository over the audio engine: resume plays, pause pauses, seekTo seeks and
// setVolume sets the volume. It shares the engine it was made with.

#include "app/features/playback/domain/repositories/player_engine.h"
#include "app/features/playback/domain/repositories/player_repository.h"

#include <memory>

namespace torvelina::playback {

class PlayerRepositoryImpl final : public PlayerRepository {
public:
    explicit PlayerRepositoryImpl(std::shared_ptr<PlayerEngine> engine) : engine_(std::move(engine)) {}

    QCoro::Task<Result<void>> resume() override;
    QCoro::Task<Result<void>> pause() override;
    QCoro::Task<Result<void>> seekTo(std::chrono::microseconds position) override;
    QCoro::Task<Result<void>> setVolume(double volume) override;

private:
    std::shared_ptr<PlayerEngine> engine_;
};

}  // namespace torvelina::playback

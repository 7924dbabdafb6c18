#pragma once
// The player's media session over the media-session channel, which the host turns into the
// desktop's media controls. Answers are dropped; the player never waits for these calls.

#include "app/features/playback/presentation/providers/player_notifier.h"

namespace torvelina::playback {

class ChannelMediaSession final : public PlayerMediaSession {
public:
    void setMetadata(const Track& track, std::chrono::microseconds duration) override;
    void setPlaybackState(bool playing, std::chrono::microseconds position,
                          std::chrono::microseconds duration, double speed) override;
    void hide() override;
    void setVolume(double volume) override;
};

}  // namespace torvelina::playback

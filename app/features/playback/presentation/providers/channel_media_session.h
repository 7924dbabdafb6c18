#pragma once
// The player's media session over the media-session channel. The desktop host has no receiver for
// that channel, so every call is answered "not implemented" and the answer is dropped; the
// player never waits for these calls.

#include "app/features/playback/presentation/providers/player_notifier.h"

namespace torvelina::playback {

class ChannelMediaSession final : public PlayerMediaSession {
public:
    void setMetadata(const Track& track, std::chrono::microseconds duration) override;
    void setPlaybackState(bool playing, std::chrono::microseconds position,
                          std::chrono::microseconds duration, double speed) override;
    void hide() override;
};

}  // namespace torvelina::playback

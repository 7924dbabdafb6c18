#pragma once
// What a back-end player tells its player object: playback events (stage, position, index) and
// player data events (exactly one of volume, speed, pitch, loop mode, shuffle mode).

#include "app/audio_player/audio_source.h"
#include "app/audio_player/engine_transport_state.h"

#include <QDateTime>

#include <optional>

namespace torvelina::audio {

enum class LoopMode { off, one, all };
enum class ShuffleMode { none, all };

struct PlaybackEvent {
    EngineTransportStage stage = EngineTransportStage::idle;
    QDateTime updateTime;
    Micros position{0};
    Micros bufferedPosition{0};
    std::optional<Micros> duration;
    int currentIndex = 0;
};

struct PlayerDataEvent {
    std::optional<double> volume, speed, pitch;
    std::optional<LoopMode> loopMode;
    std::optional<ShuffleMode> shuffleMode;

    template <auto Member, class V>
    static PlayerDataEvent with(V value) {
        PlayerDataEvent event;
        event.*Member = value;
        return event;
    }
};

}  // namespace torvelina::audio

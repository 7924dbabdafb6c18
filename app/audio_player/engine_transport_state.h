#pragma once
// The transport state a player publishes: whether it was asked to play, and how far the current
// item has got. The media player and the native path both speak it.

namespace torvelina::audio {

enum class EngineTransportStage { idle, loading, buffering, ready, completed };

struct EngineTransportState {
    bool playing = false;
    EngineTransportStage stage = EngineTransportStage::idle;
    bool operator==(const EngineTransportState&) const = default;
};

const char* engineTransportStageName(EngineTransportStage stage);

}  // namespace torvelina::audio

/*
 * Gives each transport stage a fixed lower-case name.
 */
#include "app/audio_player/engine_transport_state.h"

namespace torvelina::audio {

const char* engineTransportStageName(EngineTransportStage stage) {
    switch (stage) {
        case EngineTransportStage::idle:
            return "idle";
        case EngineTransportStage::loading:
            return "loading";
        case EngineTransportStage::buffering:
            return "buffering";
        case EngineTransportStage::ready:
            return "ready";
        case EngineTransportStage::completed:
            return "completed";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // of a stage left out above.
    return "idle";
}

}  // namespace torvelina::audio

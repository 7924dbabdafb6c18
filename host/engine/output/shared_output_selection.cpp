#include <chrono>

#include "host/engine/output/pulse_shared_mode_output.h"
#include "host/engine/output/shared_mode_output.h"

namespace torvelina::engine {

std::unique_ptr<SharedModeOutput> makeSharedModeOutput() {
    // A running server answers at once; a missing one refuses at once. The limit only bounds a
    // server that hangs.
    constexpr std::chrono::milliseconds kServerAnswerLimit{1500};
    auto server = PulseSharedModeOutput::connect(kServerAnswerLimit);
    if (server) return std::move(server).value();
    return makePortAudioSharedModeOutput();
}

}  // namespace torvelina::engine

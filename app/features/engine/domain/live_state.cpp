/*
 * Maps the engine's integer wire code to a LiveState without ever failing: a null pointer, a value
 * that is not an integer and an unlisted number such as 6 all become off.
 */
#include "app/features/engine/domain/live_state.h"

namespace torvelina::native_audio {

LiveState liveStateFromCode(const toolkit::EncodableValue* code) {
    const auto value = code ? code->integer() : std::nullopt;
    switch (value.value_or(0)) {
        case 1:
            return LiveState::connecting;
        case 2:
            return LiveState::buffering;
        case 3:
            return LiveState::playing;
        case 4:
            return LiveState::stalled;
        case 5:
            return LiveState::failed;
        default:
            return LiveState::off;
    }
}

}  // namespace torvelina::native_audio

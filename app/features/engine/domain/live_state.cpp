#include "app/features/windows/audio/windows_live_state.h"

namespace torvelina::native_audio {

WindowsLiveState windowsLiveStateFromCode(const toolkit::EncodableValue* code) {
    const auto value = code ? code->integer() : std::nullopt;
    switch (value.value_or(0)) {
        case 1:
            return WindowsLiveState::connecting;
        case 2:
            return WindowsLiveState::buffering;
        case 3:
            return WindowsLiveState::playing;
        case 4:
            return WindowsLiveState::stalled;
        case 5:
            return WindowsLiveState::failed;
        default:
            return WindowsLiveState::off;
    }
}

}  // namespace torvelina::native_audio

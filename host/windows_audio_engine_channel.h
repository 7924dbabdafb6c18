#pragma once
// The native engine on its channel, "torvelina.audio/windows_engine". Calls are decoded on the UI
// thread, run one at a time in arrival order on the engine control thread, and answered from there
// (the reply is posted back to the UI thread), so slow engine work never freezes the window.

#include "host/engine_control_thread.h"
#include "host/engine_operations.h"
#include "platform/toolkit/binary_messenger.h"
#include "platform/toolkit/method_channel.h"

#include <memory>

namespace host {

class WindowsAudioEngineChannel {
public:
    WindowsAudioEngineChannel(toolkit::BinaryMessenger& messenger, std::unique_ptr<EngineOperations> engine);
    // Removes the handler and the channel first, lets queued calls finish, then releases the engine.
    ~WindowsAudioEngineChannel();
    WindowsAudioEngineChannel(const WindowsAudioEngineChannel&) = delete;
    WindowsAudioEngineChannel& operator=(const WindowsAudioEngineChannel&) = delete;

private:
    std::unique_ptr<EngineOperations> engine_;
    std::unique_ptr<EngineControlThread> control_;
    std::unique_ptr<toolkit::MethodChannel> channel_;
};

}  // namespace host

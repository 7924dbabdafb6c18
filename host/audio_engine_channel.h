#pragma once
// The native engine on its channel, "torvelina.audio/windows_engine". Calls are decoded on the UI
// thread, run one at a time in arrival order on the engine control thread, and answered from there
// (the reply is posted back to the UI thread), so slow engine work never freezes the window.
//
// Glossary. Some engine names, and the channel's name, come from the desktop the program was first
// written for; the application side knows them by these names. On Linux they mean:
//   WASAPI (WasapiErrorText, "wasapi_shared")        ALSA: the shared mix through PortAudio
//   exclusive mode, bit-perfect                      a card's own `hw:` device held by us alone
//   endpoint                                         one playback device of a card
//   registry                                         UserConfigStore, files in the config folder
//   named mutex, ready event, WM_COPYDATA            SingleInstanceLock and the hand-over socket
// Names the host adds itself are Linux names (AlsaPcmBackend, AlsaFailure, UserConfigStore).

#include "host/engine_control_thread.h"
#include "host/engine_operations.h"
#include "platform/toolkit/binary_messenger.h"
#include "platform/toolkit/method_channel.h"

#include <memory>

namespace host {

class AudioEngineChannel {
public:
    AudioEngineChannel(toolkit::BinaryMessenger& messenger, std::unique_ptr<EngineOperations> engine);
    // Removes the handler and the channel first, lets queued calls finish, then releases the engine.
    ~AudioEngineChannel();
    AudioEngineChannel(const AudioEngineChannel&) = delete;
    AudioEngineChannel& operator=(const AudioEngineChannel&) = delete;

private:
    std::unique_ptr<EngineOperations> engine_;
    std::unique_ptr<EngineControlThread> control_;
    std::unique_ptr<toolkit::MethodChannel> channel_;
};

}  // namespace host

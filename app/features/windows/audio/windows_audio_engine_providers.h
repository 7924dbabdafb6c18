#pragma once
// The engine bridge and the capability probe as providers. The bridge needs the engine
// channel's messenger, which only start-up holds: start-up overrides the bridge provider.

#include "app/features/windows/audio/windows_audio_engine_bridge.h"

#include "platform/state/future_provider.h"
#include "platform/state/provider.h"

#include <memory>
#include <stdexcept>

namespace torvelina::native_audio {

inline const Provider<std::shared_ptr<const WindowsAudioEngineBridge>> windowsAudioEngineBridgeProvider{
    "windowsAudioEngineBridge", [](Ref&) -> std::shared_ptr<const WindowsAudioEngineBridge> {
        throw std::logic_error(
            "windowsAudioEngineBridgeProvider is overridden at start-up with the engine channel");
    }};

// Probed once, when first watched, and kept for the life of the application.
inline const FutureProvider<WindowsAudioEngineCapabilities> windowsAudioEngineCapabilitiesProvider{
    "windowsAudioEngineCapabilities", [](Ref& ref) -> QCoro::Task<WindowsAudioEngineCapabilities> {
        return [](std::shared_ptr<const WindowsAudioEngineBridge> bridge)
                   -> QCoro::Task<WindowsAudioEngineCapabilities> {
            co_return co_await bridge->probeCapabilities();
        }(ref.read(windowsAudioEngineBridgeProvider));
    }};

}  // namespace torvelina::native_audio

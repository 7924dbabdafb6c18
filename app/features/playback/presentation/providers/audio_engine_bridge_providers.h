#pragma once
// The engine bridge and the capability probe as providers. The bridge needs the engine
// channel's messenger, which only start-up holds: start-up overrides the bridge provider.

#include "app/features/playback/data/datasources/audio_engine_bridge.h"

#include "platform/state/future_provider.h"
#include "platform/state/provider.h"

#include <memory>
#include <stdexcept>

namespace torvelina::native_audio {

inline const Provider<std::shared_ptr<const AudioEngineBridge>> audioEngineBridgeProvider{
    "windowsAudioEngineBridge", [](Ref&) -> std::shared_ptr<const AudioEngineBridge> {
        throw std::logic_error(
            "windowsAudioEngineBridgeProvider is overridden at start-up with the engine channel");
    }};

// Probed once, when first watched, and kept for the life of the application; a reply the
// application cannot read is a failed probe.
inline const FutureProvider<Result<AudioEngineCapabilities>> audioEngineCapabilitiesProvider{
    "windowsAudioEngineCapabilities", [](Ref& ref) -> QCoro::Task<Result<AudioEngineCapabilities>> {
        return [](std::shared_ptr<const AudioEngineBridge> bridge)
                   -> QCoro::Task<Result<AudioEngineCapabilities>> {
            co_return co_await bridge->probeCapabilities();
        }(ref.read(audioEngineBridgeProvider));
    }};

}  // namespace torvelina::native_audio

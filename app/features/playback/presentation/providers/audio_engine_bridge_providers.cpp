// The providers that audio_engine_bridge_providers.h declares.
#include "app/features/playback/presentation/providers/audio_engine_bridge_providers.h"

namespace torvelina::native_audio {

// Has no usable default: reading it before the override is in place throws, so a forgotten
// override shows at the first read instead of as a null bridge later.
const Provider<std::shared_ptr<const AudioEngineBridge>> audioEngineBridgeProvider{
    "windowsAudioEngineBridge", [](Ref&) -> std::shared_ptr<const AudioEngineBridge> {
        throw std::logic_error(
            "windowsAudioEngineBridgeProvider is overridden at start-up with the engine channel");
    }};

const FutureProvider<Result<AudioEngineCapabilities>> audioEngineCapabilitiesProvider{
    "windowsAudioEngineCapabilities", [](Ref& ref) -> QCoro::Task<Result<AudioEngineCapabilities>> {
        // The bridge is a parameter, not a capture: a coroutine copies its parameters into its
        // frame, while captures die with the temporary lambda. The bridge thus stays alive until
        // the probe has answered.
        return [](std::shared_ptr<const AudioEngineBridge> bridge)
                   -> QCoro::Task<Result<AudioEngineCapabilities>> {
            co_return co_await bridge->probeCapabilities();
        }(ref.read(audioEngineBridgeProvider));
    }};

}  // namespace torvelina::native_audio

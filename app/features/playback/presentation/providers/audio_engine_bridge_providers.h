#pragma once
// The engine bridge and the capability probe as providers. The bridge needs the engine
// channel's messenger, which only start-up holds: start-up overrides the bridge provider.

#include "app/features/playback/data/datasources/audio_engine_bridge.h"

#include "platform/state/future_provider.h"
#include "platform/state/provider.h"

#include <memory>
#include <stdexcept>

namespace torvelina::native_audio {

extern const Provider<std::shared_ptr<const AudioEngineBridge>> audioEngineBridgeProvider;

// Probed once, when first watched, and kept for the life of the application; a reply the
// application cannot read is a failed probe.
extern const FutureProvider<Result<AudioEngineCapabilities>> audioEngineCapabilitiesProvider;

}  // namespace torvelina::native_audio

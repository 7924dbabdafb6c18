#pragma once
// `audioRouteProvider`: the system's audio output route, as the route service's watch delivers it
// (on the desktop a single `unknown`). Loading until the first value arrives.

#include "app/core/services/audio_route_service.h"

#include "platform/state/stream.h"
#include "platform/state/stream_provider.h"

namespace torvelina::player {

// The route service's watch as a stream: each listener drains a watch of its own, and hears
// nothing more once it lets go.
Stream<AudioRoute> audioRouteStream();

extern const StreamProvider<AudioRoute> audioRouteProvider;

}  // namespace torvelina::player

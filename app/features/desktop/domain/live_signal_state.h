#pragma once
// The state of a live stream as the transport bar shows it and the seek bar draws it.

namespace torvelina {

enum class LiveSignalState { idle, connecting, playing, reconnecting, error };

}  // namespace torvelina

#pragma once
// The window-mode bridge on its channel, "torvelina.audio/window_mode".

#include "host/window_mode_bridge.h"
#include "platform/toolkit/method_call.h"
#include "platform/toolkit/method_result.h"

#include <memory>

namespace host {

inline constexpr const char* kWindowModeChannelName = "torvelina.audio/window_mode";

// Answers the call through the bridge: null on success, (code, message) on error, not implemented
// for unknown names. beginFullscreenTransition's argument is the boolean itself.
void handleWindowModeCall(WindowModeBridge& bridge, const toolkit::MethodCall& call,
                          std::unique_ptr<toolkit::MethodResult> result);

}  // namespace host

#pragma once
// Parses the `dsp` entry of a call's arguments into a NativeDspConfig. Checks presence and wire
// types only, in a fixed order: the first problem ends the parse and its text is the error.

#include "host/engine/engine_value.h"
#include "host/engine/native_dsp_config.h"
#include "platform/base/result.h"

namespace torvelina::engine {

// `arguments` is the call's argument map, which holds the configuration under the key `dsp`.
Result<NativeDspConfig> parseNativeDspConfig(const EngineMap& arguments);

}  // namespace torvelina::engine

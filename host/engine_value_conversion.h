#pragma once
// The channel boundary of the engine: codec values in, engine values out, and back. Each side owns
// its copy; typed lists become plain lists of numbers for the engine.

#include "host/engine/engine_value.h"
#include "platform/toolkit/encodable_value.h"

namespace host {

torvelina::engine::EngineValue toEngineValue(const toolkit::EncodableValue& value);
toolkit::EncodableValue toEncodableValue(const torvelina::engine::EngineValue& value);

}  // namespace host

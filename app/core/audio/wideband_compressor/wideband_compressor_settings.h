#pragma once
// The wideband compressor as the equalizer hands it to the native engine: the values, their
// defaults and their ranges are shared with the engine (platform/base).

#include "platform/base/wideband_compressor_settings.h"

namespace torvelina::audio {

using ::torvelina::WidebandCompressorSettings;

}  // namespace torvelina::audio

#pragma once
// Errors of the native path as the application reports them: a malformed engine reply (format
// error) and a request the engine cannot answer in its present state (state error). They are
// failures of the engine front, so they carry its kinds. Argument errors are
// std::invalid_argument.

#include "app/features/playback/domain/entities/engine_failure.h"

#include <string>

namespace torvelina::native_audio {

inline Error nativeFormatError(std::string message) {
    return playback::engineError(playback::EngineFailure::nativeFormat, std::move(message));
}

inline Error nativeStateError(std::string message) {
    return playback::engineError(playback::EngineFailure::nativeState, std::move(message));
}

}  // namespace torvelina::native_audio

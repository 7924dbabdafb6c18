#pragma once
// The engine channel's method table: reads every argument before the engine is touched, runs the
// engine operations in their fixed order, and turns the outcome into a reply.

#include "host/engine_operations.h"

#include <string>
#include <string_view>

namespace host {

inline constexpr const char* kEngineChannelName = "torvelina.audio/windows_engine";
inline constexpr const char* kInvalidArgumentsCode = "invalid_arguments";
inline constexpr const char* kNativeAudioErrorCode = "native_audio_error";
inline constexpr const char* kInvalidUtf8PathText = "Invalid UTF-8 local audio path.";

struct EngineCallReply {
    enum class Kind { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    torvelina::engine::EngineValue value;
    std::string code;
    std::string message;

    static EngineCallReply success(torvelina::engine::EngineValue v) {
        return {Kind::Success, std::move(v), {}, {}};
    }
    static EngineCallReply error(std::string c, std::string m) {
        return {Kind::Error, {}, std::move(c), std::move(m)};
    }
    static EngineCallReply notImplemented() { return {}; }
};

EngineCallReply dispatchEngineCall(EngineOperations& engine, std::string_view method,
                                   const torvelina::engine::EngineValue& arguments);

}  // namespace host

#pragma once
// Method calls and their replies in the standard encoding:
//   call:    the method name (text value), then the arguments value
//   success: the byte 0, then the result value
//   error:   the byte 1, then code (text), message (text or null), details
// An empty reply is not an envelope: the channels read it as "not implemented".

#include "platform/base/result.h"
#include "platform/toolkit/method_call.h"
#include "platform/toolkit/method_call_outcome.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace toolkit {

class StandardMethodCodec {
public:
    static std::vector<std::uint8_t> encodeMethodCall(const MethodCall& call);
    static torvelina::Result<MethodCall> decodeMethodCall(std::span<const std::uint8_t> bytes);

    static std::vector<std::uint8_t> encodeSuccessEnvelope(const EncodableValue& result);
    static std::vector<std::uint8_t> encodeErrorEnvelope(std::string_view code,
                                                         const std::optional<std::string>& message,
                                                         const EncodableValue& details);
    // A success value or a MethodError; never "not implemented".
    static torvelina::Result<MethodCallOutcome> decodeEnvelope(std::span<const std::uint8_t> bytes);
};

}  // namespace toolkit

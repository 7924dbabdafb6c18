/*
 * Frames method calls and their replies as runs of standard values in one buffer. A call is two
 * values back to back; a reply starts with a kind byte that tells a result from an error. Encoding
 * appends each part to the same buffer and decoding uses one reader over the whole of it, because
 * padding depends on the distance from the first byte. Decoding accepts a message only if its
 * values end exactly where the bytes do.
 */
#include "platform/toolkit/standard_method_codec.h"

#include "platform/toolkit/standard_message_codec.h"

namespace toolkit {

namespace {

constexpr std::uint8_t kSuccessEnvelope = 0;
constexpr std::uint8_t kErrorEnvelope = 1;

torvelina::Error invalid(const char* what) { return torvelina::Error{std::string("Codec: invalid ") + what}; }

}  // namespace

std::vector<std::uint8_t> StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
    std::vector<std::uint8_t> buffer;
    // The name's length shifts the padding of the arguments: "ab" takes 4 bytes, so a double after
    // it has its type byte at 4, three zeros and its value at 8. Encoding the two apart and
    // joining them would misplace it.
    StandardMessageCodec::writeValue(buffer, EncodableValue(call.method));
    StandardMessageCodec::writeValue(buffer, call.arguments);
    return buffer;
}

torvelina::Result<MethodCall> StandardMethodCodec::decodeMethodCall(std::span<const std::uint8_t> bytes) {
    StandardMessageReader reader(bytes);
    auto method = reader.readValue();
    if (!method) return method.error();
    if (!method.value().is<std::string>()) return invalid("method call: the method name is not text");
    auto arguments = reader.readValue();
    if (!arguments) return arguments.error();
    if (!reader.atEnd()) return invalid("method call: bytes left after the arguments");
    return MethodCall{std::move(method).value().get<std::string>(), std::move(arguments).value()};
}

std::vector<std::uint8_t> StandardMethodCodec::encodeSuccessEnvelope(const EncodableValue& result) {
    // The braces make a buffer holding the one byte 0; with parentheses it would be an empty
    // buffer.
    std::vector<std::uint8_t> buffer{kSuccessEnvelope};
    StandardMessageCodec::writeValue(buffer, result);
    return buffer;
}

std::vector<std::uint8_t> StandardMethodCodec::encodeErrorEnvelope(std::string_view code,
                                                                   const std::optional<std::string>& message,
                                                                   const EncodableValue& details) {
    std::vector<std::uint8_t> buffer{kErrorEnvelope};
    StandardMessageCodec::writeValue(buffer, EncodableValue(code));
    // An absent message travels as null, which keeps it distinct from an empty text.
    StandardMessageCodec::writeValue(buffer, message ? EncodableValue(*message) : EncodableValue());
    StandardMessageCodec::writeValue(buffer, details);
    return buffer;
}

torvelina::Result<MethodCallOutcome> StandardMethodCodec::decodeEnvelope(
    std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return invalid("envelope: no bytes");
    // Starts at 1 in the full buffer instead of at 0 in a shortened view, so that the kind byte
    // counts for alignment. A double result has its value at 8; a shortened view would look for it
    // one byte too late.
    StandardMessageReader reader(bytes, 1);
    if (bytes[0] == kSuccessEnvelope) {
        auto result = reader.readValue();
        if (!result) return result.error();
        if (!reader.atEnd()) return invalid("envelope: bytes left after the result");
        return MethodCallOutcome(std::move(result).value());
    }
    if (bytes[0] != kErrorEnvelope) return invalid("envelope: unknown kind");
    // All three values are read before their types are checked, so a truncated envelope is
    // reported as such even if its code is not text.
    auto code = reader.readValue();
    if (!code) return code.error();
    auto message = reader.readValue();
    if (!message) return message.error();
    auto details = reader.readValue();
    if (!details) return details.error();
    if (!code.value().is<std::string>()) return invalid("error envelope: the code is not text");
    if (!message.value().is<std::string>() && !message.value().isNull())
        return invalid("error envelope: the message is neither text nor null");
    if (!reader.atEnd()) return invalid("envelope: bytes left after the error details");
    std::optional<std::string> text;
    // Only text or null gets this far, and null leaves the message absent.
    if (const std::string* m = message.value().text()) text = *m;
    return MethodCallOutcome(
        MethodError{code.value().get<std::string>(), std::move(text), std::move(details).value()});
}

}  // namespace toolkit

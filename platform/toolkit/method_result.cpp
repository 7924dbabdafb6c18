/*
 * Encodes a handler's answer and passes it to the reply callback, where an empty byte array stands
 * for "not implemented".
 */
#include "platform/toolkit/method_result.h"

#include "platform/toolkit/standard_method_codec.h"

namespace toolkit {

namespace {

QByteArray toByteArray(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// Runs after success or error too, so an answered result calls the reply again; that the first
// answer counts rests on BinaryReply.
MethodResult::~MethodResult() { notImplemented(); }

void MethodResult::success(const EncodableValue& value) {
    reply_(toByteArray(StandardMethodCodec::encodeSuccessEnvelope(value)));
}

void MethodResult::error(std::string_view code, std::optional<std::string> message,
                         const EncodableValue& details) {
    reply_(toByteArray(StandardMethodCodec::encodeErrorEnvelope(code, message, details)));
}

void MethodResult::notImplemented() { reply_(QByteArray()); }

}  // namespace toolkit

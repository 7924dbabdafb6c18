// The standard method codec on call and reply bytes: a call (method name, arguments) and a reply
// envelope (success value, or error code, message and details) decode or give an error; what
// decodes re-encodes to bytes that decode to the same call or reply.

#include "fuzz/support/fuzz_target.h"
#include "platform/toolkit/standard_method_codec.h"

using toolkit::StandardMethodCodec;

namespace {

std::vector<std::uint8_t> encodeOutcome(const toolkit::MethodCallOutcome& outcome) {
    if (outcome.isSuccess()) return StandardMethodCodec::encodeSuccessEnvelope(outcome.value());
    const toolkit::MethodError& error = outcome.error();
    return StandardMethodCodec::encodeErrorEnvelope(error.code, error.message, error.details);
}

}  // namespace

TORVELINA_FUZZ_TARGET(codec_method) {
    if (const auto call = StandardMethodCodec::decodeMethodCall(bytes)) {
        const auto canonical = StandardMethodCodec::encodeMethodCall(call.value());
        TORVELINA_FUZZ_EXPECT(canonical.size() <= bytes.size());
        const auto again = StandardMethodCodec::decodeMethodCall(canonical);
        TORVELINA_FUZZ_EXPECT(again.ok());
        TORVELINA_FUZZ_EXPECT(again.value().method == call.value().method);
        TORVELINA_FUZZ_EXPECT(StandardMethodCodec::encodeMethodCall(again.value()) == canonical);
    }
    if (const auto outcome = StandardMethodCodec::decodeEnvelope(bytes)) {
        TORVELINA_FUZZ_EXPECT(!outcome.value().isNotImplemented());
        const auto canonical = encodeOutcome(outcome.value());
        TORVELINA_FUZZ_EXPECT(canonical.size() <= bytes.size());
        const auto again = StandardMethodCodec::decodeEnvelope(canonical);
        TORVELINA_FUZZ_EXPECT(again.ok());
        TORVELINA_FUZZ_EXPECT(again.value().isSuccess() == outcome.value().isSuccess());
        TORVELINA_FUZZ_EXPECT(encodeOutcome(again.value()) == canonical);
    }
}

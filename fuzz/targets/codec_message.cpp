// The standard codec on whole channel messages: any bytes give a value or an error, never a
// crash. A decoded value re-encodes to the codec's own (canonical) form, which is never longer than
// what was read and decodes back to the same bytes.

#include "fuzz/support/fuzz_target.h"
#include "platform/toolkit/standard_message_codec.h"

using toolkit::StandardMessageCodec;

TORVELINA_FUZZ_TARGET(codec_message) {
    const auto decoded = StandardMessageCodec::decode(bytes);
    if (!decoded) {
        TORVELINA_FUZZ_EXPECT(!decoded.errorMessage().empty());
        return;
    }
    (void)toolkit::toDebugString(decoded.value());  // logged by the channels
    const std::vector<std::uint8_t> canonical = StandardMessageCodec::encode(decoded.value());
    TORVELINA_FUZZ_EXPECT(canonical.size() <= bytes.size());
    const auto again = StandardMessageCodec::decode(canonical);
    TORVELINA_FUZZ_EXPECT(again.ok());
    TORVELINA_FUZZ_EXPECT(StandardMessageCodec::encode(again.value()) == canonical);
}

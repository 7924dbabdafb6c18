// Method calls and reply envelopes in the standard encoding.

#include "platform/toolkit/standard_method_codec.h"

#include <gtest/gtest.h>

#include "tests/support/fuzz_seed.h"

using namespace toolkit;

namespace {

using Bytes = std::vector<std::uint8_t>;
std::span<const std::uint8_t> bytesView(const Bytes& bytes) {
    testing_support::keepFuzzSeed("codec_method", bytes);
    return bytes;
}

}  // namespace

TEST(StandardMethodCodec, EncodesCallsAndEnvelopesExactly) {
    EXPECT_EQ(StandardMethodCodec::encodeMethodCall({"play", nullptr}), (Bytes{7, 4, 'p', 'l', 'a', 'y', 0}));
    EXPECT_EQ(StandardMethodCodec::encodeMethodCall({"seek", EncodableMap{{"positionMs", 5}}}),
              (Bytes{7,   4,   's', 'e', 'e', 'k', 13,  1, 7, 10, 'p', 'o', 's',
                     'i', 't', 'i', 'o', 'n', 'M', 's', 3, 5, 0,  0,   0}));
    // The double is aligned from the envelope's first byte: 1 + 1 type byte, then 6 bytes of padding.
    EXPECT_EQ(StandardMethodCodec::encodeSuccessEnvelope(1.0),
              (Bytes{0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(StandardMethodCodec::encodeErrorEnvelope("bad", std::nullopt, nullptr),
              (Bytes{1, 7, 3, 'b', 'a', 'd', 0, 0}));
    EXPECT_EQ(StandardMethodCodec::encodeErrorEnvelope("e", "m", 2),
              (Bytes{1, 7, 1, 'e', 7, 1, 'm', 3, 2, 0, 0, 0}));
}

TEST(StandardMethodCodec, DecodesWhatItEncodes) {
    const MethodCall call{"loadDynamicLocal", EncodableMap{{"path", "/музыка/a.flac"}, {"volume", 0.5}}};
    EXPECT_EQ(
        StandardMethodCodec::decodeMethodCall(bytesView(StandardMethodCodec::encodeMethodCall(call))).value(),
        call);

    const auto success =
        StandardMethodCodec::decodeEnvelope(bytesView(StandardMethodCodec::encodeSuccessEnvelope(1.0)));
    EXPECT_EQ(success.value(), MethodCallOutcome(1.0));

    const auto error = StandardMethodCodec::decodeEnvelope(bytesView(
        StandardMethodCodec::encodeErrorEnvelope("native_audio_error", "Громкость", EncodableList{1})));
    ASSERT_TRUE(error.value().isError());
    EXPECT_EQ(error.value().error(), (MethodError{"native_audio_error", "Громкость", EncodableList{1}}));

    const auto noMessage = StandardMethodCodec::decodeEnvelope(bytesView(Bytes{1, 7, 1, 'x', 0, 0}));
    EXPECT_EQ(noMessage.value().error(), (MethodError{"x", std::nullopt, nullptr}));
}

TEST(StandardMethodCodec, RejectsMalformedCallsAndEnvelopes) {
    const Bytes calls[] = {
        {},                     // nothing
        {3, 1, 0, 0, 0, 0},     // the name is not text
        {7, 4, 'p', 'l', 'a'},  // truncated name
        {7, 1, 'p'},            // no arguments
        {7, 1, 'p', 0, 0},      // bytes after the arguments
    };
    for (const Bytes& bytes : calls)
        EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(bytesView(bytes)).ok());

    const Bytes envelopes[] = {
        {},                        // nothing
        {2, 0},                    // unknown kind
        {0},                       // success without a value
        {0, 0, 0},                 // bytes after the result
        {1, 3, 1, 0, 0, 0, 0, 0},  // code is not text
        {1, 7, 1, 'x', 1, 0},      // message is neither text nor null
        {1, 7, 1, 'x', 0},         // no details
    };
    for (const Bytes& bytes : envelopes)
        EXPECT_FALSE(StandardMethodCodec::decodeEnvelope(bytesView(bytes)).ok());
}

// The format read from a remote file's head, as the player reads it before showing a format: the
// first byte picks the name's extension, the rest is the head. Any bytes give channels within 1..8,
// a positive rate (AIFF's within 1 MHz, FLAC's within 20 bits), and the same bit depth the bit-depth
// parser reads from the head under that name (but for an AIFF head too short for its format).

#include "app/core/audio/bit_depth_from_header.h"
#include "app/core/audio/format_from_head_bytes.h"
#include "fuzz/support/fuzz_inputs.h"

using namespace torvelina;

namespace {

const char* const kNames[] = {"a.flac", "a.wav", "a.w64", "a.aiff", "a.aif", "a.aifc", "a.dsf"};

}  // namespace

TORVELINA_FUZZ_TARGET(head_format) {
    if (bytes.empty()) return;
    const QString name = QString::fromLatin1(kNames[bytes[0] % std::size(kNames)]);
    const QByteArray head = fuzz::asByteArray(bytes.subspan(1));
    const audio::HeadFormat format = audio::formatFromHeadBytes(name, head);
    if (format.channels) TORVELINA_FUZZ_EXPECT(*format.channels >= 1 && *format.channels <= 8);
    if (format.sampleRateHz) TORVELINA_FUZZ_EXPECT(*format.sampleRateHz > 0);
    if (format.sampleRateHz && name.endsWith(QLatin1String(".flac")))
        TORVELINA_FUZZ_EXPECT(*format.sampleRateHz < (1 << 20));
    if (format.sampleRateHz && name.contains(QLatin1String(".aif")))
        TORVELINA_FUZZ_EXPECT(*format.sampleRateHz <= 1000000);
    if (name.endsWith(QLatin1String(".dsf"))) {
        TORVELINA_FUZZ_EXPECT(format == audio::kEmptyHeadFormat);
        return;
    }
    const std::optional<int> bits = audio::bitDepthFromHeadBytes(name, head);
    // AIFF's depth scan stops 10 bytes short of the format's: a head too short for the whole COMM
    // chunk has a depth but no format.
    const bool shortAiff = name.contains(QLatin1String(".aif")) && format == audio::kEmptyHeadFormat;
    if (!shortAiff)
        TORVELINA_FUZZ_EXPECT(format.bitDepth == (bits ? std::optional<std::int64_t>(*bits) : std::nullopt));
    TORVELINA_FUZZ_EXPECT(audio::formatFromHeadBytes(name, head) == format);
}

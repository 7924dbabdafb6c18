// The bit depth read from a local file's first 4 KiB: the first byte picks the path's extension,
// the rest is the head. Any bytes give FLAC 4..32 bits, RIFF, Wave64 and AIFF 1..64, DSF always 1.

#include "app/core/audio/bit_depth_from_header.h"
#include "fuzz/support/fuzz_inputs.h"

using namespace torvelina;

namespace {

const char* const kPaths[] = {"/m/a.flac", "/m/a.wav", "/m/a.w64", "/m/a.aiff", "/m/a.aif", "/m/a.aifc", "/m/a.dsf"};

}  // namespace

TORVELINA_FUZZ_TARGET(head_bit_depth) {
    if (bytes.empty()) return;
    const std::size_t pick = bytes[0] % std::size(kPaths);
    const QByteArray head = fuzz::asByteArray(bytes.subspan(1));
    const std::optional<int> bits = audio::bitDepthFromHeadBytes(QString::fromLatin1(kPaths[pick]), head);
    if (pick == 6) {
        TORVELINA_FUZZ_EXPECT(bits == 1);
        return;
    }
    if (!bits) return;
    if (pick == 0)
        TORVELINA_FUZZ_EXPECT(*bits >= 4 && *bits <= 32);
    else
        TORVELINA_FUZZ_EXPECT(*bits >= 1 && *bits <= 64);
}

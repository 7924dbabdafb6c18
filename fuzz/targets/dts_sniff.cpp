// The first bytes of a WAV file, looked at for a DTS stream inside: any bytes give an answer
// without reading past them, and the answer does not depend on what lies beyond the sniffed part.

#include "fuzz/support/fuzz_inputs.h"
#include "host/engine/decode/dts_sniff.h"

#include <vector>

TORVELINA_FUZZ_TARGET(dts_sniff) {
    using torvelina::engine::kDtsSniffBytes;
    using torvelina::engine::looksLikeDtsInWav;
    // An exact-size copy, so that any read past the end meets the address sanitizer.
    const std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    const bool answer = looksLikeDtsInWav(copy.data(), copy.size());
    if (copy.size() > kDtsSniffBytes) {
        const std::vector<uint8_t> head(copy.begin(), copy.begin() + std::ptrdiff_t(kDtsSniffBytes));
        TORVELINA_FUZZ_EXPECT(looksLikeDtsInWav(head.data(), head.size()) == answer);
    }
}

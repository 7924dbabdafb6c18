// A DSF file's first 80 bytes, as the player reads them for the format line: any bytes give
// nothing, or a rate within 1..50 MHz and channels within 1..8 when present; bytes after the
// first 64 never change the answer.

#include "app/core/audio/dsf_header.h"
#include "fuzz/support/fuzz_inputs.h"

using namespace torvelina;

TORVELINA_FUZZ_TARGET(dsf_header) {
    const QByteArray head = fuzz::asByteArray(bytes);
    const std::optional<audio::DsfHeader> header = audio::dsfHeaderFromBytes(head);
    if (header) {
        TORVELINA_FUZZ_EXPECT(header->sampleRateHz >= 1000000 && header->sampleRateHz <= 50000000);
        if (header->channels) TORVELINA_FUZZ_EXPECT(*header->channels >= 1 && *header->channels <= 8);
    }
    if (head.size() >= 64) TORVELINA_FUZZ_EXPECT(audio::dsfHeaderFromBytes(head.left(64)) == header);
}

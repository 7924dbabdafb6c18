// A box file whose frames all pass their checksum: the keys, tagged values and the program's
// records inside them are decoded, so damage there must fail the open cleanly or read back as
// values that write back to the same bytes (support/record_box_check.h).

#include "fuzz/support/fuzz_inputs.h"
#include "fuzz/support/record_box_check.h"

using namespace torvelina::fuzz;

TORVELINA_FUZZ_TARGET(record_box_frames) { checkBoxFile(withFrameChecksumsFixed(asByteArray(bytes))); }

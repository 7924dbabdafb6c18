// A box file of the record store as found on disk, torn or garbled anywhere: the open either
// repairs the tail or fails and leaves the file as it was (support/record_box_check.h).

#include "fuzz/support/fuzz_inputs.h"
#include "fuzz/support/record_box_check.h"

TORVELINA_FUZZ_TARGET(record_box) { torvelina::fuzz::checkBoxFile(torvelina::fuzz::asByteArray(bytes)); }

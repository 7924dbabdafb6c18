/*
 * Counts the cores in the calling thread's affinity mask, falling back to the hardware count when
 * the mask cannot be read.
 */
#include "app/core/utils/usable_cores.h"

#include <algorithm>
#include <thread>

#include <sched.h>

namespace torvelina {

unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace torvelina

/*
 * Sends one optional madvise request and ignores its outcome.
 */
#include "app/core/utils/huge_pages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace torvelina {

void adviseHugePages(void* data, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down to whole pages: with 4096-byte pages, 5000 to 20000
    // becomes 8192 to 16384.
    const std::uintptr_t from = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t to = (begin + bytes) & ~(page - 1);
    if (data && to > from) (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace torvelina

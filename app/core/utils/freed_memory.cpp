/*
 * Asks glibc to trim its heap; without glibc, does nothing.
 */
#include "app/core/utils/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace torvelina {

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace torvelina

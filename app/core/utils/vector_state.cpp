/*
 * Runs vzeroupper on x86-64 processors with AVX and does nothing elsewhere.
 */
#include "app/core/utils/vector_state.h"

namespace torvelina {

void clearUpperVectorState() noexcept {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // Asked once per process; without AVX the instruction would fault.
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) asm volatile("vzeroupper" ::: "memory");
#endif
}

}  // namespace torvelina

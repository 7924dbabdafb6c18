#pragma once
// Heavy floating-point work on the UI thread (plan compiles, curve fits) calls the C library's
// maths functions thousands of times. Some libraries the process uses (Qt's string hashing
// among them) leave the upper halves of the AVX registers in use; from then on every switch
// between our SSE code and the library's AVX-encoded maths pays a state-transition penalty
// (measured: log10 twelve times slower). Clearing the state at the start of such work removes
// it. Safe at any call boundary: no vector register survives a call in the x86-64 ABI.

namespace torvelina {

void clearUpperVectorState() noexcept;

}  // namespace torvelina

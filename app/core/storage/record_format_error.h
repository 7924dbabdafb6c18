#pragma once
// The texts of a frame or a record that cannot be decoded or encoded; the box reports them as a
// failed open or a failed write.

#include "platform/base/result.h"

namespace torvelina::store {

inline constexpr const char* kNotEnoughBytes = "Not enough bytes available.";
inline constexpr const char* kUnsupportedKeyType = "Unsupported key type. Frame might be corrupted.";
inline constexpr const char* kInvalidUtf8 = "Invalid UTF-8 text.";

// Cold and out of line, so that the readers' fast paths stay small enough to inline.
[[gnu::cold, gnu::noinline]] inline Error notEnoughBytes() { return Error{kNotEnoughBytes}; }

}  // namespace torvelina::store

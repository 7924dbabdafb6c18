#pragma once
// Raised while a frame or a record is decoded or encoded; the box turns it into a failed open or
// a failed write with the same text.

#include <stdexcept>
#include <string>

namespace torvelina::store {

class RecordFormatError : public std::runtime_error {
public:
    explicit RecordFormatError(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr const char* kNotEnoughBytes = "Not enough bytes available.";
inline constexpr const char* kUnsupportedKeyType = "Unsupported key type. Frame might be corrupted.";
inline constexpr const char* kInvalidUtf8 = "Invalid UTF-8 text.";

}  // namespace torvelina::store

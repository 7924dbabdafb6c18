#pragma once
// FNV-1a with 64 bits over a text's UTF-16 code units (not its UTF-8 bytes), so that the same
// text hashes alike wherever it is held.

#include <QString>

#include <cstdint>

namespace torvelina {

std::uint64_t fnv1a64(const QString& text);
// The hash as 16 lower-case hexadecimal digits.
QString fnv1a64Hex(const QString& text);

}  // namespace torvelina

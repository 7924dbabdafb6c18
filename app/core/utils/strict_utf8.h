#pragma once
// UTF-8 decoding that refuses malformed input instead of inserting replacement characters:
// box files must fail loudly on damaged text, station titles fall back to another code page.

#include <QString>

#include <cstddef>
#include <optional>

namespace torvelina {

std::optional<QString> decodeStrictUtf8(const char* data, std::size_t size);

}  // namespace torvelina

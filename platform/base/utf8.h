#pragma once
// Strict UTF-8 validation for texts that cross a boundary (paths, addresses, arguments).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace torvelina {

// True when `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF, no truncated sequence.
inline bool isValidUtf8(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The text as UTF-8 with each byte that is not part of a well-formed sequence written as \xHH:
// a name that is not UTF-8 shown to a person without losing which bytes it holds.
inline std::string escapeNonUtf8Bytes(std::string_view text) {
    std::string escaped;
    std::size_t i = 0;
    while (i < text.size()) {
        // The longest well-formed sequence starting here (1 to 4 bytes), else one escaped byte.
        std::size_t taken = 0;
        for (std::size_t length = 1; length <= 4 && i + length <= text.size(); ++length) {
            if (isValidUtf8(text.substr(i, length))) {
                taken = length;
                break;
            }
        }
        if (taken > 0) {
            escaped.append(text.substr(i, taken));
            i += taken;
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
        escaped += hex;
        ++i;
    }
    return escaped;
}

}  // namespace torvelina

#pragma once
// Text conversions at the channel boundary.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace host {

// UTF-16 to UTF-8, strictly: a text with an unpaired surrogate gives "".
std::string utf8Strict(const QString& text);
// UTF-16 to UTF-8, leniently: unpaired surrogates become U+FFFD.
std::string utf8Lenient(const QString& text);
// UTF-8 to UTF-16, strictly: bytes that are not UTF-8 give no text.
std::optional<QString> fromUtf8Strict(std::string_view bytes);

}  // namespace host

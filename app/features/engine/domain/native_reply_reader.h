#pragma once
// Typed reads of one key of an engine reply. The required reads fail with the caller's prefix
// followed by the key; the lenient reads return none.

#include "platform/base/result.h"
#include "platform/toolkit/encodable_value.h"

#include <QString>

#include <optional>
#include <string>

namespace torvelina::native_audio {

class NativeReplyReader {
public:
    // `prefix` is a constant of the caller's: it is only referred to, as the reply is read 30 times
    // a second.
    NativeReplyReader(const toolkit::EncodableMap& map, const std::string& prefix)
        : map_(map), prefix_(prefix) {}
    NativeReplyReader(const toolkit::EncodableMap&, std::string&&) = delete;

    const toolkit::EncodableValue* find(const char* key) const { return map_.find(key); }

    Result<qint64> integer(const char* key) const;  // an integer on the wire; a double is refused
    Result<bool> boolean(const char* key) const;
    Result<double> finiteNumber(const char* key) const;  // an integer or a finite double
    Error fail(const char* key) const;

    // Lenient forms.
    std::optional<qint64> optionalInteger(const char* key) const;
    std::optional<double> optionalFiniteNumber(const char* key) const;
    bool isTrue(const char* key) const;
    std::optional<QString> trimmedText(const char* key) const;  // none when absent, not text or blank

private:
    const toolkit::EncodableMap& map_;
    const std::string& prefix_;
};

// Numeric value of an integer or double, when it is one.
std::optional<double> numberOf(const toolkit::EncodableValue& value);

}  // namespace torvelina::native_audio

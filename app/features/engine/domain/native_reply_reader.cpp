/*
 * Reads single keys of an engine reply, in strict and lenient forms. The strict number reads call
 * the lenient ones and turn an empty result into an Error made of the prefix and the key, so both
 * forms accept the same values. The reader holds only references to the map and the prefix, so
 * both must outlive it.
 */
#include "app/features/engine/domain/native_reply_reader.h"

#include <cmath>

namespace torvelina::native_audio {

std::optional<double> numberOf(const toolkit::EncodableValue& value) {
    // Integers are tried first and widened, so a double field may arrive as 1 or as 1.0.
    if (const auto whole = value.integer()) return static_cast<double>(*whole);
    if (const double* real = value.getIf<double>()) return *real;
    return std::nullopt;
}

Error NativeReplyReader::fail(const char* key) const { return Error{prefix_ + key}; }

Result<qint64> NativeReplyReader::integer(const char* key) const {
    const auto value = optionalInteger(key);
    if (!value) return fail(key);
    return *value;
}

Result<bool> NativeReplyReader::boolean(const char* key) const {
    const toolkit::EncodableValue* value = find(key);
    if (!value || !value->is<bool>()) return fail(key);
    return value->get<bool>();
}

Result<double> NativeReplyReader::finiteNumber(const char* key) const {
    const auto value = optionalFiniteNumber(key);
    if (!value) return fail(key);
    return *value;
}

std::optional<qint64> NativeReplyReader::optionalInteger(const char* key) const {
    const toolkit::EncodableValue* value = find(key);
    if (!value) return std::nullopt;
    return value->integer();
}

std::optional<double> NativeReplyReader::optionalFiniteNumber(const char* key) const {
    const toolkit::EncodableValue* value = find(key);
    if (!value) return std::nullopt;
    const auto number = numberOf(*value);
    // NaN and infinity count as absent, which is what makes finiteNumber fail on them.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

bool NativeReplyReader::isTrue(const char* key) const {
    const toolkit::EncodableValue* value = find(key);
    return value && value->is<bool>() && value->get<bool>();
}

std::optional<QString> NativeReplyReader::trimmedText(const char* key) const {
    const toolkit::EncodableValue* value = find(key);
    if (!value || !value->text()) return std::nullopt;
    const QString text = QString::fromStdString(*value->text()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

}  // namespace torvelina::native_audio

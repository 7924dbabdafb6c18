#pragma once
// Lenient readings of JSON values from outside (station catalogs, directory answers, stored
// scan and play records): a value's text form, its integer reading, a literal true.

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace torvelina {

// A string as it is, null as "", a number or boolean as its usual text ("128", "1.5", "true").
QString jsonTextForm(const nlohmann::ordered_json& value);

// A number truncated toward zero (clamped to the int range); any other value's text form, trimmed,
// as a decimal integer; 0 when that does not parse.
int jsonIntegerReading(const nlohmann::ordered_json& value);

// A JSON number truncated toward zero and clamped to the 64-bit range (NaN reads as 0); none for
// any other value.
std::optional<std::int64_t> jsonWholeNumber(const nlohmann::ordered_json& value);

// Whether `object` holds the JSON literal true under `key` (the text "true" is not).
bool jsonLiteralTrue(const nlohmann::ordered_json& object, const char* key);

// A number truncated toward zero and clamped to the int range.
int truncatedToInt(double value);

}  // namespace torvelina

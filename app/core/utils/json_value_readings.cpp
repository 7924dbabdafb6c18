/*
 * Reads JSON values of uncertain type by testing the kind first and converting afterwards, with a
 * fallback where the kind does not fit. Integer readings take numbers straight to truncatedToInt()
 * and other values through their text form and a decimal parse.
 */
#include "app/core/utils/json_value_readings.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace torvelina {

int truncatedToInt(double value) {
    // NaN would pass through clamp unchanged, and converting it to int is undefined.
    if (std::isnan(value)) return 0;
    constexpr double low = double(std::numeric_limits<int>::min());
    constexpr double high = double(std::numeric_limits<int>::max());
    // Clamping comes before the cast because a double outside the int range has no defined
    // conversion. -2.9 gives -2.
    return int(std::trunc(std::clamp(value, low, high)));
}

bool jsonLiteralTrue(const nlohmann::ordered_json& object, const char* key) {
    // On a value that is not an object, find() returns end(), so the answer is false.
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::optional<std::int64_t> jsonWholeNumber(const nlohmann::ordered_json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_unsigned())
        return std::int64_t(std::min<std::uint64_t>(value.get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()));
    if (!value.is_number_float()) return std::nullopt;
    const double number = value.get<double>();
    if (std::isnan(number)) return 0;
    // 2^63 as a double; the highest double below it converts exactly.
    constexpr double limit = 9223372036854775808.0;
    // The limit itself must be caught too, as the largest 64-bit integer is one less.
    if (number >= limit) return std::numeric_limits<std::int64_t>::max();
    if (number <= -limit) return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(std::trunc(number));
}

QString jsonTextForm(const nlohmann::ordered_json& value) {
    if (value.is_string()) return QString::fromStdString(value.get_ref<const std::string&>());
    if (value.is_null()) return {};
    if (value.is_number_integer()) return QString::number(value.get<std::int64_t>());
    if (value.is_number_unsigned()) return QString::number(value.get<std::uint64_t>());
    if (value.is_number_float()) {
        // 128.0 gives "128.0" and 1.5 gives "1.5"; whole numbers from 1e15 up take the shortest
        // form instead.
        const double number = value.get<double>();
        // Whole numbers keep their ".0", as the number was written.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(number, 'f', 1);
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Arrays and objects are what remains here; they become compact JSON.
    return QString::fromStdString(value.dump());
}

int jsonIntegerReading(const nlohmann::ordered_json& value) {
    if (value.is_number_integer()) return truncatedToInt(double(value.get<std::int64_t>()));
    if (value.is_number_unsigned()) return truncatedToInt(double(value.get<std::uint64_t>()));
    if (value.is_number_float()) return truncatedToInt(value.get<double>());
    bool ok = false;
    // Only whole decimal text parses: " 12 " gives 12, while the text "12.7" gives 0 although the
    // number 12.7 gives 12. Null and booleans also end as 0.
    const qlonglong parsed = jsonTextForm(value).trimmed().toLongLong(&ok);
    if (!ok) return 0;
    return truncatedToInt(double(parsed));
}

}  // namespace torvelina

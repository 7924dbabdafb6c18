#pragma once
// The closed range a numeric setting must lie in, by the name the setting travels under, and the
// check both the application and the native engine run against it.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace torvelina {

struct SettingRange {
    std::string_view name;
    double low;
    double high;
};

// A setting found outside its range: the range (its bounds as checked) and the value.
struct OutOfRange {
    SettingRange range;
    double value;
};

// True when `value` is finite and inside the closed range [low, high].
inline bool isFiniteWithin(double value, double low, double high) noexcept {
    return std::isfinite(value) && value >= low && value <= high;
}

// The first of `checks` whose value lies outside its range, or none. Each check is an
// OutOfRange-shaped candidate: {range, value}.
template <class Checks>
std::optional<OutOfRange> firstOutOfRange(const Checks& checks) {
    for (const OutOfRange& check : checks)
        if (!isFiniteWithin(check.value, check.range.low, check.range.high)) return check;
    return std::nullopt;
}

// "frequencyHz" as "frequency_hz": how the engine's own texts name a setting.
inline std::string snakeCaseName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') {
            out += '_';
            out += static_cast<char>(c - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace torvelina

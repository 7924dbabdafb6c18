#pragma once
// Text forms shared by the domain values' `toString`: numbers, durations and optionals written
// the way the values print themselves in logs.

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>

namespace torvelina::playback {

QString doubleText(double value);                       // 1 -> "1.0", 0.25 -> "0.25"
QString durationText(std::chrono::microseconds value);  // "0:01:05.000000"

template <class T, class F>
QString optionalText(const std::optional<T>& value, F&& text) {
    return value ? text(*value) : QStringLiteral("null");
}

}  // namespace torvelina::playback

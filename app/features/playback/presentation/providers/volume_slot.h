#pragma once
// One slot of the volume schedule: from this time of day on, this volume.

#include <QJsonObject>
#include <QString>

#include <cmath>
#include <cstdint>
#include <optional>

namespace torvelina::playback {

struct VolumeSlot {
    int hour = 0;       // 0..23
    int minute = 0;     // 0..59
    double volume = 0;  // 0..1
    QString label;

    // 64 bits: a slot read from a damaged stored text may hold any int.
    std::int64_t minutesOfDay() const { return std::int64_t{hour} * 60 + minute; }
    int volumePercent() const { return int(std::lround(volume * 100.0)); }
    // Keeps the label.
    VolumeSlot copyWith(std::optional<int> newHour, std::optional<int> newMinute,
                        std::optional<double> newVolume) const {
        return {newHour.value_or(hour), newMinute.value_or(minute), newVolume.value_or(volume), label};
    }

    QJsonObject toJson() const;
    // Strict types: integers for the time, a number for the volume, a string label; none otherwise.
    static std::optional<VolumeSlot> fromJson(const QJsonObject& json);

    bool operator==(const VolumeSlot&) const = default;
};

}  // namespace torvelina::playback

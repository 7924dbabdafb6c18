/*
 * Turns a volume slot into a JSON object and back. Reading checks the type of each field and gives
 * nothing if one is missing or wrong, so a caller never gets a half-filled slot. Ranges are not
 * checked here.
 */
#include "app/features/playback/presentation/providers/volume_slot.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace torvelina::playback {

namespace {

std::optional<int> strictInt(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // JSON numbers arrive as doubles: 7.0 passes, 7.5 does not. The bounds must be tested before
    // the cast, since converting a double outside the int range is undefined behaviour.
    if (!std::isfinite(number) || std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

}  // namespace

QJsonObject VolumeSlot::toJson() const {
    return QJsonObject{{QStringLiteral("hour"), hour},
                       {QStringLiteral("minute"), minute},
                       {QStringLiteral("volume"), volume},
                       {QStringLiteral("label"), label}};
}

std::optional<VolumeSlot> VolumeSlot::fromJson(const QJsonObject& json) {
    const auto hour = strictInt(json.value(QStringLiteral("hour")));
    const auto minute = strictInt(json.value(QStringLiteral("minute")));
    const QJsonValue volume = json.value(QStringLiteral("volume"));
    const QJsonValue label = json.value(QStringLiteral("label"));
    if (!hour || !minute || !volume.isDouble() || !label.isString()) return std::nullopt;
    return VolumeSlot{*hour, *minute, volume.toDouble(), label.toString()};
}

}  // namespace torvelina::playback

#pragma once
// The small badge at the end of a station row: what the listener's own plays on this network
// say first, else the scan's estimate of the time to first sound and whether the stream ran
// smoothly. Texts come from the language in force.

#include "app/features/radio/domain/radio_scan_measurement.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::radio {

enum class RadioBadgeTone { good, warn, bad, neutral, accent };

struct RadioBadgeText {
    QString label;
    QString hint;
    RadioBadgeTone tone = RadioBadgeTone::neutral;

    // None only without a measurement and without a dossier result in the standing.
    static std::optional<RadioBadgeText> describe(const std::optional<RadioScanMeasurement>& measurement,
                                                  const RadioStationStanding& standing);
    // "0.4 s" below 950 ms, whole seconds below a minute, else "over a minute".
    static QString seconds(std::int64_t ms);

    bool operator==(const RadioBadgeText&) const = default;
};

}  // namespace torvelina::radio

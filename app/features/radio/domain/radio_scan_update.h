#pragma once
// What a station scan is given (one catalog's stations per group) and what it reports while it
// runs (the phase, the measurement just made, and its counters as they stand).

#include "app/features/radio/domain/radio_catalog.h"
#include "app/features/radio/domain/radio_scan_measurement.h"
#include "app/features/radio/domain/radio_station.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::radio {

struct RadioScanGroup {
    QString name;  // "russia", "world", "hires" or "favorites"; the scan does not read it
    QList<RadioStation> stations;
};

struct RadioScanUpdate {
    RadioScanPhase phase = RadioScanPhase::firstByte;
    std::optional<RadioScanMeasurement> measurement;
    std::int64_t firstByteCompleted = 0;
    std::int64_t firstByteTotal = 0;
    std::int64_t qualityCompleted = 0;
    std::int64_t qualityTotal = 0;  // 0 until the quality pass starts
    std::int64_t receivedBytes = 0;
};

}  // namespace torvelina::radio

#pragma once
// The result of one station scan on one network, as stored per network profile: every stream's
// measurement, when the scan ran, on which network, and how far each pass got.

#include "app/core/utils/utc_timestamp.h"
#include "app/features/radio/domain/radio_network_snapshot.h"
#include "app/features/radio/domain/radio_scan_measurement.h"
#include "platform/base/result.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <utility>

namespace torvelina::radio {

// Measurements by stream URL, in the order they were added.
using RadioScanMeasurements = QList<std::pair<QString, RadioScanMeasurement>>;

struct RadioScanReport {
    RadioScanMeasurements measurements;
    UtcMicros startedAt{};
    UtcMicros finishedAt{};
    RadioNetworkSnapshot network;
    bool stopped = false;         // the scan was cancelled
    bool qualityEnabled = false;  // a deep scan with the quality pass
    std::int64_t firstByteCompleted = 0;
    std::int64_t firstByteTotal = 0;
    std::int64_t qualityCompleted = 0;
    std::int64_t qualityTotal = 0;
    std::int64_t receivedBytes = 0;

    std::optional<RadioScanMeasurement> measurementOf(const QString& streamUrl) const;

    nlohmann::ordered_json toJson() const;
    QString encode() const;
    // Fails on a text that is no report: not an object, a missing or unreadable start or end,
    // no network object, a counter that is not a number, or a measurement that does not read.
    static Result<RadioScanReport> decode(const QString& text);

    bool operator==(const RadioScanReport&) const = default;
};

}  // namespace torvelina::radio

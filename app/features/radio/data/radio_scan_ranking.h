#pragma once
// The order of station lists after a scan: stations that really played here first, by their
// real time to sound (stalls cost 4 s each, at most three counted), then those that answered the
// scan by its estimate; stations that failed when tried sink until a newer scan finds them alive.

#include "app/core/utils/utc_timestamp.h"
#include "app/features/playback/data/radio_play_dossier.h"
#include "app/features/radio/domain/radio_scan_measurement.h"
#include "app/features/radio/domain/radio_station.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace torvelina::radio {

struct RadioScanRanking {
    static constexpr std::int64_t kStallPenaltyMs = 4000;
    static constexpr int kCountedStalls = 3;

    static RadioStationStanding standingOf(const RadioStation& station, const playback::RadioPlayDossier& dossier,
                                           std::optional<UtcMicros> scanStart,
                                           const std::optional<RadioScanMeasurement>& measurement,
                                           const std::optional<QString>& profile);

    // A sorted copy; `measurements` by stream URL. Stations keep their input order within equal standings.
    static QList<RadioStation> sorted(const QList<RadioStation>& stations,
                                      const QMap<QString, RadioScanMeasurement>& measurements,
                                      const playback::RadioPlayDossier& dossier, std::optional<UtcMicros> scanStart,
                                      const std::optional<QString>& profile);
};

}  // namespace torvelina::radio

#pragma once
// What the radio keeps in the preferences: station lists (JSON arrays of stored stations) and the
// scan report of each network profile.

#include "app/core/storage/preferences_store.h"
#include "app/features/radio/domain/radio_scan_report.h"
#include "app/features/radio/domain/radio_station.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace torvelina::radio {

class RadioPreferenceLists {
public:
    using Journal = std::function<void(const QString&)>;

    static constexpr const char* kScanSnapshotKey = "radio_scan_snapshot_v1";

    // The stations stored under `key`: none when the value is absent, empty, not JSON or not an
    // array. Each element is read on its own: one that is no object or no readable station is
    // skipped with a journal line and the others stay; stations without a valid stream are dropped.
    static QList<RadioStation> readStations(const PreferencesStore& preferences, const QString& key,
                                            const Journal& journal = {});
    static QList<RadioStation> stationsOfText(const QString& text, const QString& key, const Journal& journal = {});
    static bool saveStations(PreferencesStore& preferences, const QString& key, const QList<RadioStation>& stations);

    // "radio_scan_snapshot_v1." followed by the profile key.
    static QString scanSnapshotKey(const QString& profileKey);
    // The stored report of a profile: under its own key, else the unsuffixed legacy key when no
    // profile is given or its report ran on that profile; none when absent or undecodable.
    static std::optional<RadioScanReport> readScanReport(const PreferencesStore& preferences,
                                                         const std::optional<QString>& profileKey);
};

}  // namespace torvelina::radio

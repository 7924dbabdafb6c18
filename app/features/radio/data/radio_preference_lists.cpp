/*
 * Turns preference strings into station lists and scan reports, and station lists back into
 * strings. Reading is lenient: unusable text ends as an empty list or no report, never as an error
 * for the caller. Scan reports are looked up under a key per profile first and under the older
 * shared key after that.
 */
#include "app/features/radio/data/radio_preference_lists.h"

#include <nlohmann/json.hpp>

namespace torvelina::radio {

QList<RadioStation> RadioPreferenceLists::stationsOfText(const QString& text, const QString& key,
                                                         const Journal& journal) {
    if (text.isEmpty()) return {};
    // With exceptions switched off by the last argument, broken JSON comes back as a discarded
    // value, which the next line must test before any use.
    const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_array()) return {};
    QList<RadioStation> stations;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto& element = json[i];
        if (!element.is_object()) continue;
        Result<RadioStation> station = RadioStation::fromJson(element);
        if (!station.ok()) {
            // One damaged entry costs only itself; the list around it stays usable.
            if (journal)
                journal(key + QStringLiteral(": запись ") + QString::number(i) + QStringLiteral(" пропущена — ") +
                        QString::fromStdString(station.errorMessage()));
            continue;
        }
        // A station that parses but has no valid stream is dropped without a journal line, unlike
        // a damaged entry.
        if (station.value().hasValidStream()) stations.append(std::move(station).value());
    }
    return stations;
}

QList<RadioStation> RadioPreferenceLists::readStations(const PreferencesStore& preferences, const QString& key,
                                                       const Journal& journal) {
    // An absent value takes the same path as an empty one.
    return stationsOfText(preferences.getString(key).value_or(QString()), key, journal);
}

bool RadioPreferenceLists::saveStations(PreferencesStore& preferences, const QString& key,
                                        const QList<RadioStation>& stations) {
    // Made an array explicitly, so that an empty list is saved as "[]" and not as "null".
    auto array = nlohmann::ordered_json::array();
    for (const RadioStation& station : stations) array.push_back(station.toJson());
    return preferences.setString(key, QString::fromStdString(array.dump()));
}

// A profile key "home" gives "radio_scan_snapshot_v1.home".
QString RadioPreferenceLists::scanSnapshotKey(const QString& profileKey) {
    return QLatin1String(kScanSnapshotKey) + QLatin1Char('.') + profileKey;
}

std::optional<RadioScanReport> RadioPreferenceLists::readScanReport(const PreferencesStore& preferences,
                                                                    const std::optional<QString>& profileKey) {
    const auto decoded = [&preferences](const QString& key) -> std::optional<RadioScanReport> {
        const QString text = preferences.getString(key).value_or(QString());
        if (text.isEmpty()) return std::nullopt;
        Result<RadioScanReport> report = RadioScanReport::decode(text);
        if (!report.ok()) return std::nullopt;
        return std::move(report).value();
    };
    // An own report that is absent or cannot be decoded does not end the search: the legacy key is
    // tried next. Its report is accepted for a given profile only if it names that same profile,
    // so one network's results are not shown for another.
    if (profileKey)
        if (auto own = decoded(scanSnapshotKey(*profileKey))) return own;
    auto legacy = decoded(QLatin1String(kScanSnapshotKey));
    if (legacy && (!profileKey || legacy->network.profileKey() == *profileKey)) return legacy;
    return std::nullopt;
}

}  // namespace torvelina::radio

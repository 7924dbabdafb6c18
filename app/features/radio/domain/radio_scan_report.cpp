/*
 * Stores a finished scan as one JSON text and reads it back, leaving the measurements and the
 * network to their own readers. Decoding is strict about what identifies a report, its times and
 * its network, and about counters of the wrong type. It is mild about missing flags and counters,
 * which read as false and 0.
 */
#include "app/features/radio/domain/radio_scan_report.h"

#include "app/core/utils/json_value_readings.h"

namespace torvelina::radio {

namespace {

using Json = nlohmann::ordered_json;

Result<UtcMicros> reportTime(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string())
        return Error(std::string("RadioScanReport: \"") + key + "\" is missing");
    const auto parsed = parseStoredInstant(QString::fromStdString(found->get_ref<const std::string&>()));
    if (!parsed) return Error(std::string("RadioScanReport: \"") + key + "\" is not a date and time");
    return *parsed;
}

// A counter: any number, truncated; missing is 0.
Result<std::int64_t> reportCounter(const Json& json, const char* key) {
    // Only a missing key gives 0; a null goes through the number reading like any other value.
    const auto found = json.find(key);
    if (found == json.end()) return std::int64_t(0);
    if (auto number = jsonWholeNumber(*found)) return *number;
    return Error(std::string("RadioScanReport: \"") + key + "\" is not a number");
}

}  // namespace

// Searches from the front and returns a copy of the first match, so the cost grows with the number
// of streams.
std::optional<RadioScanMeasurement> RadioScanReport::measurementOf(const QString& streamUrl) const {
    for (const auto& [url, measurement] : measurements)
        if (url == streamUrl) return measurement;
    return std::nullopt;
}

Json RadioScanReport::toJson() const {
    Json byUrl = Json::object();
    // The ordered JSON type keeps the order of insertion, so decoding restores the list as it was.
    // A URL that occurs twice ends up as one entry, at the first place with the last measurement.
    for (const auto& [url, measurement] : measurements) byUrl[url.toStdString()] = measurement.toJson();
    Json json = Json::object();
    json["measurements"] = std::move(byUrl);
    json["startedAt"] = formatUtcTimestamp(startedAt).toStdString();
    json["finishedAt"] = formatUtcTimestamp(finishedAt).toStdString();
    json["network"] = network.toJson();
    json["stopped"] = stopped;
    json["qualityEnabled"] = qualityEnabled;
    json["firstByteCompleted"] = firstByteCompleted;
    json["firstByteTotal"] = firstByteTotal;
    json["qualityCompleted"] = qualityCompleted;
    json["qualityTotal"] = qualityTotal;
    json["receivedBytes"] = receivedBytes;
    return json;
}

QString RadioScanReport::encode() const { return QString::fromStdString(toJson().dump()); }

Result<RadioScanReport> RadioScanReport::decode(const QString& text) {
    // With exceptions off, broken text yields a discarded value, which is no object either, so the
    // next check catches both bad syntax and a wrong top-level type.
    const Json json = Json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return Error("RadioScanReport: the stored report is not a JSON object");
    RadioScanReport report;
    if (const auto found = json.find("measurements"); found != json.end() && found->is_object()) {
        for (const auto& [url, value] : found->items()) {
            // An entry that is not an object is skipped, but an object with an unreadable number
            // fails the whole report.
            if (!value.is_object()) continue;
            TORVELINA_TRY_ASSIGN(RadioScanMeasurement measurement, RadioScanMeasurement::fromJson(value));
            // A measurement without its own stream address is dropped, even though its key names
            // one.
            if (measurement.streamUrl.isEmpty()) continue;
            // The pair takes the JSON key, not the address inside the measurement, and
            // measurementOf() searches by this key.
            report.measurements.append({QString::fromStdString(url), std::move(measurement)});
        }
    }
    TORVELINA_TRY_ASSIGN(report.startedAt, reportTime(json, "startedAt"));
    TORVELINA_TRY_ASSIGN(report.finishedAt, reportTime(json, "finishedAt"));
    const auto network = json.find("network");
    // Checked here because the snapshot's own reader accepts anything and would turn a missing
    // network into `unknown`.
    if (network == json.end() || !network->is_object()) return Error("RadioScanReport: \"network\" is not an object");
    report.network = RadioNetworkSnapshot::fromJson(*network);
    report.stopped = jsonLiteralTrue(json, "stopped");
    report.qualityEnabled = jsonLiteralTrue(json, "qualityEnabled");
    TORVELINA_TRY_ASSIGN(report.firstByteCompleted, reportCounter(json, "firstByteCompleted"));
    TORVELINA_TRY_ASSIGN(report.firstByteTotal, reportCounter(json, "firstByteTotal"));
    TORVELINA_TRY_ASSIGN(report.qualityCompleted, reportCounter(json, "qualityCompleted"));
    TORVELINA_TRY_ASSIGN(report.qualityTotal, reportCounter(json, "qualityTotal"));
    TORVELINA_TRY_ASSIGN(report.receivedBytes, reportCounter(json, "receivedBytes"));
    return report;
}

}  // namespace torvelina::radio

/*
 * Turns the raw figures of a stream's probe into what a listener would notice, and stores and
 * reads those figures as JSON. The rank is the time until sound starts plus the longest pause that
 * would be heard, and both are judged against the same start reserve and burst. A quality probe
 * does not change a measurement but yields a new one.
 */
#include "app/features/radio/domain/radio_scan_measurement.h"

#include "app/core/utils/json_value_readings.h"

#include <algorithm>

namespace torvelina::radio {

// The wait for the first byte plus the part of the reserve the burst did not fill. With 300 ms to
// the first byte and a 1500 ms burst it is 300 + 500 = 800; a burst of 2500 leaves 300, and an
// unknown burst counts as 0 and gives 2300.
std::optional<std::int64_t> RadioScanMeasurement::timeToSoundMs() const {
    if (!responded || !ttfbMs) return std::nullopt;
    return *ttfbMs + std::max<std::int64_t>(0, kStartReserveMs - burstMs.value_or(0));
}

// With a 1500 ms burst a pause must exceed 3500 ms to be heard: 3000 gives 0, and 4000 counts in
// full, not just the 500 beyond the limit. Without a completed quality check no gap is counted.
std::int64_t RadioScanMeasurement::audibleGapMs() const {
    if (!qualityChecked || maxGapMs <= 0) return 0;
    return maxGapMs > kStartReserveMs + burstMs.value_or(0) ? maxGapMs : 0;
}

// A stream with 800 ms to sound and an audible gap of 4000 ranks at 4800.
std::optional<std::int64_t> RadioScanMeasurement::rankMs() const {
    const auto sound = timeToSoundMs();
    if (!sound) return std::nullopt;
    return *sound + audibleGapMs();
}

namespace {

using Json = nlohmann::ordered_json;

Json measurementNumberOrNull(const std::optional<std::int64_t>& value) { return value ? Json(*value) : Json(nullptr); }

// A number with its fraction dropped; none when missing or null.
Result<std::optional<std::int64_t>> measuredNumber(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return std::optional<std::int64_t>();
    if (auto number = jsonWholeNumber(*found)) return number;
    return Error(std::string("RadioScanMeasurement: \"") + key + "\" is not a number");
}

}  // namespace

// The quality figures are replaced, not merged, so arguments left at their defaults clear earlier
// values. The answer, the time to the first byte and the host's reach carry over, and only the
// byte count adds up.
RadioScanMeasurement RadioScanMeasurement::withQuality(std::int64_t bytes, bool checked, bool gaps,
                                                       std::optional<std::int64_t> kbps, std::int64_t maxGap,
                                                       std::optional<std::int64_t> burst,
                                                       std::optional<std::int64_t> steady) const {
    RadioScanMeasurement next = *this;
    next.qualityAttempted = true;
    next.qualityChecked = checked;
    next.hadGaps = gaps;
    next.receiveKbps = kbps;
    next.maxGapMs = maxGap;
    next.burstMs = burst;
    next.steadyKbps = steady;
    next.receivedBytes = receivedBytes + bytes;
    // The stream has now been probed itself, so the result no longer counts as copied from its
    // server.
    next.viaHost = false;
    return next;
}

Json RadioScanMeasurement::toJson() const {
    Json json = Json::object();
    json["streamUrl"] = streamUrl.toStdString();
    json["responded"] = responded;
    json["ttfbMs"] = measurementNumberOrNull(ttfbMs);
    json["qualityAttempted"] = qualityAttempted;
    json["qualityChecked"] = qualityChecked;
    json["hadGaps"] = hadGaps;
    json["receiveKbps"] = measurementNumberOrNull(receiveKbps);
    json["maxGapMs"] = maxGapMs;
    json["receivedBytes"] = receivedBytes;
    json["viaHost"] = viaHost;
    if (burstMs) json["burstMs"] = *burstMs;
    if (steadyKbps) json["steadyKbps"] = *steadyKbps;
    if (hostReachable) json["hostReachable"] = *hostReachable;
    return json;
}

Result<RadioScanMeasurement> RadioScanMeasurement::fromJson(const Json& json) {
    if (!json.is_object()) return Error("RadioScanMeasurement: the stored measurement is not an object");
    RadioScanMeasurement measurement;
    if (const auto url = json.find("streamUrl"); url != json.end()) measurement.streamUrl = jsonTextForm(*url);
    measurement.responded = jsonLiteralTrue(json, "responded");
    measurement.qualityAttempted = jsonLiteralTrue(json, "qualityAttempted");
    measurement.qualityChecked = jsonLiteralTrue(json, "qualityChecked");
    measurement.hadGaps = jsonLiteralTrue(json, "hadGaps");
    measurement.viaHost = jsonLiteralTrue(json, "viaHost");
    TORVELINA_TRY_ASSIGN(measurement.ttfbMs, measuredNumber(json, "ttfbMs"));
    TORVELINA_TRY_ASSIGN(measurement.receiveKbps, measuredNumber(json, "receiveKbps"));
    TORVELINA_TRY_ASSIGN(measurement.burstMs, measuredNumber(json, "burstMs"));
    TORVELINA_TRY_ASSIGN(measurement.steadyKbps, measuredNumber(json, "steadyKbps"));
    // This field has no unknown state, so a null or missing value becomes 0 here, as it does for
    // the received bytes below.
    TORVELINA_TRY_ASSIGN(const auto maxGap, measuredNumber(json, "maxGapMs"));
    measurement.maxGapMs = maxGap.value_or(0);
    TORVELINA_TRY_ASSIGN(const auto received, measuredNumber(json, "receivedBytes"));
    measurement.receivedBytes = received.value_or(0);
    // Anything but a boolean leaves the reach unknown, which is kept apart from false.
    if (const auto reach = json.find("hostReachable"); reach != json.end() && reach->is_boolean())
        measurement.hostReachable = reach->get<bool>();
    return measurement;
}

}  // namespace torvelina::radio

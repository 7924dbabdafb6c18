#pragma once
// What a scan learned about one stream on one network, and what a listener would experience
// from it: sound starts once 2 s of stream are buffered (a server's burst fills part of that at
// once), and a pause is heard only when it outlasts that reserve.

#include "platform/base/result.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace torvelina::radio {

struct RadioScanMeasurement {
    static constexpr std::int64_t kStartReserveMs = 2000;

    QString streamUrl;
    bool responded = false;
    std::optional<std::int64_t> ttfbMs;
    bool qualityAttempted = false;
    bool qualityChecked = false;
    bool hadGaps = false;
    std::optional<std::int64_t> receiveKbps;
    std::int64_t maxGapMs = 0;
    std::int64_t receivedBytes = 0;
    bool viaHost = false;  // copied from another station on the same server
    std::optional<std::int64_t> burstMs;
    std::optional<std::int64_t> steadyKbps;
    std::optional<bool> hostReachable;

    // The measurement after a quality probe: `bytes` more received; a failed probe passes 0 bytes,
    // not checked, with gaps.
    RadioScanMeasurement withQuality(std::int64_t bytes, bool checked, bool gaps,
                                     std::optional<std::int64_t> kbps = std::nullopt, std::int64_t maxGap = 0,
                                     std::optional<std::int64_t> burst = std::nullopt,
                                     std::optional<std::int64_t> steady = std::nullopt) const;

    // Unknown times are written as null; the burst, the steady rate and an unknown reach are left out.
    nlohmann::ordered_json toJson() const;
    // Lenient: missing keys read as defaults and flags only from a JSON true; a numeric key that
    // holds anything but a number (or null) fails.
    static Result<RadioScanMeasurement> fromJson(const nlohmann::ordered_json& json);

    std::optional<std::int64_t> timeToSoundMs() const;
    std::int64_t audibleGapMs() const;
    // Lower is better; none for a stream that never answered.
    std::optional<std::int64_t> rankMs() const;

    bool operator==(const RadioScanMeasurement&) const = default;
};

// How a station stands for the ranking: the scan's answer, overruled by what the listener's own
// plays on this network say when they are newer than the scan.
struct RadioStationStanding {
    int tier = 0;  // 0: plays or answers; 2: nothing known; 3: silent or failed (sinks to the bottom)
    std::optional<std::int64_t> rankMs = std::nullopt;  // the order within a tier, lower first
    bool fromDossier = false;            // rankMs is the plays' median time to sound
    std::optional<std::int64_t> dossierMs = std::nullopt;
    bool lastFailed = false;
    int stalls = 0;
    bool operator==(const RadioStationStanding&) const = default;
};

}  // namespace torvelina::radio

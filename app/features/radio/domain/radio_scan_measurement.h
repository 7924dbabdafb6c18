#pragma once
// What a scan learned about one stream on one network, and what a listener would experience
// from it: sound starts once 2 s of stream are buffered (a server's burst fills part of that at
// once), and a pause is heard only when it outlasts that reserve.

#include <QString>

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

    std::optional<std::int64_t> timeToSoundMs() const;
    std::int64_t audibleGapMs() const;
    // Lower is better; none for a stream that never answered.
    std::optional<std::int64_t> rankMs() const;

    bool operator==(const RadioScanMeasurement&) const = default;
};

// How a station stands for the ranking: what the listener's own plays on this network say.
struct RadioStationStanding {
    int tier = 0;  // 3: sinks to the bottom
    bool lastFailed = false;
    bool fromDossier = false;
    std::optional<std::int64_t> dossierMs;
    int stalls = 0;
    bool operator==(const RadioStationStanding&) const = default;
};

}  // namespace torvelina::radio

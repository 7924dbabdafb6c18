#pragma once
// The measuring instrument of the station scan: how long a station takes to send its first bytes,
// and how its stream flows over a short listening window. The scan works with this interface so
// its passes can be checked with a scripted probe.

#include "app/features/radio/domain/radio_scan_cancellation_token.h"
#include "app/features/radio/domain/radio_station.h"
#include "platform/base/result.h"

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina::radio {

struct RadioFirstByteProbeSample {
    std::int64_t elapsedMs = 0;  // start of the probe to the first body chunk, 1..60000
    std::int64_t bytes = 0;      // that chunk's length
    bool operator==(const RadioFirstByteProbeSample&) const = default;
};

struct RadioQualityProbeSample {
    std::int64_t bytes = 0;
    std::int64_t kbps = 0;
    std::int64_t maxGapMs = 0;
    bool hadGaps = false;  // a pause above the gap limit, or an end before the window was full
    std::optional<std::int64_t> burstMs;
    std::optional<std::int64_t> steadyKbps;
    bool operator==(const RadioQualityProbeSample&) const = default;
};

// What a failed probe carries in its error's code; the message is the text for the journal.
enum class RadioProbeFailure : int {
    other = 0,
    timedOut = 1,
    httpStatus = 2,   // the server answered with a status outside 200..299
    hardRefusal = 3,  // refused, reset by the peer, network or host unreachable
    cancelled = 4,    // no result: the scan was cancelled
};

inline Error radioProbeError(RadioProbeFailure kind, const QString& text) {
    return Error(text.toStdString(), static_cast<int>(kind));
}
inline RadioProbeFailure radioProbeFailureOf(const Error& error) { return static_cast<RadioProbeFailure>(error.code); }

// The timing limits of the probes; tests may scale them down.
struct RadioProbeLimits {
    std::chrono::milliseconds firstByte{3000};  // 7 s on mobile links
    std::chrono::milliseconds window{3000};     // listening window of the quality probe
    std::chrono::milliseconds gapTick{100};     // how often a running stall is looked at
    std::chrono::milliseconds gapLimit{1500};   // a longer pause is a gap

    static RadioProbeLimits forLink(bool mobileLink);
};

class RadioStationProbe {
public:
    virtual ~RadioStationProbe() = default;
    virtual QCoro::Task<Result<RadioFirstByteProbeSample>> firstByte(RadioStation station) = 0;
    virtual QCoro::Task<Result<RadioQualityProbeSample>> quality(RadioStation station) = 0;
    // Ends every open request at once; later requests fail.
    virtual void dispose() = 0;
};

using RadioStationProbeFactory = std::function<std::shared_ptr<RadioStationProbe>(
    std::shared_ptr<RadioScanCancellationToken> token, bool mobileLink)>;

}  // namespace torvelina::radio

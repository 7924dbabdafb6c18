#pragma once
// A station probe for scan tests: each stream answers, fails or stays silent after its scripted
// time on a manual clock, and the log keeps what was asked, how many probes were in flight at
// most, and whether a host ever had more in flight than the passes under test allow.

#include "app/features/radio/data/radio_scan_service.h"
#include "platform/state/manual_clock.h"

#include <QHash>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace testing_support {

using namespace std::chrono_literals;
using torvelina::DelayCancellation;
using torvelina::ManualClock;
using torvelina::Result;
using torvelina::radio::radioProbeError;
using torvelina::radio::RadioFirstByteProbeSample;
using torvelina::radio::RadioProbeFailure;
using torvelina::radio::RadioQualityProbeSample;
using torvelina::radio::RadioScanCancellationToken;
using torvelina::radio::RadioScanService;
using torvelina::radio::RadioStation;
using torvelina::radio::RadioStationProbe;

// How one stream answers the scripted probe.
struct ScriptedAnswer {
    std::chrono::milliseconds after{100};
    std::optional<RadioProbeFailure> failure{};  // none: it answers
    bool qualityFails = false;
};

struct ProbeLog {
    QHash<QString, ScriptedAnswer> answers;  // by stream address; missing: answers after 100 ms
    QStringList firstByteAsked;
    QStringList qualityAsked;
    int inFlight = 0;
    int mostInFlight = 0;
    int mostInFlightAtFirst = 0;  // before any probe has finished
    bool anyFinished = false;
    int mostQualityInFlight = 0;
    int qualityInFlight = 0;
    QHash<QString, int> hostInFlight;
    int hostLimit = 2;  // what the passes under test allow per host
    bool hostLimitBroken = false;
};

class ScriptedProbe final : public RadioStationProbe {
public:
    ScriptedProbe(ManualClock& clock, ProbeLog& log, std::shared_ptr<RadioScanCancellationToken> token)
        : clock_(clock), log_(log) {
        token->onCancel([closed = closed_] { closed->cancel(); });
    }

    QCoro::Task<Result<RadioFirstByteProbeSample>> firstByte(RadioStation station) override {
        const QString host = RadioScanService::hostOf(station.streamUrl);
        log_.firstByteAsked << station.streamUrl;
        log_.mostInFlight = std::max(log_.mostInFlight, ++log_.inFlight);
        if (!log_.anyFinished) log_.mostInFlightAtFirst = std::max(log_.mostInFlightAtFirst, log_.inFlight);
        if (++log_.hostInFlight[host] > log_.hostLimit) log_.hostLimitBroken = true;
        const ScriptedAnswer answer = log_.answers.value(station.streamUrl);
        auto wait = clock_.delay(answer.after, closed_);
        const bool timePassed = co_await wait;
        --log_.inFlight;
        --log_.hostInFlight[host];
        log_.anyFinished = true;
        if (!timePassed) co_return radioProbeError(RadioProbeFailure::cancelled, QStringLiteral("closed"));
        if (answer.failure) {
            const QString text = *answer.failure == RadioProbeFailure::httpStatus
                                     ? QStringLiteral("HTTP 404 — ") + station.streamUrl
                                     : QStringLiteral("scripted failure");
            co_return radioProbeError(*answer.failure, text);
        }
        co_return RadioFirstByteProbeSample{answer.after.count(), 1};
    }

    QCoro::Task<Result<RadioQualityProbeSample>> quality(RadioStation station) override {
        log_.qualityAsked << station.streamUrl;
        log_.mostQualityInFlight = std::max(log_.mostQualityInFlight, ++log_.qualityInFlight);
        auto wait = clock_.delay(3000ms, closed_);
        const bool timePassed = co_await wait;
        --log_.qualityInFlight;
        if (!timePassed) co_return radioProbeError(RadioProbeFailure::cancelled, QStringLiteral("closed"));
        if (log_.answers.value(station.streamUrl).qualityFails)
            co_return radioProbeError(RadioProbeFailure::other, QStringLiteral("ended"));
        co_return RadioQualityProbeSample{48000, 128, 120, false, std::nullopt, std::nullopt};
    }

    void dispose() override { closed_->cancel(); }

private:
    ManualClock& clock_;
    ProbeLog& log_;
    std::shared_ptr<DelayCancellation> closed_ = std::make_shared<DelayCancellation>();
};

}  // namespace testing_support

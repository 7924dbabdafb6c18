/*
 * Connects loudness alignment to the audio engine and interprets what a scan answers. A caller
 * takes an engine from bridgeLoudnessEngine, awaits scan for one file and passes the answer to
 * judgeScan, which keeps no state and turns it into a verdict on what to store. Errors from a scan
 * or a gain travel back to the caller, while a failed cancel is only logged.
 */
#include "app/features/library/data/loudness_engine.h"

#include "app/core/logging/ignored_failure.h"

#include <QCoroTimer>

#include <cmath>

namespace torvelina::library {

namespace {

// The engine's codes: 0 measured, 1 cannot open or decode the file or it has no audio, 2 stopped,
// 3 a loudness that is not finite (silence).
constexpr std::int64_t kScanMeasured = 0;
constexpr std::int64_t kScanUnreadable = 1;
constexpr std::int64_t kScanStopped = 2;
constexpr std::int64_t kScanNotFinite = 3;

// Accepts a number stored as floating point or as an integer, so a loudness sent as the integer
// -14 reads as -14.0. An absent key or another kind of value gives nothing.
std::optional<double> scanNumberOf(const toolkit::EncodableMap& map, const char* key) {
    const toolkit::EncodableValue* value = map.find(key);
    if (!value) return std::nullopt;
    if (const double* d = value->getIf<double>()) return *d;
    if (const auto i = value->integer()) return double(*i);
    return std::nullopt;
}

class BridgeLoudnessEngine final : public LoudnessEngine {
public:
    explicit BridgeLoudnessEngine(std::shared_ptr<const native_audio::AudioEngineBridge> bridge)
        : bridge_(std::move(bridge)) {}

    QCoro::Task<Result<std::optional<toolkit::EncodableMap>>> scan(QString path) override {
        return bridge_->scanLoudness(std::move(path));
    }
    // Cancel and gain run in static coroutines that take the bridge by value. Their frames then
    // own a share of it, so a call that is still waiting can finish after this object is gone.
    QCoro::Task<> cancelScan(bool stop) override { return swallowCancel(bridge_, stop); }
    QCoro::Task<Result<void>> setTrackGain(double gainDb) override { return sendGain(bridge_, gainDb); }
    QCoro::Task<> pause(std::chrono::milliseconds length) override { return QCoro::sleepFor(length); }

private:
    static QCoro::Task<> swallowCancel(std::shared_ptr<const native_audio::AudioEngineBridge> bridge, bool stop) {
        auto cancelling = bridge->cancelLoudnessScan(stop);
        if (const Result<void> done = co_await cancelling; !done)
            logIgnoredFailure(QStringLiteral("Loudness alignment: stopping the engine's scan"),
                              QStringLiteral("a running scan finishes"), done.error());
    }
    static QCoro::Task<Result<void>> sendGain(std::shared_ptr<const native_audio::AudioEngineBridge> bridge,
                                              double gainDb) {
        auto sending = bridge->setTrackGain(gainDb);
        auto sent = co_await sending;
        // The value of the bridge's answer is dropped here; only success or the error goes on.
        if (!sent) co_return Result<void>(sent.error());
        co_return Result<void>::success();
    }

    std::shared_ptr<const native_audio::AudioEngineBridge> bridge_;
};

}  // namespace

std::shared_ptr<LoudnessEngine> bridgeLoudnessEngine(std::shared_ptr<const native_audio::AudioEngineBridge> bridge) {
    return std::make_shared<BridgeLoudnessEngine>(std::move(bridge));
}

ScanVerdict judgeScan(const Result<std::optional<toolkit::EncodableMap>>& answer) {
    // The verdict starts as retryLater, so each early return that leaves it alone stores nothing:
    // a failed channel, no map, or a "code" that is absent or not an integer.
    ScanVerdict verdict;
    if (!answer || !answer.value()) return verdict;
    const toolkit::EncodableMap& result = *answer.value();
    const toolkit::EncodableValue* codeValue = result.find("code");
    const std::optional<std::int64_t> code = codeValue ? codeValue->integer() : std::nullopt;
    if (!code) return verdict;
    switch (*code) {
        case kScanStopped:
            verdict.kind = ScanVerdict::Kind::stopped;
            return verdict;
        case kScanUnreadable:
        case kScanNotFinite:
            verdict.kind = ScanVerdict::Kind::unmeasurable;
            return verdict;
        case kScanMeasured:
            break;
        // A code outside the four known ones, 7 for example, also stays retryLater, so the file is
        // not marked as failed for good.
        default:
            return verdict;
    }
    const std::optional<double> lufs = scanNumberOf(result, "lufs");
    // Measured, yet nothing usable came of it: the file holds no loudness to align.
    if (!lufs || !std::isfinite(*lufs)) {
        verdict.kind = ScanVerdict::Kind::unmeasurable;
        return verdict;
    }
    verdict.kind = ScanVerdict::Kind::measured;
    verdict.lufs = *lufs;
    // The peak is an extra: code 0 with lufs -9.5 and an infinite peakDbfs is still measured at
    // -9.5, just without a peak.
    if (const auto peak = scanNumberOf(result, "peakDbfs"); peak && std::isfinite(*peak)) verdict.peakDbfs = *peak;
    return verdict;
}

}  // namespace torvelina::library

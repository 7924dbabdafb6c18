/*
 * Decodes a file, whole or in three excerpts, into a metering thread and turns the meter's
 * readings into a result code. The plan is fixed before the first read, and the loop stops on
 * cancellation, a failed seek, or the end of the data. The meter is read only after finish() has
 * drained the queue.
 */
#include "host/engine/analysis/loudness_scan.h"

#include "host/engine/analysis/k_weighting_meter.h"
#include "host/engine/analysis/loudness_meter_thread.h"

#include <cmath>

namespace torvelina::engine {

namespace {

constexpr std::size_t kReadBufferBytes = 65536;
constexpr double kSilentPeakDbfs = -120.0;

}  // namespace

LoudnessExcerptPlan planLoudnessExcerpts(std::int64_t durationMs, std::int32_t sampleSeconds,
                                         int sampleRateHz) {
    LoudnessExcerptPlan plan;
    const std::int64_t excerptMs = static_cast<std::int64_t>(sampleSeconds) * 1000 / 3;
    // Equals 1.5 times sampleSeconds: for 60, excerpts last 20000 ms and sampling starts above
    // 90000 ms. Past that length the excerpts cannot overlap, and the last one, starting at 75 %,
    // fits before the end. An unknown duration of 0 means reading the whole file.
    plan.sampling = sampleSeconds > 0 && excerptMs > 0 && durationMs > excerptMs * 9 / 2;
    if (!plan.sampling) return plan;
    plan.excerptFrames = excerptMs * sampleRateHz / 1000;
    for (std::size_t i = 0; i < plan.seekMs.size(); ++i) {
        plan.seekMs[i] = durationMs * LoudnessExcerptPlan::kStartPercents[i] / 100;
    }
    return plan;
}

LoudnessScanResult scanLoudness(const LoudnessSourceOpener& open, const LoudnessScanRequest& request,
                                const std::atomic<bool>& cancelRequested) {
    auto opened = open(request.path, request.maxRateHz);
    if (!opened || !opened.value() || opened.value()->sampleRateHz() <= 0 ||
        opened.value()->channels() <= 0) {
        return LoudnessScanResult{};
    }
    LoudnessFrameSource& source = *opened.value();
    const int rateHz = source.sampleRateHz();
    const int channels = source.channels();

    const std::size_t capacity = kReadBufferBytes / sizeof(std::int32_t);
    // Filtering runs beside decoding; the samples reach the meter in read order.
    LoudnessMeterThread metering(rateHz, channels, capacity);

    const LoudnessExcerptPlan plan = planLoudnessExcerpts(source.durationMs(), request.sampleSeconds, rateHz);
    const int passes = plan.sampling ? static_cast<int>(plan.seekMs.size()) : 1;
    std::int64_t framesFed = 0;
    bool cancelled = false;
    for (int pass = 0; pass < passes && !cancelled; ++pass) {
        // A failed seek ends the reading but keeps what the earlier excerpts gave.
        if (plan.sampling && !source.seek(plan.seekMs[static_cast<std::size_t>(pass)])) break;
        std::int64_t passFrames = 0;
        while (true) {
            if (cancelRequested.load(std::memory_order_relaxed)) {
                cancelled = true;
                break;
            }
            std::int32_t* samples = metering.acquire();
            const std::int64_t count = source.read(samples, capacity);
            // The acquired buffer is not submitted, so the next acquire() returns the same one. A
            // read error ends the pass just as the end of the file does.
            if (count <= 0) break;
            const std::int64_t frames = count / channels;
            metering.submit(static_cast<std::size_t>(frames));
            framesFed += frames;
            passFrames += frames;
            // Checked after a whole buffer, so an excerpt can run over by part of one.
            if (plan.sampling && passFrames >= plan.excerptFrames) break;
        }
    }
    opened.value().reset();
    const KWeightingMeter& meter = metering.finish();

    LoudnessScanResult result;
    // A peak of 0.5 gives about -6.02 dBFS; zero has no logarithm and takes the fixed floor.
    result.peakDbfs = meter.peak() > 0.0 ? 20.0 * std::log10(meter.peak()) : kSilentPeakDbfs;
    result.seconds = static_cast<double>(framesFed) / static_cast<double>(rateHz);
    // A cancelled scan still reports the peak and seconds reached, but leaves lufs at its default.
    if (cancelled) {
        result.code = LoudnessScanCode::cancelled;
        return result;
    }
    const double lufs = meter.integratedLoudness();
    if (std::isfinite(lufs)) {
        result.code = LoudnessScanCode::measured;
        result.lufs = lufs;
    } else {
        result.code = LoudnessScanCode::nothingGated;
    }
    return result;
}

}  // namespace torvelina::engine

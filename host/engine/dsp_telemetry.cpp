/*
 * Passes DSP readings from the render thread to the snapshot through individual atomic cells. The
 * store methods overwrite the cells after processing, the reset methods put idle values back, and
 * copyTo gathers the latest values into an EngineSnapshot. Nothing ties the cells together, so a
 * copy taken during a store can mix values from two updates.
 */
#include "host/engine/dsp_telemetry.h"

namespace torvelina::engine {

void DynamicBandCells::store(const DynamicBandTelemetry& band) noexcept {
    frequencyHz = band.frequencyHz;
    quality = band.quality;
    maximumCutDb = band.maximumCutDb;
    detectorLevelDb = band.detectorLevelDb;
    thresholdDb = band.thresholdDb;
    requestedGainDb = band.requestedGainDb;
    appliedGainDb = band.appliedGainDb;
    isLearning = band.isLearning;
    bypassed = band.bypassed;
}

DynamicBandTelemetry DynamicBandCells::load() const noexcept {
    // The values are matched by position, so their order must follow the field order of
    // DynamicBandTelemetry; swapping two doubles would still compile.
    return {frequencyHz.load(),     quality.load(),     maximumCutDb.load(),
            detectorLevelDb.load(), thresholdDb.load(), requestedGainDb.load(),
            appliedGainDb.load(),   isLearning.load(),  bypassed.load()};
}

void DspTelemetry::storeDynamic(const DynamicBandTelemetry& summary,
                                const std::array<DynamicBandTelemetry, kDynamicBandCount>& bands) noexcept {
    summary_.store(summary);
    // The index is the band's identity from here to the snapshot, so callers must pass the bands
    // in a fixed order.
    for (int i = 0; i < kDynamicBandCount; ++i) bands_[i].store(bands[i]);
}

void DspTelemetry::resetDynamic() noexcept {
    // The summary's reset values differ from a band's only in frequency and quality, which the
    // summary does not report.
    summary_.store(DynamicBandTelemetry{});
    for (auto& band : bands_) band.store(DynamicBandTelemetry{});
}

void DspTelemetry::storeCompressor(double detectorLevelDb, double requestedGainDb,
                                   double appliedGainDb) noexcept {
    compressorDetectorLevelDb_ = detectorLevelDb;
    compressorRequestedGainDb_ = requestedGainDb;
    compressorAppliedGainDb_ = appliedGainDb;
}

void DspTelemetry::reset() noexcept {
    resetDynamic();
    resetCompressor();
    // A limiter gain of 0 dB means no reduction, the same resting value the cell starts with.
    storeLimiter(0.0);
}

void DspTelemetry::copyTo(EngineSnapshot& snapshot) const noexcept {
    // Loads the whole summary but publishes five of its fields; frequency, quality, maximum cut
    // and the bypass flag reach the snapshot only per band.
    const DynamicBandTelemetry summary = summary_.load();
    snapshot.detectorLevelDb = summary.detectorLevelDb;
    snapshot.thresholdDb = summary.thresholdDb;
    snapshot.requestedGainDb = summary.requestedGainDb;
    snapshot.appliedGainDb = summary.appliedGainDb;
    snapshot.isLearning = summary.isLearning;
    for (int i = 0; i < kDynamicBandCount; ++i) snapshot.dynamicBands[i] = bands_[i].load();
    snapshot.compressorDetectorLevelDb = compressorDetectorLevelDb_;
    snapshot.compressorRequestedGainDb = compressorRequestedGainDb_;
    snapshot.compressorAppliedGainDb = compressorAppliedGainDb_;
    snapshot.limiterGainDb = limiterGainDb_;
}

}  // namespace torvelina::engine

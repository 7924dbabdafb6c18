#pragma once
// DSP telemetry as the render thread last left it: the dynamic EQ summary and its bands, the
// compressor and the limiter. Written by the render thread, read by the snapshot, no lock.

#include <array>

#include "host/engine/engine_snapshot.h"
#include "host/engine/relaxed_atomic.h"

namespace torvelina::engine {

struct DynamicBandCells {
    RelaxedAtomic<double> frequencyHz{0.0};
    RelaxedAtomic<double> quality{1.0};
    RelaxedAtomic<double> maximumCutDb{0.0};
    RelaxedAtomic<double> detectorLevelDb{kSilentLevelDb};
    RelaxedAtomic<double> thresholdDb{kSilentLevelDb};
    RelaxedAtomic<double> requestedGainDb{0.0};
    RelaxedAtomic<double> appliedGainDb{0.0};
    RelaxedAtomic<bool> isLearning{false};
    RelaxedAtomic<bool> bypassed{false};

    void store(const DynamicBandTelemetry& band) noexcept;
    DynamicBandTelemetry load() const noexcept;
};

class DspTelemetry {
public:
    void storeDynamic(const DynamicBandTelemetry& summary,
                      const std::array<DynamicBandTelemetry, kDynamicBandCount>& bands) noexcept;
    void resetDynamic() noexcept;
    void storeCompressor(double detectorLevelDb, double requestedGainDb, double appliedGainDb) noexcept;
    void resetCompressor() noexcept { storeCompressor(kSilentLevelDb, 0.0, 0.0); }
    void storeLimiter(double gainDb) noexcept { limiterGainDb_.store(gainDb); }
    void reset() noexcept;

    void copyTo(EngineSnapshot& snapshot) const noexcept;

private:
    DynamicBandCells summary_;
    std::array<DynamicBandCells, kDynamicBandCount> bands_;
    RelaxedAtomic<double> compressorDetectorLevelDb_{kSilentLevelDb};
    RelaxedAtomic<double> compressorRequestedGainDb_{0.0};
    RelaxedAtomic<double> compressorAppliedGainDb_{0.0};
    RelaxedAtomic<double> limiterGainDb_{0.0};
};

}  // namespace torvelina::engine

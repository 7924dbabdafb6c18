#pragma once
// The native dynamic equalizer: seven fixed bands in series. The application sends one set of
// band settings; the bank replaces frequency, qualities and time constants by its own per-band
// table and scales the deepest cut per band.

#include "host/engine/dsp/dynamic_eq_band.h"
#include "host/engine/dsp/dynamic_eq_band_settings.h"
#include "platform/base/result.h"

#include <array>
#include <cstddef>
#include <vector>

namespace torvelina::dsp {

class DynamicEqBank {
public:
    static constexpr std::size_t bandCount = 7;

    // Configuring thread. A band whose frequency the rate cannot carry (above 0.49 x the rate,
    // the 14 kHz band of a 22,050 Hz track) is bypassed for that track; the first band that
    // refuses its settings otherwise fails the whole bank with its text.
    static Result<DynamicEqBank> create(const DynamicEqBandSettings& settings, double sampleRateHz);

    // The effective settings of each band, in band order, before any range check.
    static std::array<DynamicEqBandSettings, bandCount> bandSettingsFor(
        const DynamicEqBandSettings& settings);

    // Render thread. Band 1 over the whole block, then band 2, and so on.
    void process(float* block, std::size_t frames) noexcept;

    // Render thread.
    void reset() noexcept;

    // Render thread, after a block. A bypassed band reports the resting values.
    std::array<DynamicEqBandTelemetry, bandCount> telemetry() const noexcept;

    // Any thread: whether band `index` is bypassed for this track's rate.
    bool bandBypassed(std::size_t index) const noexcept { return index < bandCount && bypassed_[index]; }

    const std::array<DynamicEqBandSettings, bandCount>& bandSettings() const noexcept {
        return bandSettings_;
    }

private:
    DynamicEqBank(const std::array<DynamicEqBandSettings, bandCount>& bandSettings,
                  std::vector<DynamicEqBand> bands, std::array<bool, bandCount> bypassed);

    std::array<DynamicEqBandSettings, bandCount> bandSettings_;
    std::vector<DynamicEqBand> bands_;  // the bands the rate carries, in band order, filled at build
    std::array<bool, bandCount> bypassed_{};
};

}  // namespace torvelina::dsp

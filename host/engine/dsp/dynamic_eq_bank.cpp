/*
 * Turns one set of caller settings into a series of up to seven bands that work in place on the
 * same block. Building first derives every band's settings from bandTable, then creates a
 * DynamicEqBand for each frequency the rate can carry, and passes settings, built bands and bypass
 * flags on together. Bypassed bands are not stored, so bands_ can be shorter than the other two
 * arrays, and telemetry has to map one numbering onto the other.
 */
#include "host/engine/dsp/dynamic_eq_bank.h"

#include <cmath>
#include <utility>

namespace torvelina::dsp {

namespace {

struct BandRow {
    double frequencyHz;
    double quality;  // serves the bell and the detector alike
    // Share of the caller's maximum cut this band may use: with 12 dB set, 0.25 in the 63 Hz row
    // gives 3 dB and 0.50 in the 2500 Hz row gives 6 dB.
    double cutFactor;
    double detectorAttackMs;
    double detectorReleaseMs;
    double gainAttackMs;
    double gainReleaseMs;
};

constexpr std::array<BandRow, DynamicEqBank::bandCount> bandTable{{
    {63.0, 0.85, 0.25, 25.0, 180.0, 40.0, 260.0},
    {160.0, 0.95, 0.30, 20.0, 140.0, 35.0, 230.0},
    {400.0, 1.05, 0.35, 16.0, 110.0, 28.0, 200.0},
    {1000.0, 1.10, 0.40, 12.0, 90.0, 22.0, 180.0},
    {2500.0, 1.25, 0.50, 8.0, 70.0, 16.0, 150.0},
    {6300.0, 1.35, 0.45, 5.0, 55.0, 12.0, 120.0},
    {14000.0, 1.00, 0.35, 4.0, 45.0, 10.0, 100.0},
}};

}  // namespace

std::array<DynamicEqBandSettings, DynamicEqBank::bandCount> DynamicEqBank::bandSettingsFor(
    const DynamicEqBandSettings& settings) {
    std::array<DynamicEqBandSettings, bandCount> result;
    for (std::size_t i = 0; i < bandCount; ++i) {
        const BandRow& row = bandTable[i];
        // Starting from a copy lets the fields the table does not replace carry over from the
        // caller to each band.
        DynamicEqBandSettings band = settings;
        band.frequencyHz = row.frequencyHz;
        band.quality = row.quality;
        band.detectorQuality = row.quality;
        band.maximumCutDb = settings.maximumCutDb * row.cutFactor;
        band.detectorAttackMs = row.detectorAttackMs;
        band.detectorReleaseMs = row.detectorReleaseMs;
        band.gainAttackMs = row.gainAttackMs;
        band.gainReleaseMs = row.gainReleaseMs;
        result[i] = band;
    }
    return result;
}

Result<DynamicEqBank> DynamicEqBank::create(const DynamicEqBandSettings& settings, double sampleRateHz) {
    const auto bandSettings = bandSettingsFor(settings);
    std::vector<DynamicEqBand> bands;
    bands.reserve(bandCount);
    std::array<bool, bandCount> bypassed{};
    for (std::size_t i = 0; i < bandCount; ++i) {
        const DynamicEqBandSettings& band = bandSettings[i];
        // Only the track's rate makes such a band invalid: the track plays without it.
        if (std::isfinite(sampleRateHz) && std::isfinite(band.frequencyHz) &&
            band.frequencyHz > highestBandFrequencyHz(sampleRateHz)) {
            bypassed[i] = true;
            continue;
        }
        // A non-finite rate skips the bypass test and arrives here, so this call has to judge it;
        // one refusal discards the bands already built.
        auto built = DynamicEqBand::create(band, sampleRateHz);
        if (!built) {
            return Result<DynamicEqBank>::failure(built.errorMessage());
        }
        bands.push_back(std::move(built).value());
    }
    return DynamicEqBank(bandSettings, std::move(bands), bypassed);
}

DynamicEqBank::DynamicEqBank(const std::array<DynamicEqBandSettings, bandCount>& bandSettings,
                             std::vector<DynamicEqBand> bands, std::array<bool, bandCount> bypassed)
    : bandSettings_(bandSettings), bands_(std::move(bands)), bypassed_(bypassed) {}

void DynamicEqBank::process(float* block, std::size_t frames) noexcept {
    if (block == nullptr || frames == 0) {
        return;
    }
    for (DynamicEqBand& band : bands_) {
        band.process(block, frames);
    }
}

void DynamicEqBank::reset() noexcept {
    for (DynamicEqBand& band : bands_) {
        band.reset();
    }
}

std::array<DynamicEqBandTelemetry, DynamicEqBank::bandCount> DynamicEqBank::telemetry() const noexcept {
    std::array<DynamicEqBandTelemetry, bandCount> result;
    std::size_t carried = 0;
    for (std::size_t i = 0; i < bandCount; ++i) {
        // The second index advances only for stored bands, which keeps it inside bands_. At 22,050
        // Hz entry 6 is bypassed: it keeps its default values, and carried ends at 6.
        if (!bypassed_[i]) result[i] = bands_[carried++].telemetry();
    }
    return result;
}

}  // namespace torvelina::dsp

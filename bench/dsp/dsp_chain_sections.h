#pragma once
// The section lists a full chain runs: 32 static EQ sections, the bass effect's four peaks and the
// crystal effect's two peaks and high shelf, all at amount 1, designed at the given rate.

#include "host/engine/dsp/biquad_section.h"
#include "tests/dsp/support/rbj_sections.h"

#include <cmath>
#include <vector>

namespace torvelina::dsp::bench {

inline std::vector<BiquadSection> staticSections(double sampleRateHz, int count = 32) {
    std::vector<BiquadSection> sections;
    for (int i = 0; i < count; ++i) {
        const double frequencyHz = 20.0 * std::pow(1000.0, (i + 0.5) / count);  // 20 Hz .. 20 kHz
        const double gainDb = (i % 2 == 0 ? 1.0 : -1.0) * (1.0 + i % 5);
        sections.push_back(testing::peakingSection(frequencyHz, gainDb, 2.0, sampleRateHz));
    }
    return sections;
}

inline std::vector<BiquadSection> bassSections(double sampleRateHz) {
    return {testing::peakingSection(59.87154589440979, 11.800663044410836, 0.5, sampleRateHz),
            testing::peakingSection(92.83177667225557, 1.1599764157906984, 2.0, sampleRateHz),
            testing::peakingSection(277.8990988746275, -1.9488155018648698, 1.4, sampleRateHz),
            testing::peakingSection(598.7154589440978, -0.32033350745004224, 1.0, sampleRateHz)};
}

inline std::vector<BiquadSection> crystalSections(double sampleRateHz) {
    return {testing::peakingSection(223.17679850154968, -1.2904439535900243, 0.707, sampleRateHz),
            testing::peakingSection(3460.391477691789, 0.5019552413252707, 1.0, sampleRateHz),
            testing::highShelfSection(6680.96996702649, 5.429197150796521, 1.0, sampleRateHz)};
}

}  // namespace torvelina::dsp::bench

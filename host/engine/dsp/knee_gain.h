#pragma once
// The downward gain computer shared by the dynamic EQ and the compressor: how many dB to take
// off for a level `overDb` above the threshold, with a quadratic soft knee of width `kneeDb`.

namespace torvelina::dsp {

// Never positive. A knee width of 0 (or below) is a hard knee.
inline double kneeGainDb(double overDb, double ratio, double kneeDb) noexcept {
    const double slope = 1.0 / ratio - 1.0;
    if (kneeDb <= 0.0) {
        return overDb <= 0.0 ? 0.0 : slope * overDb;
    }
    const double halfKnee = kneeDb / 2.0;
    if (overDb <= -halfKnee) {
        return 0.0;
    }
    if (overDb >= halfKnee) {
        return slope * overDb;
    }
    const double intoKnee = overDb + halfKnee;
    return slope * intoKnee * intoKnee / (2.0 * kneeDb);
}

}  // namespace torvelina::dsp

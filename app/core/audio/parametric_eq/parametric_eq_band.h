#pragma once
// One equalizer band as the designer takes it: type, centre or corner frequency, gain, Q for a
// peak and slope S for the shelves. A disabled band designs to the identity and is left out of
// response sums.

namespace torvelina::audio {

// The designer dispatches on this order.
enum class ParametricEqFilterType { peak, lowShelf, highShelf };

struct ParametricEqBand {
    ParametricEqFilterType type = ParametricEqFilterType::peak;
    double frequencyHz = 1000.0;
    double gainDb = 0.0;
    double quality = 1.0;
    double shelfSlope = 1.0;
    bool enabled = true;

    ParametricEqBand copyWith(double newGainDb) const {
        ParametricEqBand band = *this;
        band.gainDb = newGainDb;
        return band;
    }
    bool operator==(const ParametricEqBand&) const = default;
};

}  // namespace torvelina::audio

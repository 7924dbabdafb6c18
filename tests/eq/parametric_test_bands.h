#pragma once
// Bands the parametric equalizer tests are built from.

#include "app/core/audio/parametric_eq/parametric_eq_band.h"

namespace eq_testing {

// A peak band of of quality `quality`, switched on unless told otherwise.
inline torvelina::audio::ParametricEqBand peak(double frequencyHz, double gainDb, double quality = 1.0,
                                               bool enabled = true) {
    return {torvelina::audio::ParametricEqFilterType::peak, frequencyHz, gainDb, quality, 1.0, enabled};
}

}  // namespace eq_testing

/*
 * Computes the fade curve once, on the first call, and hands out the same table afterwards.
 */
#include "host/engine/crossfade_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvelina::engine {

const CrossfadeTable& crossfadeTable() {
    static const CrossfadeTable table = [] {
        CrossfadeTable values{};
        const double last = static_cast<double>(kCrossfadeFrames - 1);
        // The divisor is 3071, so entry 1024 is about 0.25; the last entry is set apart to avoid
        // rounding.
        for (std::uint32_t i = 0; i + 1 < kCrossfadeFrames; ++i) {
            const double x = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / last);
            values[i] = static_cast<float>(std::clamp(x, 0.0, 1.0));
        }
        values[kCrossfadeFrames - 1] = 1.0f;
        return values;
    }();
    return table;
}

}  // namespace torvelina::engine

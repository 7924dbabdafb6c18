/*
 * Derives a full set of reverb parameters from a room size by finding the two neighbouring table
 * rows and blending them linearly. The decay times are then scaled by the caller's factor, the
 * high one also by damping.
 */
#include "host/engine/dsp/reverb_room.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace torvelina::dsp {

namespace {

struct RoomRow {
    double key;
    ReverbRoomParameters values;
};

constexpr std::array<RoomRow, 4> roomTable{{
    {0.7, {0.22, 0.09, 600.0, 8.0, 0.7, 0.55, 0.4, 0.05}},
    {0.87, {0.38, 0.16, 550.0, 35.0, 0.75, 0.625, 0.8, 0.08}},
    {0.93, {0.55, 0.26, 480.0, 65.0, 0.78, 0.65, 1.2, 0.1}},
    {0.965, {0.72, 0.38, 400.0, 100.0, 0.8, 0.68, 1.5, 0.12}},
}};

double lerp(double lower, double upper, double t) noexcept { return lower + t * (upper - lower); }

}  // namespace

ReverbRoomParameters reverbRoomParameters(double roomSize, double damping, double decayScale) noexcept {
    const double r = std::clamp(roomSize, roomTable.front().key, roomTable.back().key);
    std::size_t lower = 0;
    // Finds the last row whose key is not above r, which needs the keys in ascending order. For
    // 0.9 that is the 0.87 row, and t = 0.03 / 0.06 = 0.5, so the low decay is 0.465 s before
    // scaling.
    for (std::size_t i = 1; i < roomTable.size() && roomTable[i].key <= r; ++i) {
        lower = i;
    }
    // At the largest key both indices name the last row; the span is then 0, and the test below
    // avoids dividing by it.
    const std::size_t upper = std::min(lower + 1, roomTable.size() - 1);
    const double span = roomTable[upper].key - roomTable[lower].key;
    const double t = span > 1e-9 ? (r - roomTable[lower].key) / span : 0.0;

    const ReverbRoomParameters& a = roomTable[lower].values;
    const ReverbRoomParameters& b = roomTable[upper].values;
    ReverbRoomParameters p;
    p.lowDecaySeconds = lerp(a.lowDecaySeconds, b.lowDecaySeconds, t) * decayScale;
    // Damping 0.5 gives a factor of 1.0 and leaves the table's decay as it is.
    p.highDecaySeconds = lerp(a.highDecaySeconds, b.highDecaySeconds, t) * decayScale *
                         (1.25 - 0.5 * std::clamp(damping, 0.0, 1.0));
    p.crossoverHz = lerp(a.crossoverHz, b.crossoverHz, t);
    p.preDelayMs = lerp(a.preDelayMs, b.preDelayMs, t);
    p.diffusion1 = std::clamp(lerp(a.diffusion1, b.diffusion1, t), 0.0, 0.85);
    p.diffusion2 = std::clamp(lerp(a.diffusion2, b.diffusion2, t), 0.0, 0.85);
    p.modulationDepth = lerp(a.modulationDepth, b.modulationDepth, t);
    p.crossFeed = lerp(a.crossFeed, b.crossFeed, t);
    return p;
}

}  // namespace torvelina::dsp

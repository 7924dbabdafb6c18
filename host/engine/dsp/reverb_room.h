#pragma once
// The reverb's built-in room table: room size picks and interpolates a row that sets decay times,
// damping crossover, pre-delay, diffusion, modulation depth and cross-feed.

namespace torvelina::dsp {

struct ReverbRoomParameters {
    double lowDecaySeconds = 0.0;
    double highDecaySeconds = 0.0;
    double crossoverHz = 0.0;
    double preDelayMs = 0.0;
    double diffusion1 = 0.0;
    double diffusion2 = 0.0;
    double modulationDepth = 0.0;
    double crossFeed = 0.0;
};

// roomSize is clamped to the table's keys (0.7..0.965); damping (0..1) shortens the high-band decay
// from 1.25 to 0.75 times its table value; decayScale scales both decays.
ReverbRoomParameters reverbRoomParameters(double roomSize, double damping, double decayScale) noexcept;

}  // namespace torvelina::dsp

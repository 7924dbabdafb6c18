#pragma once
// One indicator light: its level (the last target, 0..1) and its flash, a glow that jumps up
// while the level climbs fast (fully at 1.8 a second or faster) and otherwise fades with a
// half-life of 0.14 s. A steady level leaves no flash.

namespace torvelina {

struct SignalLightEnvelope {
    double level = 0.0;
    double flash = 0.0;

    // The envelope `dtSeconds` later (clamped to 1/240..0.1 s; 1/60 s when not finite) with
    // `target` as the new level (clamped to 0..1; 0 when not finite).
    SignalLightEnvelope next(double dtSeconds, double target) const;

    bool operator==(const SignalLightEnvelope&) const = default;
};

}  // namespace torvelina

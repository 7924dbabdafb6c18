#pragma once
// How the radar's sweep moves from one frame to the next: its pace (turns per 5 s, 0 to 8; none
// stops it) eases in over about 0.6 s, its visibility follows over about 0.35 s (dimmer below pace
// 1), and the angle advances by the eased pace. A step that changes too little to see reports no
// change, so a resting sweep costs no drawing. Pure; the widget feeds it the frame ticker's time.

#include <optional>

namespace torvelina {

struct EtherRadarSweepMotion {
    static constexpr double kMaxPace = 8.0;

    double angle = 0;       // radians, 0 .. 2π
    double visibility = 0;  // 0 .. 1
    double smoothedPace = 0;

    // The motion after `dtSeconds`, or none when nothing visible changed (a step of no time, or
    // one below the thresholds). The eased pace is kept in either case.
    std::optional<EtherRadarSweepMotion> stepped(std::optional<double> pace, double dtSeconds);
    bool operator==(const EtherRadarSweepMotion&) const = default;
};

}  // namespace torvelina

#pragma once
// What the equalizer asks of the sound, less the engine's report: whether its curve shapes the
// sound and which effects the user switched on. The signal path screens compare these to tell
// whether what they show would change.

#include "app/features/eq/presentation/providers/eq_state.h"

namespace torvelina {

struct EqRequests {
    // Enabled, a plan applied, and that plan does something.
    bool active = false;
    int sectionCount = 0;
    bool dynamic = false, compressor = false, gravity = false, crystal = false, reverb = false;
    bool fixedGain = false;  // switched on with a gain above 0 dB
    bool operator==(const EqRequests&) const = default;

    EqRequests() = default;
    explicit EqRequests(const EqState& eq);
};

}  // namespace torvelina

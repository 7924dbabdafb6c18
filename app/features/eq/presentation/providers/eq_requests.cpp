/*
 * Reduces an equalizer state to the few values that EqRequests compares.
 */
#include "app/features/eq/presentation/providers/eq_requests.h"

namespace torvelina {

EqRequests::EqRequests(const EqState& eq) {
    const auto& plan = eq.appliedPlan();
    // A plan without sections still counts when its preamp is, say, -3 dB; with 0.0 dB it changes
    // nothing.
    active = eq.document().enabled() && plan && (!plan->sections.isEmpty() || plan->preampDb != 0.0);
    sectionCount = plan ? int(plan->sections.size()) : 0;
    dynamic = eq.isDynamicEqEnabled();
    compressor = eq.isCompressorEnabled();
    gravity = eq.isBassEnabled();
    crystal = eq.isCrystalEnabled();
    reverb = eq.isReverbEnabled();
    fixedGain = eq.isFixedGainEnabled() && eq.fixedGainDb() > 0.0;
}

}  // namespace torvelina

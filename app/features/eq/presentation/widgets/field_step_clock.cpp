/*
 * Closes a gap exponentially: when dt equals halfLifeSeconds, 0 toward 8 becomes 4.
 */
#include "app/features/eq/presentation/widgets/field_step_clock.h"

#include <cmath>

namespace torvelina {

double halfLifeStep(double value, double target, double dt, double halfLifeSeconds) {
    return value + (target - value) * (1.0 - std::exp2(-dt / halfLifeSeconds));
}

}  // namespace torvelina

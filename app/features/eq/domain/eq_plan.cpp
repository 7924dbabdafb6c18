/*
 * Derives variants of a plan by copying it and changing the copy, so the source plan stays as it
 * was. A changed copy gets a suffix on its id, which keeps it apart from its source, while a call
 * with nothing to change returns the plan under its old id.
 */
#include "app/features/eq/domain/eq_plan.h"

#include "app/core/utils/number_text.h"
#include "app/core/utils/value_errors.h"

#include <cmath>

namespace torvelina::eq {

EqPlan EqPlan::withoutPeakGuard() const {
    if (limiterPolicy == EqLimiterPolicy::off && !forcePeakProtection) return *this;
    EqPlan plan = *this;
    plan.limiterPolicy = EqLimiterPolicy::off;
    plan.forcePeakProtection = false;
    plan.id += QStringLiteral("-no-guard");
    return plan;
}

EqPlan EqPlan::withAdditionalGainDb(double gainDb) const {
    if (!std::isfinite(gainDb) || gainDb < 0.0 || gainDb > 6.0)
        throw ArgumentError::value(gainDb, QStringLiteral("gainDb"),
                                   QStringLiteral("must be finite and inside 0..6 dB"));
    if (gainDb == 0.0) return *this;
    EqPlan plan = *this;
    plan.preampDb = preampDb + gainDb;
    // Recomputed from the new total, so both forms of the preamp agree: -6 dB raised by 6 gives 0
    // dB and a factor of 1.
    plan.preampLinear = std::pow(10.0, plan.preampDb / 20.0);
    plan.maximumBoostDb = maximumBoostDb + gainDb;
    // eqGainDb stays, because the sections themselves have not changed.
    for (EqResponsePoint& point : plan.response) point.outputGainDb += gainDb;
    plan.forcePeakProtection = true;
    plan.id += QStringLiteral("-gain-") + fixedNumberText(gainDb, 3);
    return plan;
}

EqPlan EqPlan::withoutStaticEq() const {
    if (sections.isEmpty() && preampDb == 0.0) return *this;
    EqPlan plan = *this;
    plan.sections.clear();
    plan.preampDb = 0.0;
    plan.preampLinear = 1.0;
    plan.maximumBoostDb = 0.0;
    plan.fitRmsDb = 0.0;
    for (EqResponsePoint& point : plan.response) {
        point.eqGainDb = 0.0;
        point.outputGainDb = 0.0;
    }
    plan.id += QStringLiteral("-static-bypass");
    return plan;
}

}  // namespace torvelina::eq

/*
 * Builds the graphic surface's state and answers whether its curve is flat.
 */
#include "app/features/smart_eq/presentation/providers/simple_eq_state.h"

#include "app/features/smart_eq/data/simple_eq_store.h"
#include "app/features/smart_eq/domain/simple_eq_projection.h"

#include <algorithm>
#include <cmath>

namespace torvelina::smart_eq {

SimpleEqState SimpleEqState::initial() { return {SimpleEqStore::defaultDocument(), true}; }

SimpleEqState::SimpleEqState(eq::EqDocument document, bool isLoading)
    : document_(std::move(document)), isLoading_(isLoading) {
    // Filled in point order, so index i means the same band here and in graphicPoints(), which
    // resampling relies on.
    for (const eq::EqPoint& point : document_.graphicPoints()) bandFrequencies_.append(point.frequencyHz);
}

// A document without points counts as flat, since all_of is true for an empty range.
bool SimpleEqState::isFlat() const {
    const QList<eq::EqPoint>& points = document_.graphicPoints();
    return std::all_of(points.begin(), points.end(), [](const eq::EqPoint& p) { return SimpleEqProjection::isFlatGain(p.gainDb); });
}

}  // namespace torvelina::smart_eq

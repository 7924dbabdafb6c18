#pragma once
// Turns a free curve (64 or 128 points on a log grid) into at most the mode's section budget of
// peaks and shelves whose summed response follows it. Greedy pursuit: smooth the target, build
// a dictionary of unit-gain candidate filters, shortlist those that best explain the remaining
// error, try each at four gain scales exactly, keep the best, and repeat until the error is
// small, the budget is spent or nothing improves enough. Deterministic: same input, same nodes.

#include "app/features/eq/domain/eq_document.h"

#include <QList>

namespace torvelina::eq {

struct EqCurveFitResult {
    QList<EqParametricNode> nodes;  // sorted, enabled, ids advanced_fit_00, 01, ...
    double rmsErrorDb = 0.0;        // against the unsmoothed target over the usable points
};

class EqCurveFitter {
public:
    static constexpr double maximumSectionGainDb = 12.0;

    // Reads only the mode and the advanced points. ArgumentError naming document (not an
    // advanced mode) or sampleRate (not finite, outside 8000..768000 Hz, or fewer than two
    // points at or below 0.47 fs).
    EqCurveFitResult fit(const EqDocument& document, double sampleRateHz) const;
};

}  // namespace torvelina::eq

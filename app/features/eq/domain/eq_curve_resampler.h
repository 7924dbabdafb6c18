#pragma once
// Lays any point curve onto the advanced64 grid (linear in log frequency between points, flat
// beyond the ends) so that the curve fitter can fit it.

#include "app/features/eq/domain/eq_document.h"

#include <QList>

namespace torvelina::eq {

class EqCurveResampler {
public:
    // `points` sorted by rising frequency; their enabled flags are not looked at. Returns the 64
    // enabled points "advanced64_<i>", or none when given none.
    static QList<EqPoint> resample(const QList<EqPoint>& points);
    static double interpolateGain(const QList<EqPoint>& points, double frequencyHz);
};

}  // namespace torvelina::eq

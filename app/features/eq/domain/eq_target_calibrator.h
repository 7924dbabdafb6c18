#pragma once
// Preset targets say what the curve should read at their centre frequencies; neighbouring peaks
// overlap, so their gains are solved for (Gauss-Seidel sweeps) until the summed response hits
// every target within 0.002 dB, or the best of 64 sweeps is kept.

#include "app/features/eq/domain/eq_document.h"

#include <QList>

namespace torvelina::eq {

class EqTargetCalibrator {
public:
    static constexpr double toleranceDb = 0.002;
    static constexpr int maximumSweeps = 64;
    static constexpr double maximumGainDb = 12.0;

    // Same order, ids and fields, gains calibrated. Returned unchanged when fewer than two are
    // enabled, an enabled target is not a peak, or two enabled targets coincide. ArgumentError
    // naming sampleRate when it is not finite or not above 0 (checked before anything else).
    static QList<EqParametricNode> calibrate(const QList<EqParametricNode>& targets, double sampleRateHz);
};

}  // namespace torvelina::eq

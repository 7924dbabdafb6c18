#pragma once
// A parametric document holds two layers: preset targets (ids beginning "builtin_") whose gains
// say what the curve should read at their centres, and the user's corrections, heard exactly as
// set. Everything that turns a parametric document into sound or a drawn curve goes through
// these operations.

#include "app/core/audio/parametric_eq/parametric_eq_band.h"
#include "app/features/eq/domain/eq_document.h"

#include <QList>

namespace torvelina::eq {

class EqLayers {
public:
    static constexpr const char* presetTargetPrefix = "builtin_";

    // Case-sensitive prefix test.
    static bool isPresetTarget(const EqParametricNode& node);
    static QList<EqParametricNode> presetTargets(const QList<EqParametricNode>& nodes);
    static QList<EqParametricNode> corrections(const QList<EqParametricNode>& nodes);
    // The calibrated targets in order, then the corrections unchanged and in order.
    // ArgumentError naming sampleRate for a rate that is not finite or not above 0, even when
    // the list has no targets.
    static QList<EqParametricNode> effectiveNodes(const QList<EqParametricNode>& nodes, double sampleRateHz);
    static audio::ParametricEqBand asBand(const EqParametricNode& node);
    static QList<audio::ParametricEqBand> effectiveBands(const QList<EqParametricNode>& nodes,
                                                         double sampleRateHz);
    // The layered curve's gain at one frequency.
    static double gainDbAt(const QList<EqParametricNode>& nodes, double frequencyHz, double sampleRateHz);
};

}  // namespace torvelina::eq

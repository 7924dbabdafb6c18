/*
 * Turns parametric nodes into the data of a graph. One response is designed from the nodes'
 * effective bands and then read twice: across the log-spaced samples for the curve, and at each
 * correction's own frequency.
 */
#include "app/features/smart_eq/domain/parametric_eq_visual_model.h"

#include "app/features/eq/domain/eq_layers.h"
#include "app/features/eq/domain/parametric_eq_response.h"
#include "app/features/smart_eq/domain/simple_eq_projection.h"

namespace torvelina::smart_eq {

ParametricEqVisualModel ParametricEqVisualModel::of(const QList<eq::EqParametricNode>& nodes) {
    constexpr double rate = SimpleEqProjection::kSampleRateHz;
    ParametricEqVisualModel model;
    model.corrections = eq::EqLayers::corrections(nodes);
    const eq::DesignedEqResponse response(eq::EqLayers::effectiveBands(nodes, rate), rate);
    const QList<eq::ParametricEqResponsePoint> samples = response.sampleLogarithmic(kResponsePointCount);
    model.responsePoints.reserve(samples.size());
    for (const eq::ParametricEqResponsePoint& sample : samples)
        model.responsePoints.append({QStringLiteral("response_") + QString::number(sample.frequencyHz, 'f', 3),
                                     sample.frequencyHz, sample.gainDb, true});
    // This is the level of the whole response at that frequency, not the node's own gain, so a
    // marker placed by it lies on the total curve.
    for (const eq::EqParametricNode& correction : model.corrections)
        model.nodeCurveGainsDb[correction.id] = response.gainDbAt(correction.frequencyHz);
    return model;
}

}  // namespace torvelina::smart_eq

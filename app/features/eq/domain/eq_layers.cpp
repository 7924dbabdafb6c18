/*
 * Splits a node list by id prefix, has the preset targets calibrated, and joins both layers again
 * as filter bands for the response calculation. The gain reading uses the same band list that
 * callers can request.
 */
#include "app/features/eq/domain/eq_layers.h"

#include "app/features/eq/domain/eq_target_calibrator.h"
#include "app/features/eq/domain/parametric_eq_response.h"

namespace torvelina::eq {

using audio::ParametricEqBand;

bool EqLayers::isPresetTarget(const EqParametricNode& node) {
    return node.id.startsWith(QLatin1String(presetTargetPrefix), Qt::CaseSensitive);
}

QList<EqParametricNode> EqLayers::presetTargets(const QList<EqParametricNode>& nodes) {
    QList<EqParametricNode> targets;
    for (const EqParametricNode& node : nodes)
        if (isPresetTarget(node)) targets.append(node);
    return targets;
}

QList<EqParametricNode> EqLayers::corrections(const QList<EqParametricNode>& nodes) {
    QList<EqParametricNode> rest;
    for (const EqParametricNode& node : nodes)
        if (!isPresetTarget(node)) rest.append(node);
    return rest;
}

QList<EqParametricNode> EqLayers::effectiveNodes(const QList<EqParametricNode>& nodes, double sampleRateHz) {
    // Targets are calibrated without the corrections, so a correction adds to the preset's curve
    // instead of being compensated away. The call is made even with no targets, because the sample
    // rate is checked there.
    QList<EqParametricNode> effective = EqTargetCalibrator::calibrate(presetTargets(nodes), sampleRateHz);
    effective.append(corrections(nodes));
    return effective;
}

ParametricEqBand EqLayers::asBand(const EqParametricNode& node) {
    // Filled by position, so the order must follow the fields of ParametricEqBand; the id is
    // dropped.
    return {bandTypeOf(node.type), node.frequencyHz, node.gainDb,
            node.quality,          node.shelfSlope,  node.enabled};
}

QList<ParametricEqBand> EqLayers::effectiveBands(const QList<EqParametricNode>& nodes, double sampleRateHz) {
    QList<ParametricEqBand> bands;
    for (const EqParametricNode& node : effectiveNodes(nodes, sampleRateHz)) bands.append(asBand(node));
    return bands;
}

// Calibrates and builds the bands anew on each call, whatever the frequency.
double EqLayers::gainDbAt(const QList<EqParametricNode>& nodes, double frequencyHz, double sampleRateHz) {
    return ParametricEqResponse::gainDbAt(effectiveBands(nodes, sampleRateHz), frequencyHz, sampleRateHz);
}

}  // namespace torvelina::eq

#include "app/features/windows/audio/eq/windows_eq_layers.h"

#include "app/features/windows/audio/eq/parametric_eq_response.h"
#include "app/features/windows/audio/eq/windows_eq_target_calibrator.h"

namespace torvelina::eq {

using audio::ParametricEqBand;

bool WindowsEqLayers::isPresetTarget(const WindowsEqParametricNode& node) {
    return node.id.startsWith(QLatin1String(presetTargetPrefix), Qt::CaseSensitive);
}

QList<WindowsEqParametricNode> WindowsEqLayers::presetTargets(const QList<WindowsEqParametricNode>& nodes) {
    QList<WindowsEqParametricNode> targets;
    for (const WindowsEqParametricNode& node : nodes)
        if (isPresetTarget(node)) targets.append(node);
    return targets;
}

QList<WindowsEqParametricNode> WindowsEqLayers::corrections(const QList<WindowsEqParametricNode>& nodes) {
    QList<WindowsEqParametricNode> rest;
    for (const WindowsEqParametricNode& node : nodes)
        if (!isPresetTarget(node)) rest.append(node);
    return rest;
}

QList<WindowsEqParametricNode> WindowsEqLayers::effectiveNodes(const QList<WindowsEqParametricNode>& nodes,
                                                               double sampleRateHz) {
    QList<WindowsEqParametricNode> effective =
        WindowsEqTargetCalibrator::calibrate(presetTargets(nodes), sampleRateHz);
    effective.append(corrections(nodes));
    return effective;
}

ParametricEqBand WindowsEqLayers::asBand(const WindowsEqParametricNode& node) {
    return {bandTypeOf(node.type), node.frequencyHz, node.gainDb,
            node.quality,          node.shelfSlope,  node.enabled};
}

QList<ParametricEqBand> WindowsEqLayers::effectiveBands(const QList<WindowsEqParametricNode>& nodes,
                                                        double sampleRateHz) {
    QList<ParametricEqBand> bands;
    for (const WindowsEqParametricNode& node : effectiveNodes(nodes, sampleRateHz))
        bands.append(asBand(node));
    return bands;
}

double WindowsEqLayers::gainDbAt(const QList<WindowsEqParametricNode>& nodes, double frequencyHz,
                                 double sampleRateHz) {
    return ParametricEqResponse::gainDbAt(effectiveBands(nodes, sampleRateHz), frequencyHz, sampleRateHz);
}

}  // namespace torvelina::eq

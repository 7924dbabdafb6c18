#pragma once
// A parametric document holds two layers: preset targets (ids beginning "builtin_") whose gains
// say what the curve should read at their centres, and the user's corrections, heard exactly as
// set. Everything that turns a parametric document into sound or a drawn curve goes through
// these operations.

#include "app/core/audio/parametric_eq/parametric_eq_band.h"
#include "app/features/windows/audio/eq/windows_eq_document.h"

#include <QList>

namespace torvelina::eq {

class WindowsEqLayers {
public:
    static constexpr const char* presetTargetPrefix = "builtin_";

    // Case-sensitive prefix test.
    static bool isPresetTarget(const WindowsEqParametricNode& node);
    static QList<WindowsEqParametricNode> presetTargets(const QList<WindowsEqParametricNode>& nodes);
    static QList<WindowsEqParametricNode> corrections(const QList<WindowsEqParametricNode>& nodes);
    // The calibrated targets in order, then the corrections unchanged and in order.
    // ArgumentError naming sampleRate for a rate that is not finite or not above 0, even when
    // the list has no targets.
    static QList<WindowsEqParametricNode> effectiveNodes(const QList<WindowsEqParametricNode>& nodes,
                                                         double sampleRateHz);
    static audio::ParametricEqBand asBand(const WindowsEqParametricNode& node);
    static QList<audio::ParametricEqBand> effectiveBands(const QList<WindowsEqParametricNode>& nodes,
                                                         double sampleRateHz);
    // The layered curve's gain at one frequency.
    static double gainDbAt(const QList<WindowsEqParametricNode>& nodes, double frequencyHz,
                           double sampleRateHz);
};

}  // namespace torvelina::eq

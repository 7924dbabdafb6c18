#pragma once
// Small documents for the equalizer tests.

#include "app/features/windows/audio/eq/windows_eq_document.h"
#include "app/features/windows/audio/eq/windows_eq_frequency_sets.h"

#include <functional>

namespace eq_test {

using namespace torvelina::eq;

inline WindowsEqParametricNode node(const QString& id, double frequencyHz, double gainDb,
                                    WindowsEqFilterType type = WindowsEqFilterType::peak,
                                    double quality = 1.0, double shelfSlope = 1.0, bool enabled = true) {
    return {id, type, frequencyHz, gainDb, quality, shelfSlope, enabled};
}

inline WindowsEqDocument parametric(QList<WindowsEqParametricNode> nodes,
                                    WindowsEqMode mode = WindowsEqMode::parametric24,
                                    WindowsEqLimiterPolicy limiter = WindowsEqLimiterPolicy::protect) {
    return WindowsEqDocument({.presetId = QStringLiteral("test"),
                              .name = QStringLiteral("Test"),
                              .mode = mode,
                              .enabled = true,
                              .parametricNodes = std::move(nodes),
                              .limiterPolicy = limiter});
}

// A graphic or advanced document whose gain at each frequency comes from `gainAt`.
inline WindowsEqDocument pointCurve(WindowsEqMode mode, const std::function<double(double, int)>& gainAt) {
    const WindowsEqDocument flat =
        WindowsEqDocument::flat(mode, QStringLiteral("Curve"), QStringLiteral("curve"));
    WindowsEqDocument::Fields fields = flat.fields();
    fields.enabled = true;
    QList<WindowsEqPoint>& points =
        familyOf(mode) == WindowsEqFamily::graphic ? fields.graphicPoints : fields.advancedPoints;
    for (int i = 0; i < points.size(); ++i) points[i].gainDb = gainAt(points[i].frequencyHz, i);
    return WindowsEqDocument(std::move(fields));
}

}  // namespace eq_test

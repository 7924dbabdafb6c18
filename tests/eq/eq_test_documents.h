/*
 * Builds equalizer documents for the tests from a few arguments. A node list goes into a
 * parametric document as it is, while a graphic or advanced document starts from the flat one of
 * its mode and has its gains filled in by a function. Both kinds come out enabled.
 */
#pragma once
// Small documents for the equalizer tests.

#include "app/features/eq/domain/eq_document.h"
#include "app/features/eq/domain/eq_frequency_sets.h"

#include <functional>

namespace eq_test {

using namespace torvelina::eq;

inline EqParametricNode node(const QString& id, double frequencyHz, double gainDb,
                             EqFilterType type = EqFilterType::peak, double quality = 1.0,
                             double shelfSlope = 1.0, bool enabled = true) {
    // The braces fill the node's members by position, so this order must match the one declared in
    // EqParametricNode.
    return {id, type, frequencyHz, gainDb, quality, shelfSlope, enabled};
}

inline EqDocument parametric(QList<EqParametricNode> nodes, EqMode mode = EqMode::parametric24,
                             EqLimiterPolicy limiter = EqLimiterPolicy::protect) {
    return EqDocument({.presetId = QStringLiteral("test"),
                       .name = QStringLiteral("Test"),
                       .mode = mode,
                       .enabled = true,
                       .parametricNodes = std::move(nodes),
                       .limiterPolicy = limiter});
}

// A graphic or advanced document whose gain at each frequency comes from `gainAt`.
inline EqDocument pointCurve(EqMode mode, const std::function<double(double, int)>& gainAt) {
    const EqDocument flat = EqDocument::flat(mode, QStringLiteral("Curve"), QStringLiteral("curve"));
    EqDocument::Fields fields = flat.fields();
    fields.enabled = true;
    // The mode's family decides which of the two lists is filled; the reference makes the loop
    // change fields itself.
    QList<EqPoint>& points =
        familyOf(mode) == EqFamily::graphic ? fields.graphicPoints : fields.advancedPoints;
    for (int i = 0; i < points.size(); ++i) points[i].gainDb = gainAt(points[i].frequencyHz, i);
    return EqDocument(std::move(fields));
}

}  // namespace eq_test

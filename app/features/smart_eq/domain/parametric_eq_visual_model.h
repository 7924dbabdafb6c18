#pragma once
// What the studio's graph draws of a parametric document: its corrections (the nodes the user
// moves), the total response sampled at 384 log-spaced frequencies, and the total level at each
// correction's frequency. Evaluated at 48 000 Hz. Pure.

#include "app/features/eq/domain/eq_document.h"

#include <QList>
#include <QString>

#include <map>

namespace torvelina::smart_eq {

struct ParametricEqVisualModel {
    static constexpr int kResponsePointCount = 384;

    QList<eq::EqParametricNode> corrections;
    QList<eq::EqPoint> responsePoints;  // ids "response_<frequency with 3 decimals>"
    std::map<QString, double> nodeCurveGainsDb;

    static ParametricEqVisualModel of(const QList<eq::EqParametricNode>& nodes);
    bool hasCorrection(const QString& id) const { return nodeCurveGainsDb.contains(id); }
};

}  // namespace torvelina::smart_eq

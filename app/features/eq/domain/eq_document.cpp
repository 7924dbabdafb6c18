/*
 * Builds equalizer documents and enforces their rules in one place. The checks go from the outside
 * in: the document's own values, then whether the filled lists and their sizes suit the mode's
 * family, then each control of the list in use. They return the first violation instead of
 * throwing, so the same code serves the throwing constructor and the factory that returns a
 * Result. Flat documents and copies are assembled as plain fields and pass through that
 * constructor too.
 */
#include "app/features/eq/domain/eq_document.h"

#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/eq_frequency_sets.h"

#include <QSet>

#include <cmath>

namespace torvelina::eq {

namespace {

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

// Both bounds pass, so a gain of exactly 24 dB is valid; NaN and the infinities fail.
bool finiteWithin(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// The first violation of each check, as the ArgumentError the constructor throws; none when
// the values hold.
using Violation = std::optional<ArgumentError>;

Violation identityAndValueViolation(const QString& id, double frequencyHz, double gainDb) {
    if (isBlank(id)) return ArgumentError::text(id, QStringLiteral("id"));
    if (!finiteWithin(frequencyHz, 10.0, 24000.0))
        return ArgumentError::value(frequencyHz, QStringLiteral("frequencyHz"));
    if (!finiteWithin(gainDb, -24.0, 24.0)) return ArgumentError::value(gainDb, QStringLiteral("gainDb"));
    return std::nullopt;
}

Violation pointsViolation(const QList<EqPoint>& points) {
    QSet<QString> seen;
    double previousHz = 0.0;
    for (const EqPoint& point : points) {
        if (Violation v = identityAndValueViolation(point.id, point.frequencyHz, point.gainDb)) return v;
        if (seen.contains(point.id))
            return ArgumentError::message(QStringLiteral("Duplicate EQ point id: ") + point.id);
        seen.insert(point.id);
        // Equal frequencies fail as well as falling ones. The first point passes, since its
        // frequency is already known to be at least 10 and previousHz starts at 0.
        if (!(point.frequencyHz > previousHz))
            return ArgumentError::message(QStringLiteral("EQ frequencies must be strictly increasing"));
        previousHz = point.frequencyHz;
    }
    return std::nullopt;
}

// Unlike points, nodes may come in any frequency order and may share a frequency; only their ids
// must differ. Both shape values must be in range whatever the type, so a peak with a shelfSlope
// of 0 is rejected.
Violation nodesViolation(const QList<EqParametricNode>& nodes) {
    QSet<QString> seen;
    for (const EqParametricNode& node : nodes) {
        if (Violation v = identityAndValueViolation(node.id, node.frequencyHz, node.gainDb)) return v;
        if (seen.contains(node.id))
            return ArgumentError::message(QStringLiteral("Duplicate EQ node id: ") + node.id);
        seen.insert(node.id);
        if (!finiteWithin(node.quality, 0.1, 18.0))
            return ArgumentError::value(node.quality, QStringLiteral("quality"));
        if (!finiteWithin(node.shelfSlope, 0.1, 1.0))
            return ArgumentError::value(node.shelfSlope, QStringLiteral("shelfSlope"));
    }
    return std::nullopt;
}

Violation documentViolation(const EqDocument::Fields& f) {
    if (isBlank(f.presetId)) return ArgumentError::text(f.presetId, QStringLiteral("presetId"));
    if (isBlank(f.name)) return ArgumentError::text(f.name, QStringLiteral("name"));
    if (!finiteWithin(f.manualPreampDb, -48.0, 0.0))
        return ArgumentError::value(f.manualPreampDb, QStringLiteral("manualPreampDb"));
    // An exact count for graphic and advanced modes but a maximum for parametric ones: graphic10
    // refuses 9 points, while parametric16 takes 0 to 16 nodes. The lists of the other families
    // must be empty.
    const qsizetype count = controlCountOf(f.mode);
    switch (familyOf(f.mode)) {
        case EqFamily::advanced:
            if (f.advancedPoints.size() != count || !f.graphicPoints.isEmpty() ||
                !f.parametricNodes.isEmpty())
                return ArgumentError::message(QStringLiteral("Advanced mode has an invalid control set"));
            return pointsViolation(f.advancedPoints);
        case EqFamily::parametric:
            if (!f.graphicPoints.isEmpty() || !f.advancedPoints.isEmpty() || f.parametricNodes.size() > count)
                return ArgumentError::message(QStringLiteral("Parametric mode has an invalid control set"));
            return nodesViolation(f.parametricNodes);
        case EqFamily::graphic:
            if (f.graphicPoints.size() != count || !f.parametricNodes.isEmpty() ||
                !f.advancedPoints.isEmpty())
                return ArgumentError::message(QStringLiteral("Graphic mode has an invalid control set"));
            return pointsViolation(f.graphicPoints);
    }
    return std::nullopt;
}

}  // namespace

// An unset optional keeps the current value, so a gain of 0 or an enabled of false still counts as
// a change.
EqParametricNode EqParametricNode::copyWith(const Changes& changes) const {
    EqParametricNode node = *this;
    if (changes.type) node.type = *changes.type;
    if (changes.frequencyHz) node.frequencyHz = *changes.frequencyHz;
    if (changes.gainDb) node.gainDb = *changes.gainDb;
    if (changes.quality) node.quality = *changes.quality;
    if (changes.shelfSlope) node.shelfSlope = *changes.shelfSlope;
    if (changes.enabled) node.enabled = *changes.enabled;
    return node;
}

EqDocument::EqDocument(Fields fields) : f_(std::move(fields)) {
    if (Violation violation = documentViolation(f_)) throw *violation;
}

Result<EqDocument> EqDocument::checked(Fields fields) {
    // Checked before the move, while the fields still hold their values. The constructor repeats
    // the check on the same values, so it finds no violation to throw.
    if (Violation violation = documentViolation(fields)) return Error(violation->what());
    return EqDocument(std::move(fields));
}

EqDocument EqDocument::flat(EqMode mode, const QString& name, const QString& presetId) {
    Fields fields;
    fields.presetId = presetId;
    fields.name = name;
    fields.mode = mode;
    // Empty for a parametric mode, so no points are made and neither list below is filled. A mode
    // has one family, so at most one of the two moves runs.
    const QList<double>& frequencies = EqFrequencySets::forMode(mode);
    QList<EqPoint> points;
    points.reserve(frequencies.size());
    for (qsizetype i = 0; i < frequencies.size(); ++i)
        points.append({nameOf(mode) + QLatin1Char('_') + QString::number(i), frequencies[i], 0.0, true});
    if (familyOf(mode) == EqFamily::graphic) fields.graphicPoints = std::move(points);
    if (familyOf(mode) == EqFamily::advanced) fields.advancedPoints = std::move(points);
    return EqDocument(std::move(fields));
}

// Lists the changes leave out are kept, so a list of the wrong family isn't swapped in but added:
// graphicPoints given to an advanced document makes the constructor throw, unless that list is
// empty.
EqDocument EqDocument::copyWith(Changes changes) const {
    Fields fields = f_;
    if (changes.presetId) fields.presetId = std::move(*changes.presetId);
    if (changes.name) fields.name = std::move(*changes.name);
    if (changes.enabled) fields.enabled = *changes.enabled;
    if (changes.graphicPoints) fields.graphicPoints = std::move(*changes.graphicPoints);
    if (changes.parametricNodes) fields.parametricNodes = std::move(*changes.parametricNodes);
    return EqDocument(std::move(fields));
}

}  // namespace torvelina::eq

/*
 * Builds equalizer documents and refuses invalid ones. The constructor is the single gate: the
 * flat factory and the copy function both assemble a set of fields and pass it through, so a
 * document that breaks a rule is never returned. The checks run from the document's own fields to
 * the control set its mode allows, then to each control, and the first violation is thrown as an
 * ArgumentError.
 */
#include "app/features/windows/audio/eq/windows_eq_document.h"

#include "app/core/utils/value_errors.h"
#include "app/features/windows/audio/eq/windows_eq_frequency_sets.h"

#include <QSet>

#include <cmath>

namespace torvelina::eq {

namespace {

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

// Both limits belong to the range; NaN and infinities are refused.
bool finiteWithin(double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// The part shared by points and parametric nodes. A frequency of 24000 Hz passes and 9.9 Hz does
// not; gain may reach 24 dB either way.
void checkIdentityAndValue(const QString& id, double frequencyHz, double gainDb) {
    if (isBlank(id)) throw ArgumentError::text(id, QStringLiteral("id"));
    if (!finiteWithin(frequencyHz, 10.0, 24000.0))
        throw ArgumentError::value(frequencyHz, QStringLiteral("frequencyHz"));
    if (!finiteWithin(gainDb, -24.0, 24.0)) throw ArgumentError::value(gainDb, QStringLiteral("gainDb"));
}

void checkPoints(const QList<WindowsEqPoint>& points) {
    QSet<QString> seen;
    // Lies below the lowest frequency allowed, 10 Hz, so the first point passes the order check.
    double previousHz = 0.0;
    for (const WindowsEqPoint& point : points) {
        checkIdentityAndValue(point.id, point.frequencyHz, point.gainDb);
        if (seen.contains(point.id))
            throw ArgumentError::message(QStringLiteral("Duplicate EQ point id: ") + point.id);
        seen.insert(point.id);
        // Equal neighbours fail too: 100, 200, 200 is refused at the third point.
        if (!(point.frequencyHz > previousHz))
            throw ArgumentError::message(QStringLiteral("EQ frequencies must be strictly increasing"));
        previousHz = point.frequencyHz;
    }
}

// Unlike points, nodes may come in any frequency order and may share a frequency; only their ids
// must differ.
void checkNodes(const QList<WindowsEqParametricNode>& nodes) {
    QSet<QString> seen;
    for (const WindowsEqParametricNode& node : nodes) {
        checkIdentityAndValue(node.id, node.frequencyHz, node.gainDb);
        if (seen.contains(node.id))
            throw ArgumentError::message(QStringLiteral("Duplicate EQ node id: ") + node.id);
        seen.insert(node.id);
        // Quality and shelf slope are both checked whatever the node's type and even when it is
        // disabled, so an unused value must be in range as well.
        if (!finiteWithin(node.quality, 0.1, 18.0))
            throw ArgumentError::value(node.quality, QStringLiteral("quality"));
        if (!finiteWithin(node.shelfSlope, 0.1, 1.0))
            throw ArgumentError::value(node.shelfSlope, QStringLiteral("shelfSlope"));
    }
}

void validate(const WindowsEqDocument::Fields& f) {
    if (isBlank(f.presetId)) throw ArgumentError::text(f.presetId, QStringLiteral("presetId"));
    if (isBlank(f.name)) throw ArgumentError::text(f.name, QStringLiteral("name"));
    // The manual preamp can only lower the level: 0 dB passes, +3 dB is refused.
    if (!finiteWithin(f.manualPreampDb, -48.0, 0.0))
        throw ArgumentError::value(f.manualPreampDb, QStringLiteral("manualPreampDb"));
    // An exact number for graphic and advanced modes but an upper limit for parametric ones, where
    // an empty node list is valid. In each family the lists of the other two must be empty, and
    // this is checked before any single control.
    const qsizetype count = controlCountOf(f.mode);
    switch (familyOf(f.mode)) {
        case WindowsEqFamily::advanced:
            if (f.advancedPoints.size() != count || !f.graphicPoints.isEmpty() ||
                !f.parametricNodes.isEmpty())
                throw ArgumentError::message(QStringLiteral("Advanced mode has an invalid control set"));
            checkPoints(f.advancedPoints);
            return;
        case WindowsEqFamily::parametric:
            if (!f.graphicPoints.isEmpty() || !f.advancedPoints.isEmpty() || f.parametricNodes.size() > count)
                throw ArgumentError::message(QStringLiteral("Parametric mode has an invalid control set"));
            checkNodes(f.parametricNodes);
            return;
        case WindowsEqFamily::graphic:
            if (f.graphicPoints.size() != count || !f.parametricNodes.isEmpty() ||
                !f.advancedPoints.isEmpty())
                throw ArgumentError::message(QStringLiteral("Graphic mode has an invalid control set"));
            checkPoints(f.graphicPoints);
            return;
    }
}

}  // namespace

// Replaces only the values that are given and keeps the id. Nothing is checked here; a value out
// of range is refused when the node is put into a document.
WindowsEqParametricNode WindowsEqParametricNode::copyWith(const Changes& changes) const {
    WindowsEqParametricNode node = *this;
    if (changes.type) node.type = *changes.type;
    if (changes.frequencyHz) node.frequencyHz = *changes.frequencyHz;
    if (changes.gainDb) node.gainDb = *changes.gainDb;
    if (changes.quality) node.quality = *changes.quality;
    if (changes.shelfSlope) node.shelfSlope = *changes.shelfSlope;
    if (changes.enabled) node.enabled = *changes.enabled;
    return node;
}

// Checks the stored fields after the move, since the parameter has been moved from by then.
WindowsEqDocument::WindowsEqDocument(Fields fields) : f_(std::move(fields)) { validate(f_); }

WindowsEqDocument WindowsEqDocument::flat(WindowsEqMode mode, const QString& name, const QString& presetId) {
    Fields fields;
    fields.presetId = presetId;
    fields.name = name;
    fields.mode = mode;
    // For graphic and advanced modes this list must hold as many frequencies as the mode has
    // controls, in rising order, or the constructor throws.
    const QList<double>& frequencies = WindowsEqFrequencySets::forMode(mode);
    QList<WindowsEqPoint> points;
    points.reserve(frequencies.size());
    // The index makes each id unique: the mode's name followed by _0, _1 and so on.
    for (qsizetype i = 0; i < frequencies.size(); ++i)
        points.append({nameOf(mode) + QLatin1Char('_') + QString::number(i), frequencies[i], 0.0, true});
    // A parametric mode matches neither line, so the points are dropped and the document starts
    // without nodes.
    if (familyOf(mode) == WindowsEqFamily::graphic) fields.graphicPoints = std::move(points);
    if (familyOf(mode) == WindowsEqFamily::advanced) fields.advancedPoints = std::move(points);
    return WindowsEqDocument(std::move(fields));
}

// Mode, manual preamp and advanced points carry over from this document. The result is checked in
// full again, so giving graphic points to a parametric document throws instead of changing its
// family.
WindowsEqDocument WindowsEqDocument::copyWith(Changes changes) const {
    Fields fields = f_;
    if (changes.presetId) fields.presetId = std::move(*changes.presetId);
    if (changes.name) fields.name = std::move(*changes.name);
    if (changes.enabled) fields.enabled = *changes.enabled;
    if (changes.graphicPoints) fields.graphicPoints = std::move(*changes.graphicPoints);
    if (changes.parametricNodes) fields.parametricNodes = std::move(*changes.parametricNodes);
    return WindowsEqDocument(std::move(fields));
}

}  // namespace torvelina::eq

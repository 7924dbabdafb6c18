#pragma once
// What the SIGNAL CONTROL inspector tells of the processing, worked out from the equalizer's
// state and the stereo balance: the processing status, the user's points, the peak guard, the
// three gains, the balance offset, the last error and the one-line verdict.

#include "app/features/eq/presentation/providers/eq_state.h"

#include <QList>
#include <QString>

#include <optional>

class AppLocalizations;

namespace torvelina {

struct InspectorMetric {
    QString label;
    QString value;
    bool active = false;
    bool queued = false;
    bool warning = false;
    bool operator==(const InspectorMetric&) const = default;
};

struct InspectorView {
    enum class Tone { active, queued, idle };

    // Left column: STATUS, USER POINTS, PEAK GUARD; right column: DYN GAIN, FIXED GAIN, COMP GAIN.
    QList<InspectorMetric> left;
    QList<InspectorMetric> right;
    std::optional<InspectorMetric> balanceOffset;  // only off centre
    std::optional<QString> error;
    QString statusLine;
    Tone tone = Tone::idle;
    bool operator==(const InspectorView&) const = default;

    static InspectorView of(const EqState& state, double balanceDb, const AppLocalizations& texts);
};

}  // namespace torvelina

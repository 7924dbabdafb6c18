#pragma once
// The one equalizer document: a named, validated EQ curve in one of seven modes with the
// policies that decide its preamp and its peak limiter. Every equalizer surface and store holds
// its curve in this type; the plan compiler turns it into biquad sections.

#include "app/features/eq/domain/eq_mode.h"

#include "platform/base/result.h"

#include <QList>
#include <QString>

#include <optional>

namespace torvelina::eq {

// A control of a graphic or advanced document: a gain at a fixed frequency.
struct EqPoint {
    QString id;
    double frequencyHz = 1000.0;  // 10..24000
    double gainDb = 0.0;          // -24..+24
    bool enabled = true;          // a disabled point contributes nothing

    // Not validated here: points are checked when a document is built from them.
    EqPoint copyWith(double newGainDb) const {
        EqPoint point = *this;
        point.gainDb = newGainDb;
        return point;
    }
    bool operator==(const EqPoint&) const = default;
};

// A control of a parametric document. Both `quality` (peaks) and `shelfSlope` (shelves) are
// carried whatever the type; the designer uses the one that fits.
struct EqParametricNode {
    QString id;
    EqFilterType type = EqFilterType::peak;
    double frequencyHz = 1000.0;  // 10..24000
    double gainDb = 0.0;          // -24..+24
    double quality = 1.0;         // 0.1..18
    double shelfSlope = 1.0;      // 0.1..1
    bool enabled = true;

    struct Changes {
        std::optional<EqFilterType> type{};
        std::optional<double> frequencyHz{};
        std::optional<double> gainDb{};
        std::optional<double> quality{};
        std::optional<double> shelfSlope{};
        std::optional<bool> enabled{};
    };
    // The same node (same id) with the given fields replaced; not validated here.
    EqParametricNode copyWith(const Changes& changes) const;
    bool operator==(const EqParametricNode&) const = default;
};

class EqDocument {
public:
    struct Fields {
        QString presetId{};
        QString name{};
        EqMode mode = EqMode::parametric16;
        bool enabled = false;
        QList<EqPoint> graphicPoints{};             // graphic family only
        QList<EqParametricNode> parametricNodes{};  // parametric family only
        QList<EqPoint> advancedPoints{};            // advanced family only
        EqHeadroomPolicy headroomPolicy = EqHeadroomPolicy::automatic;
        double manualPreampDb = 0.0;  // -48..0, the preamp of the manual policy
        EqLimiterPolicy limiterPolicy = EqLimiterPolicy::protect;
        bool operator==(const Fields&) const = default;
    };

    // Validates and throws ArgumentError with the first violation: no invalid document exists.
    explicit EqDocument(Fields fields);
    // The same check for fields from outside (a stored preset): the first violation fails with
    // the ArgumentError's text.
    static Result<EqDocument> checked(Fields fields);

    // A flat, disabled document of the mode: points at the mode's frequencies with ids
    // "<mode>_<index>", 0 dB and enabled; no nodes for a parametric mode.
    static EqDocument flat(EqMode mode, const QString& name, const QString& presetId);

    struct Changes {
        std::optional<QString> presetId{};
        std::optional<QString> name{};
        std::optional<bool> enabled{};
        std::optional<QList<EqPoint>> graphicPoints{};
        std::optional<QList<EqParametricNode>> parametricNodes{};
    };
    // Mode, advanced points and the policies are carried over; the copy is validated anew.
    EqDocument copyWith(Changes changes) const;

    const QString& presetId() const { return f_.presetId; }
    const QString& name() const { return f_.name; }
    EqMode mode() const { return f_.mode; }
    bool enabled() const { return f_.enabled; }
    const QList<EqPoint>& graphicPoints() const { return f_.graphicPoints; }
    const QList<EqParametricNode>& parametricNodes() const { return f_.parametricNodes; }
    const QList<EqPoint>& advancedPoints() const { return f_.advancedPoints; }
    EqHeadroomPolicy headroomPolicy() const { return f_.headroomPolicy; }
    double manualPreampDb() const { return f_.manualPreampDb; }
    EqLimiterPolicy limiterPolicy() const { return f_.limiterPolicy; }
    const Fields& fields() const { return f_; }

    bool operator==(const EqDocument& other) const { return f_ == other.f_; }

private:
    Fields f_;
};

}  // namespace torvelina::eq

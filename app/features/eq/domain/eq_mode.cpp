/*
 * Holds the fixed facts about each mode and translates the enumerations to text and to the
 * designer's band types. Names are written in one direction only: reading a text back tries the
 * candidate values and compares their written names, so the two directions can't disagree. A value
 * missing from its candidate list can be written but not read back.
 */
#include "app/features/eq/domain/eq_mode.h"

#include <iterator>

namespace torvelina::eq {

namespace {

// Compares the whole text with case, so "Peak" doesn't match "peak". Each caller passes values of
// one enumeration, which is why "off" can name both a headroom and a limiter policy.
template <class Enum, std::size_t N>
std::optional<Enum> named(const QString& name, const Enum (&values)[N]) {
    for (Enum value : values)
        if (nameOf(value) == name) return value;
    return std::nullopt;
}

}  // namespace

// Graphic and parametric modes allow one section per control. The advanced modes have more points
// than sections, 64 against 24 and 128 against 32, so their points can't each get a section of
// their own.
EqModeDefinition definitionOf(EqMode mode) {
    switch (mode) {
        case EqMode::graphic10:
            return {EqFamily::graphic, 10, 10};
        case EqMode::graphic15:
            return {EqFamily::graphic, 15, 15};
        case EqMode::graphic31:
            return {EqFamily::graphic, 31, 31};
        case EqMode::parametric16:
            return {EqFamily::parametric, 16, 16};
        case EqMode::parametric24:
            return {EqFamily::parametric, 24, 24};
        case EqMode::advanced64:
            return {EqFamily::advanced, 64, 24};
        case EqMode::advanced128:
            return {EqFamily::advanced, 128, 32};
    }
    // Reached only by a value outside the enumeration. A control count of 0 then makes the
    // document check refuse any node.
    return {EqFamily::parametric, 0, 0};
}

QString nameOf(EqMode mode) {
    switch (mode) {
        case EqMode::graphic10:
            return QStringLiteral("graphic10");
        case EqMode::graphic15:
            return QStringLiteral("graphic15");
        case EqMode::graphic31:
            return QStringLiteral("graphic31");
        case EqMode::parametric16:
            return QStringLiteral("parametric16");
        case EqMode::parametric24:
            return QStringLiteral("parametric24");
        case EqMode::advanced64:
            return QStringLiteral("advanced64");
        case EqMode::advanced128:
            return QStringLiteral("advanced128");
    }
    return {};
}

QString nameOf(EqFamily family) {
    switch (family) {
        case EqFamily::graphic:
            return QStringLiteral("graphic");
        case EqFamily::parametric:
            return QStringLiteral("parametric");
        case EqFamily::advanced:
            return QStringLiteral("advanced");
    }
    return {};
}

QString nameOf(EqFilterType type) {
    switch (type) {
        case EqFilterType::peak:
            return QStringLiteral("peak");
        case EqFilterType::lowShelf:
            return QStringLiteral("lowShelf");
        case EqFilterType::highShelf:
            return QStringLiteral("highShelf");
    }
    return {};
}

QString nameOf(EqHeadroomPolicy policy) {
    switch (policy) {
        case EqHeadroomPolicy::automatic:
            // The text differs from the enumerator here: "auto" reads back as automatic, while
            // "automatic" is unknown.
            return QStringLiteral("auto");
        case EqHeadroomPolicy::manual:
            return QStringLiteral("manual");
        case EqHeadroomPolicy::off:
            return QStringLiteral("off");
    }
    return {};
}

QString nameOf(EqLimiterPolicy policy) {
    // Any value other than protect is written as "off".
    return policy == EqLimiterPolicy::protect ? QStringLiteral("protect") : QStringLiteral("off");
}

// Maps by case rather than by casting the index, so the result doesn't depend on the two
// enumerations keeping the same order. A value outside the enumeration becomes a peak.
audio::ParametricEqFilterType bandTypeOf(EqFilterType type) {
    switch (type) {
        case EqFilterType::peak:
            return audio::ParametricEqFilterType::peak;
        case EqFilterType::lowShelf:
            return audio::ParametricEqFilterType::lowShelf;
        case EqFilterType::highShelf:
            return audio::ParametricEqFilterType::highShelf;
    }
    return audio::ParametricEqFilterType::peak;
}

EqFilterType nodeTypeOf(audio::ParametricEqFilterType type) {
    switch (type) {
        case audio::ParametricEqFilterType::peak:
            return EqFilterType::peak;
        case audio::ParametricEqFilterType::lowShelf:
            return EqFilterType::lowShelf;
        case audio::ParametricEqFilterType::highShelf:
            return EqFilterType::highShelf;
    }
    return EqFilterType::peak;
}

// Searches the shared mode list, so a new mode must be added to kAllEqModes before its name can be
// read.
std::optional<EqMode> eqModeNamed(const QString& name) { return named(name, kAllEqModes); }

std::optional<EqFilterType> eqFilterTypeNamed(const QString& name) {
    // This list must name each filter type, as the lookup sees nothing else; the two policy
    // lookups below depend on their lists in the same way.
    constexpr EqFilterType all[] = {EqFilterType::peak, EqFilterType::lowShelf, EqFilterType::highShelf};
    return named(name, all);
}

std::optional<EqHeadroomPolicy> eqHeadroomPolicyNamed(const QString& name) {
    constexpr EqHeadroomPolicy all[] = {EqHeadroomPolicy::automatic, EqHeadroomPolicy::manual,
                                        EqHeadroomPolicy::off};
    return named(name, all);
}

std::optional<EqLimiterPolicy> eqLimiterPolicyNamed(const QString& name) {
    constexpr EqLimiterPolicy all[] = {EqLimiterPolicy::off, EqLimiterPolicy::protect};
    return named(name, all);
}

}  // namespace torvelina::eq

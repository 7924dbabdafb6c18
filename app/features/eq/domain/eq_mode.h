#pragma once
// The equalizer's modes and policies. Each enumeration's order is its index, which the code
// compares, and each value's name is its text form in point ids, error texts, the plan
// fingerprint and the preset file.

#include "app/core/audio/parametric_eq/parametric_eq_band.h"

#include <QString>

#include <optional>

namespace torvelina::eq {

enum class EqMode { graphic10, graphic15, graphic31, parametric16, parametric24, advanced64, advanced128 };
enum class EqFamily { graphic, parametric, advanced };
enum class EqFilterType { peak, lowShelf, highShelf };
enum class EqHeadroomPolicy { automatic, manual, off };  // "auto" in text
enum class EqLimiterPolicy { off, protect };

inline constexpr EqMode kAllEqModes[] = {EqMode::graphic10,    EqMode::graphic15,    EqMode::graphic31,
                                         EqMode::parametric16, EqMode::parametric24, EqMode::advanced64,
                                         EqMode::advanced128};

// Family, number of controls (exact for graphic and advanced, a maximum for parametric) and
// the most biquad sections a compiled plan may hold (never above the engine's 32).
struct EqModeDefinition {
    EqFamily family;
    int controlCount;
    int compiledSectionBudget;
};

EqModeDefinition definitionOf(EqMode mode);
inline EqFamily familyOf(EqMode mode) { return definitionOf(mode).family; }
inline int controlCountOf(EqMode mode) { return definitionOf(mode).controlCount; }
inline int compiledSectionBudgetOf(EqMode mode) { return definitionOf(mode).compiledSectionBudget; }

QString nameOf(EqMode mode);
QString nameOf(EqFamily family);
QString nameOf(EqFilterType type);
QString nameOf(EqHeadroomPolicy policy);
QString nameOf(EqLimiterPolicy policy);

// The designer's band type of a node type, and back (the two enumerations share one order).
audio::ParametricEqFilterType bandTypeOf(EqFilterType type);
EqFilterType nodeTypeOf(audio::ParametricEqFilterType type);

// Reads a name back; none for an unknown text.
std::optional<EqMode> eqModeNamed(const QString& name);
std::optional<EqFilterType> eqFilterTypeNamed(const QString& name);
std::optional<EqHeadroomPolicy> eqHeadroomPolicyNamed(const QString& name);
std::optional<EqLimiterPolicy> eqLimiterPolicyNamed(const QString& name);

}  // namespace torvelina::eq

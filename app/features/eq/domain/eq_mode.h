#pragma once
// The equalizer's modes and policies. Each enumeration's order is its index, which the code
// compares, and each value's name is its text form in point ids, error texts, the plan
// fingerprint and the preset file.

#include "app/core/audio/parametric_eq/parametric_eq_band.h"

#include <QString>

#include <optional>

namespace torvelina::eq {

enum class WindowsEqMode {
    graphic10,
    graphic15,
    graphic31,
    parametric16,
    parametric24,
    advanced64,
    advanced128
};
enum class WindowsEqFamily { graphic, parametric, advanced };
enum class WindowsEqFilterType { peak, lowShelf, highShelf };
enum class WindowsEqHeadroomPolicy { automatic, manual, off };  // "auto" in text
enum class WindowsEqLimiterPolicy { off, protect };

inline constexpr WindowsEqMode kAllWindowsEqModes[] = {
    WindowsEqMode::graphic10,    WindowsEqMode::graphic15,    WindowsEqMode::graphic31,
    WindowsEqMode::parametric16, WindowsEqMode::parametric24, WindowsEqMode::advanced64,
    WindowsEqMode::advanced128};

// Family, number of controls (exact for graphic and advanced, a maximum for parametric) and
// the most biquad sections a compiled plan may hold (never above the engine's 32).
struct WindowsEqModeDefinition {
    WindowsEqFamily family;
    int controlCount;
    int compiledSectionBudget;
};

WindowsEqModeDefinition definitionOf(WindowsEqMode mode);
inline WindowsEqFamily familyOf(WindowsEqMode mode) { return definitionOf(mode).family; }
inline int controlCountOf(WindowsEqMode mode) { return definitionOf(mode).controlCount; }
inline int compiledSectionBudgetOf(WindowsEqMode mode) { return definitionOf(mode).compiledSectionBudget; }

QString nameOf(WindowsEqMode mode);
QString nameOf(WindowsEqFamily family);
QString nameOf(WindowsEqFilterType type);
QString nameOf(WindowsEqHeadroomPolicy policy);
QString nameOf(WindowsEqLimiterPolicy policy);

// The designer's band type of a node type, and back (the two enumerations share one order).
audio::ParametricEqFilterType bandTypeOf(WindowsEqFilterType type);
WindowsEqFilterType nodeTypeOf(audio::ParametricEqFilterType type);

// Reads a name back; none for an unknown text.
std::optional<WindowsEqMode> windowsEqModeNamed(const QString& name);
std::optional<WindowsEqFilterType> windowsEqFilterTypeNamed(const QString& name);
std::optional<WindowsEqHeadroomPolicy> windowsEqHeadroomPolicyNamed(const QString& name);
std::optional<WindowsEqLimiterPolicy> windowsEqLimiterPolicyNamed(const QString& name);

}  // namespace torvelina::eq

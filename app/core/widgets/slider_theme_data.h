#pragma once
// The slider settings a screen hands to its sliders: thumb shape, sizes and colours. Unset
// values fall back as the slider decides.

#include "app/core/widgets/gem_thumb_shape.h"

#include <QColor>

#include <optional>
#include <variant>

namespace torvelina {

// The plain round thumb.
struct RoundThumbShape {
    double enabledThumbRadius = 10;
    bool operator==(const RoundThumbShape&) const = default;
};

using SliderThumbShape = std::variant<std::monostate, RoundThumbShape, GemThumbShape>;

struct SliderThemeData {
    SliderThumbShape thumbShape;
    std::optional<double> overlayRadius;  // set when the overlay is the round one
    std::optional<double> trackHeight;
    std::optional<QColor> activeTrackColor;
    std::optional<QColor> inactiveTrackColor;
    std::optional<QColor> disabledActiveTrackColor;
    std::optional<QColor> disabledInactiveTrackColor;
    std::optional<QColor> thumbColor;
    std::optional<QColor> disabledThumbColor;
    std::optional<QColor> overlayColor;

    // The application theme's sliders: 4-unit track, gold active part and round thumb of
    // radius 8, dark inactive part, no hover overlay.
    static SliderThemeData application();
};

}  // namespace torvelina

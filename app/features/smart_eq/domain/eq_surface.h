#pragma once
// The studio's two surfaces over EQ documents: the graphic one (band sliders) and the
// parametric one (free nodes). Only the active one feeds the output. Stored by name.

#include <QString>

#include <optional>

namespace torvelina::smart_eq {

enum class EqSurface { simple = 0, parametric = 1 };

inline QString nameOf(EqSurface surface) {
    return surface == EqSurface::simple ? QStringLiteral("simple") : QStringLiteral("parametric");
}

// Exact names only: "simple" or "parametric".
inline std::optional<EqSurface> eqSurfaceNamed(const QString& name) {
    if (name == QLatin1String("simple")) return EqSurface::simple;
    if (name == QLatin1String("parametric")) return EqSurface::parametric;
    return std::nullopt;
}

inline EqSurface otherSurface(EqSurface surface) {
    return surface == EqSurface::simple ? EqSurface::parametric : EqSurface::simple;
}

}  // namespace torvelina::smart_eq

#pragma once
// A named ten-band curve of the smart EQ: a genre's built-in curve, the flat curve or the
// user's custom one. Gains are keyed by whole-hertz frequencies.

#include "app/features/eq/domain/genre.h"

#include <QString>

#include <map>
#include <optional>

namespace torvelina::eq {

struct EqPreset {
    QString name;
    std::optional<Genre> genre;
    std::map<int, double> bands;  // Hz -> dB
    bool isCustom = false;

    // The genre's display name and its row of the genre table on the ten standard bands.
    static EqPreset forGenre(Genre genre);
    // "Off" in the language in force, 0 dB on the ten standard bands.
    static EqPreset flat();
    // Any non-empty curve laid onto exactly the ten standard bands: a key at the frequency (or
    // within 3 %) is copied, the ends are held flat, and between keys the gain is interpolated
    // in log frequency and rounded to 0.5 dB.
    static std::map<int, double> expandToBands(const std::map<int, double>& bands);

    bool operator==(const EqPreset&) const = default;
};

}  // namespace torvelina::eq

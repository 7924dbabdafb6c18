#pragma once
// The built-in genre curves: 35 named ten-band curves, fixed data of the whole application.
// Every built-in genre preset comes from this table, and each value's name is part of preset
// ids ("builtin_" + name), so names, order and gains must not change.

#include <QString>

#include <array>

namespace torvelina::eq {

enum class Genre {
    alternative,
    ballad,
    classical,
    club,
    dance,
    bass,
    fullBassTreble,
    fullTreble,
    headphones,
    metal,
    hiphop,
    industrial,
    jazz,
    largeHall,
    live,
    party,
    pop,
    rap,
    reggae,
    rock,
    ska,
    soft,
    softRock,
    techno,
    vocal,
    electronic,
    acoustic,
    rnb,
    country,
    latin,
    lounge,
    soundtrack,
    punk,
    blues,
    folk,
};

inline constexpr int kGenreCount = 35;
// The standard ten-band frequencies, in Hz.
inline constexpr std::array<int, 10> kStandardBandsHz = {32,   64,   125,  250,  500,
                                                         1000, 2000, 4000, 8000, 16000};

// Every genre in enumeration order.
const std::array<Genre, kGenreCount>& allGenres();
// The enumeration name: "classical", "softRock".
QString nameOf(Genre genre);
// The English name shown to the user: "Classic", "Soft Rock".
QString displayNameOf(Genre genre);
// The genre's gains in dB at kStandardBandsHz.
const std::array<double, 10>& gainsDbOf(Genre genre);

}  // namespace torvelina::eq

#pragma once
// The genre filters of the station lists. `all` holds every station, `artist` the single-artist
// stations, `other` what no named genre holds; the rest hold the stations whose curated genre is
// theirs or, without one, whose name and tags contain one of their keywords.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace torvelina::radio {

struct RadioStation;

enum class RadioGenre {
    all,
    artist,
    pop,
    rock,
    jazz,
    classical,
    blues,
    electronic,
    dance,
    relax,
    retro,
    hipHop,
    world,
    country,
    chanson,
    soul,
    other,
};

inline constexpr std::array<RadioGenre, 17> kRadioGenres{
    RadioGenre::all,     RadioGenre::artist, RadioGenre::pop,       RadioGenre::rock,    RadioGenre::jazz,
    RadioGenre::classical, RadioGenre::blues, RadioGenre::electronic, RadioGenre::dance, RadioGenre::relax,
    RadioGenre::retro,   RadioGenre::hipHop, RadioGenre::world,     RadioGenre::country, RadioGenre::chanson,
    RadioGenre::soul,    RadioGenre::other,
};

class RadioGenreDetails {
public:
    RadioGenreDetails() = delete;

    // The value's name ("all", "hipHop", ...): what a station's curated genre holds.
    static QString name(RadioGenre genre);
    static std::optional<RadioGenre> fromName(const QString& name);
    // The lower-case keywords looked for in a station's name and tags; none for `all`, `artist`
    // and `other`.
    static const QStringList& keywords(RadioGenre genre);

    static bool matches(RadioGenre genre, const RadioStation& station);
    // The genre's text in the language in force.
    static QString label(RadioGenre genre);
};

}  // namespace torvelina::radio

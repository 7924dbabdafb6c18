/*
 * Turns a genre value into its id name, display name and ten gains, all read from one constant
 * table. The enumeration value is itself the row index, so the table must follow the enumeration's
 * order. Both text getters build a QString from the row's literal, while gainsDbOf hands out a
 * reference into the table, which stays valid for the whole run.
 */
#include "app/features/eq/domain/genre.h"

namespace torvelina::eq {

namespace {

struct GenreRow {
    const char* name;
    const char* displayName;
    // Position i belongs to kStandardBandsHz[i]: the first gain is for 32 Hz, the last for 16000
    // Hz.
    std::array<double, 10> gainsDb;
};

// Genre::classical has value 2 and so reads the third row, "classical" and "Classic". A row moved
// here without moving its enumerator gives both genres the wrong curve. Too many rows fail to
// compile, but a missing one is filled with null names and zero gains.
constexpr GenreRow kRows[kGenreCount] = {
    {"alternative", "Alternative", {2, 3, 1, 0, -2, 0, 2, 3, 3, 2}},
    {"ballad", "Ballad", {1, 2, 2, 1, 0, -1, 0, 1, 2, 1}},
    {"classical", "Classic", {1, 1, 0, 0, 0, 0, 0, 0, 1, 1}},
    {"club", "Club", {5, 5, 4, 2, 0, 0, 0, 2, 3, 3}},
    {"dance", "Dance", {6, 5, 3, 0, 0, 1, 2, 3, 4, 3}},
    {"bass", "Full Bass", {8, 7, 5, 3, 1, 0, 0, 0, 0, 0}},
    {"fullBassTreble", "Bass & Treble", {6, 5, 3, 0, -3, -3, 0, 3, 5, 6}},
    {"fullTreble", "Full Treble", {-3, -3, -2, -1, 0, 1, 3, 5, 7, 8}},
    {"headphones", "Headphones", {3, 4, 2, 0, -1, -1, 0, 2, 3, 4}},
    {"metal", "Heavy Metal", {3, 4, 2, 1, 2, 4, 5, 4, 3, 2}},
    {"hiphop", "Hip-Hop", {6, 5, 3, 1, 0, 1, 2, 1, 0, 0}},
    {"industrial", "Industrial", {5, 4, 2, 0, 2, 4, 3, 2, 0, 5}},
    {"jazz", "Jazz", {1, 2, 2, 2, 1, 0, 0, 1, 1, 0}},
    {"largeHall", "Large Hall", {4, 4, 3, 2, 0, -2, -1, 0, 2, 3}},
    {"live", "Live", {2, 3, 3, 2, 1, 0, -1, 0, 1, 2}},
    {"party", "Party", {6, 5, 3, 0, 0, 0, 0, 2, 4, 5}},
    {"pop", "Pop", {2, 2, 1, 0, 0, 1, 2, 3, 3, 2}},
    {"rap", "Rap", {7, 6, 4, 1, 0, 2, 3, 2, 0, 0}},
    {"reggae", "Reggae", {5, 4, 2, 0, -1, 0, 1, 2, 2, 1}},
    {"rock", "Rock", {2, 3, 2, 1, 2, 3, 4, 3, 2, 1}},
    {"ska", "Ska", {1, 2, 1, 0, 1, 3, 4, 3, 2, 2}},
    {"soft", "Soft", {1, 1, 1, 0, -1, -1, 0, 1, 2, 2}},
    {"softRock", "Soft Rock", {2, 2, 1, 0, 1, 2, 3, 2, 1, 0}},
    {"techno", "Techno", {5, 5, 3, 1, -1, 0, 1, 3, 5, 4}},
    {"vocal", "Vocal", {-1, -1, 0, 2, 3, 4, 4, 2, 0, -1}},
    {"electronic", "Electronic", {5, 5, 3, 1, 0, 0, 1, 3, 4, 3}},
    {"acoustic", "Acoustic", {0, 1, 1, 1, 0, 0, 1, 1, 1, 0}},
    {"rnb", "R&B", {4, 5, 3, 1, 0, 1, 2, 2, 1, 0}},
    {"country", "Country", {0, 1, 1, 2, 2, 3, 3, 2, 1, 0}},
    {"latin", "Latin", {3, 4, 2, 0, 0, 1, 2, 3, 3, 2}},
    {"lounge", "Lounge", {1, 2, 2, 1, 0, -1, 0, 1, 1, 0}},
    {"soundtrack", "Soundtrack", {3, 3, 2, 1, 0, 0, 1, 2, 3, 3}},
    {"punk", "Punk", {2, 3, 1, 0, 2, 4, 5, 4, 2, 1}},
    {"blues", "Blues", {2, 3, 3, 2, 1, 0, 1, 2, 1, 0}},
    {"folk", "Folk", {0, 1, 1, 2, 1, 0, 1, 2, 2, 1}},
};

// There is no range check: the value must be a declared enumerator, since a cast from any other
// number indexes outside the table.
const GenreRow& rowOf(Genre genre) { return kRows[static_cast<int>(genre)]; }

}  // namespace

const std::array<Genre, kGenreCount>& allGenres() {
    // Built on the first call and then shared. The cast of 0 to 34 works because the enumerators
    // have no explicit values and so count up from 0.
    static const std::array<Genre, kGenreCount> genres = [] {
        std::array<Genre, kGenreCount> all{};
        for (int i = 0; i < kGenreCount; ++i) all[static_cast<std::size_t>(i)] = static_cast<Genre>(i);
        return all;
    }();
    return genres;
}

QString nameOf(Genre genre) { return QString::fromLatin1(rowOf(genre).name); }
QString displayNameOf(Genre genre) { return QString::fromUtf8(rowOf(genre).displayName); }
const std::array<double, 10>& gainsDbOf(Genre genre) { return rowOf(genre).gainsDb; }

}  // namespace torvelina::eq

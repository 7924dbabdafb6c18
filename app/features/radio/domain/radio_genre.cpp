/*
 * Sorts radio stations into genre filters and gives the genres their stored names, keywords and
 * display texts. One static table holds a row per genre; names, keywords and the keyword search
 * read it by the genre's number, so its rows must stay in the enum's order. matches() takes a
 * station's curated genre as final and searches the keywords only when there is none. The artist
 * filter goes by the station's flag, and `other` is worked out by asking matches() about the named
 * genres. label() bypasses the table and asks the current localization on each call.
 */
#include "app/features/radio/domain/radio_genre.h"

#include "app/core/localization/l10n.h"
#include "app/features/radio/domain/radio_station.h"

#include <algorithm>

namespace torvelina::radio {

namespace {

// Rows are reached by position; `genre` is read only by fromName(), which turns a matched name
// back into its value.
struct RadioGenreRow {
    RadioGenre genre;
    // Compared exactly with a station's curated genre, so changing a name here stops stations
    // curated under the old one from matching.
    const char* name;
    // Must be lower-case, since only the searched text is folded. A word is found anywhere in that
    // text: the stem "symphon" covers "symphony" and "symphonic", and a short word such as "rap"
    // also hits "trap".
    QStringList keywords;
};

const std::array<RadioGenreRow, 17>& genreRows() {
    // Built on the first call and kept until the program ends, so the references that keywords()
    // hands out stay valid. A station can fall under several rows: "Classic Hits" contains "hits"
    // from `pop` and "classic hits" from `retro`.
    static const std::array<RadioGenreRow, 17> rows{{
        {RadioGenre::all, "all", {}},
        {RadioGenre::artist, "artist", {}},
        {RadioGenre::pop,
         "pop",
         {QStringLiteral("pop"), QStringLiteral("top 40"), QStringLiteral("top40"), QStringLiteral("hits"),
          QStringLiteral("popular"), QStringLiteral("synth-pop"), QStringLiteral("indie pop")}},
        {RadioGenre::rock,
         "rock",
         {QStringLiteral("rock"), QStringLiteral("metal"), QStringLiteral("punk"), QStringLiteral("grunge"),
          QStringLiteral("alternative"), QStringLiteral("progressive"), QStringLiteral("prog")}},
        {RadioGenre::jazz,
         "jazz",
         {QStringLiteral("jazz"), QStringLiteral("swing"), QStringLiteral("bebop"), QStringLiteral("fusion"),
          QStringLiteral("big band")}},
        {RadioGenre::classical,
         "classical",
         {QStringLiteral("classical"), QStringLiteral("classics"), QStringLiteral("klassik"), QStringLiteral("opera"),
          QStringLiteral("symphon"), QStringLiteral("orchestral"), QStringLiteral("baroque"),
          QStringLiteral("neoclassic")}},
        {RadioGenre::blues, "blues", {QStringLiteral("blues"), QStringLiteral("rhythm and blues")}},
        {RadioGenre::electronic,
         "electronic",
         {QStringLiteral("electronic"), QStringLiteral("electro"), QStringLiteral("techno"), QStringLiteral("trance"),
          QStringLiteral("house"), QStringLiteral("edm"), QStringLiteral("drum & bass"),
          QStringLiteral("drum and bass"), QStringLiteral("drum and bas"), QStringLiteral("dnb"),
          QStringLiteral("idm"), QStringLiteral("chiptune"), QStringLiteral("phonk")}},
        {RadioGenre::dance,
         "dance",
         {QStringLiteral("dance"), QStringLiteral("disco"), QStringLiteral("funk"), QStringLiteral("club"),
          QStringLiteral("eurodance"), QStringLiteral("rave")}},
        {RadioGenre::relax,
         "relax",
         {QStringLiteral("relax"), QStringLiteral("chill"), QStringLiteral("ambient"), QStringLiteral("lounge"),
          QStringLiteral("downtempo"), QStringLiteral("meditation"), QStringLiteral("mellow"),
          QStringLiteral("acoustic"), QStringLiteral("new age"), QStringLiteral("lofi")}},
        {RadioGenre::retro,
         "retro",
         {QStringLiteral("oldies"), QStringLiteral("oldschool"), QStringLiteral("retro"), QStringLiteral("classic hits"),
          QStringLiteral("50s"), QStringLiteral("60s"), QStringLiteral("70s"), QStringLiteral("80s"),
          QStringLiteral("90s"), QStringLiteral("00s")}},
        {RadioGenre::hipHop,
         "hipHop",
         {QStringLiteral("hip-hop"), QStringLiteral("hip hop"), QStringLiteral("rap"), QStringLiteral("r&b"),
          QStringLiteral("urban")}},
        {RadioGenre::world,
         "world",
         {QStringLiteral("world"), QStringLiteral("global"), QStringLiteral("folk"), QStringLiteral("reggae"),
          QStringLiteral("latin"), QStringLiteral("afro"), QStringLiteral("caribbean"), QStringLiteral("soca"),
          QStringLiteral("ska")}},
        {RadioGenre::country,
         "country",
         {QStringLiteral("country"), QStringLiteral("кантри"), QStringLiteral("bluegrass"), QStringLiteral("americana"),
          QStringLiteral("honky tonk"), QStringLiteral("nashville")}},
        {RadioGenre::chanson,
         "chanson",
         {QStringLiteral("шансон"), QStringLiteral("shanson"), QStringLiteral("russian chanson"),
          QStringLiteral("chanson russe"), QStringLiteral("блатн"), QStringLiteral("дворов"),
          QStringLiteral("авторская песня")}},
        {RadioGenre::soul, "soul", {QStringLiteral("soul"), QStringLiteral("motown")}},
        {RadioGenre::other, "other", {}},
    }};
    return rows;
}

// The enum's number is the index and is not checked: `hipHop` is 11 and reads the twelfth row. A
// genre added or moved in the enum needs the same change in the table.
const RadioGenreRow& radioGenreRowOf(RadioGenre genre) { return genreRows()[std::size_t(genre)]; }

bool keywordMatch(RadioGenre genre, const RadioStation& station) {
    // The space keeps the end of the name and the start of the tags from forming a word together:
    // "Bar" and "apollo" without it would give "barapollo", which contains "rap".
    const QString text = (station.name + QLatin1Char(' ') + station.tags).toLower();
    const QStringList& words = radioGenreRowOf(genre).keywords;
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return text.contains(word); });
}

}  // namespace

QString RadioGenreDetails::name(RadioGenre genre) { return QString::fromLatin1(radioGenreRowOf(genre).name); }

// Case counts: "hipHop" is found, while "hiphop" gives nullopt like any other unknown name.
std::optional<RadioGenre> RadioGenreDetails::fromName(const QString& name) {
    for (const RadioGenreRow& row : genreRows())
        if (name == QLatin1String(row.name)) return row.genre;
    return std::nullopt;
}

const QStringList& RadioGenreDetails::keywords(RadioGenre genre) { return radioGenreRowOf(genre).keywords; }

bool RadioGenreDetails::matches(RadioGenre genre, const RadioStation& station) {
    if (genre == RadioGenre::all) return true;
    // A curated station belongs to the one genre it names, whatever its name and tags say. This
    // also settles `other`, which such a station matches only when its curated genre is "other".
    // `artist` is let through because it depends on the flag, so a curated station can be under
    // both.
    if (!station.curatedGenre.isEmpty() && genre != RadioGenre::artist) return station.curatedGenre == name(genre);
    if (genre == RadioGenre::artist) return station.isArtistStation;
    if (genre == RadioGenre::other) {
        // Reached only without a curated genre, so each inner call is a plain keyword search.
        // `all` would match every station and leave `other` empty, and `other` itself would
        // recurse without end, so both are left out; `artist` is left out so that the flag alone
        // does not keep a station from `other`.
        return std::none_of(kRadioGenres.begin(), kRadioGenres.end(), [&](RadioGenre named) {
            return named != RadioGenre::all && named != RadioGenre::artist && named != RadioGenre::other &&
                   matches(named, station);
        });
    }
    return keywordMatch(genre, station);
}

QString RadioGenreDetails::label(RadioGenre genre) {
    const AppLocalizations& l = L10n::current();
    // Without a default branch a compiler can warn about a genre that has no text here. The return
    // after the switch serves a number outside the enum.
    switch (genre) {
        case RadioGenre::all: return l.genreAll();
        case RadioGenre::artist: return l.genreArtist();
        case RadioGenre::pop: return l.genrePop();
        case RadioGenre::rock: return l.genreRock();
        case RadioGenre::jazz: return l.genreJazz();
        case RadioGenre::classical: return l.genreClassical();
        case RadioGenre::blues: return l.genreBlues();
        case RadioGenre::electronic: return l.genreElectronic();
        case RadioGenre::dance: return l.genreDance();
        case RadioGenre::relax: return l.genreRelax();
        case RadioGenre::retro: return l.genreRetro();
        case RadioGenre::hipHop: return l.genreHipHop();
        case RadioGenre::world: return l.genreWorld();
        case RadioGenre::country: return l.genreCountry();
        case RadioGenre::chanson: return l.genreChanson();
        case RadioGenre::soul: return l.genreSoul();
        case RadioGenre::other: return l.genreOther();
    }
    return l.genreAll();
}

}  // namespace torvelina::radio

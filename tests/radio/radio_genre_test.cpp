// Genre filters: the curated genre first, then the artist flag, then keywords; `other` for the
// rest.

#include "app/features/radio/domain/radio_genre.h"
#include "app/features/radio/domain/radio_station.h"
#include "tests/support/in_language.h"

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

// Leaves the curated genre empty and the artist flag off by default, so a call with just a name
// and tags exercises the keyword path. Name and tags are decoded as UTF-8 because some cases are
// Cyrillic; the curated genre is read as Latin-1 and must stay plain ASCII.
RadioStation genreStation(const char* name, const char* tags, const char* curated = "", bool artist = false) {
    RadioStation station{QStringLiteral("id"), QString::fromUtf8(name), QStringLiteral("http://h.example/s")};
    station.tags = QString::fromUtf8(tags);
    station.curatedGenre = QString::fromLatin1(curated);
    station.isArtistStation = artist;
    return station;
}

// The tag says rock and the curated genre says jazz, so a keyword lookup that still ran would make
// rock match as well.
TEST(RadioGenreMatching, CuratedGenreWinsOverKeywords) {
    const RadioStation curated = genreStation("Plain", "rock", "jazz");
    EXPECT_TRUE(RadioGenreDetails::matches(RadioGenre::jazz, curated));
    EXPECT_FALSE(RadioGenreDetails::matches(RadioGenre::rock, curated));
    EXPECT_FALSE(RadioGenreDetails::matches(RadioGenre::artist, curated));
    EXPECT_FALSE(RadioGenreDetails::matches(RadioGenre::other, curated));
    EXPECT_TRUE(RadioGenreDetails::matches(RadioGenre::all, curated));
    // The artist flag is independent of the curated genre: with jazz curated and the flag set, the
    // artist filter still accepts the station.
    EXPECT_TRUE(RadioGenreDetails::matches(RadioGenre::artist, genreStation("Plain", "", "jazz", true)));
    // A curated `other` also beats keywords, here the word Jazz in the name.
    EXPECT_TRUE(RadioGenreDetails::matches(RadioGenre::other, genreStation("Jazz", "", "other")));
}

TEST(RadioGenreMatching, KeywordsInNameAndTagsInAnyCase) {
    struct Case {
        const char* name;
        const char* tags;
        RadioGenre genre;
        bool matches;
    };
    // The same station appears under a matching and a non-matching genre where it matters: a
    // keyword hit for electronic must also take the station out of `other`, and a station with no
    // hit must land in `other` alone.
    const Case cases[] = {
        {"DRUM AND BASS nights", "", RadioGenre::electronic, true},
        {"DRUM AND BASS nights", "", RadioGenre::other, false},
        {"Station", "hip hop", RadioGenre::hipHop, true},
        {"POP Station", "", RadioGenre::pop, true},
        {"Радио", "Русский шансон", RadioGenre::chanson, true},
        {"Кантри FM", "", RadioGenre::country, true},
        {"Nothing here", "talk", RadioGenre::other, true},
        {"Nothing here", "talk", RadioGenre::pop, false},
        {"Nothing here", "talk", RadioGenre::artist, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RadioGenreDetails::matches(c.genre, genreStation(c.name, c.tags)), c.matches)
            << c.name << " / " << c.tags << " / " << RadioGenreDetails::name(c.genre).toStdString();
}

TEST(RadioGenreNames, SeventeenInOrderAndBackFromTheirNames) {
    ASSERT_EQ(kRadioGenres.size(), 17U);
    EXPECT_EQ(RadioGenreDetails::name(RadioGenre::hipHop), QStringLiteral("hipHop"));
    // Round trip through the stored name, so two genres sharing a name or a name missing from the
    // lookup fails here.
    for (RadioGenre genre : kRadioGenres)
        EXPECT_EQ(RadioGenreDetails::fromName(RadioGenreDetails::name(genre)), genre);
    // The lookup is case-sensitive, and an unknown name gives an empty result, not a default
    // genre.
    EXPECT_FALSE(RadioGenreDetails::fromName(QStringLiteral("Jazz")));
}

class RadioGenreLabels : public testing::InLanguage {};

TEST_F(RadioGenreLabels, ComeFromTheLanguageInForce) {
    EXPECT_EQ(RadioGenreDetails::label(RadioGenre::all), QStringLiteral("All"));
    EXPECT_EQ(RadioGenreDetails::label(RadioGenre::artist), QStringLiteral("Single-artist radio"));
    EXPECT_EQ(RadioGenreDetails::label(RadioGenre::chanson), QStringLiteral("Russian chanson"));
    EXPECT_EQ(RadioGenreDetails::label(RadioGenre::other), QStringLiteral("Other"));
    // Labels are looked up at the time of the call, so the same genre reads differently straight
    // after the switch.
    useLanguage("ru");
    EXPECT_EQ(RadioGenreDetails::label(RadioGenre::all), QStringLiteral("Все"));
}

}  // namespace
}  // namespace torvelina::radio

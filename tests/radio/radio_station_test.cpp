// The station value: its stored form, the reading of directory objects, the derived texts and
// checks.

#include "app/features/radio/domain/radio_station.h"
#include "tests/support/in_language.h"

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

using Json = nlohmann::ordered_json;

// Gives each member it sets a value that is not empty, zero or false, so a key lost in writing or
// reading shows up as an inequality instead of matching a default. The designated initializers
// have to keep the order in which RadioStation declares its members.
RadioStation fullStation() {
    return RadioStation{
        .id = QStringLiteral("torvelina_world_abc"),
        .name = QStringLiteral("Станция"),
        .streamUrl = QStringLiteral("https://s.example.org/a"),
        .alternateStreamUrls = {QStringLiteral("http://s.example.org/b")},
        .country = QStringLiteral("Germany"),
        .tags = QStringLiteral("jazz, swing"),
        .codec = QStringLiteral("FLAC"),
        .bitrate = 900,
        .bitDepth = 24,
        .sampleRateHz = 96000,
        .verificationStatus = QStringLiteral("payload-confirmed"),
        .qualityTier = QStringLiteral("hi-res-flac"),
        .faviconUrl = QStringLiteral("https://s.example.org/i.png"),
        .isCustom = true,
        .isHls = true,
        .isArtistStation = true,
        .curatedGenre = QStringLiteral("jazz"),
    };
}

TEST(RadioStationJson, RoundTripKeepsEveryFieldButTheCuratedGenre) {
    const RadioStation station = fullStation();
    // Going through dump and parse, rather than handing the Json object straight back, also covers
    // the text form, including the escaping and UTF-8 of the Cyrillic name.
    const Result<RadioStation> back = RadioStation::fromJson(Json::parse(station.toJson().dump()));
    ASSERT_TRUE(back.ok()) << back.errorMessage();
    // The curated genre is not part of the stored form, so the expected value is the original with
    // only that field emptied.
    RadioStation expected = station;
    expected.curatedGenre.clear();
    EXPECT_EQ(back.value(), expected);
    EXPECT_EQ(qHash(back.value()), qHash(expected));
    // The two stations differ only in the curated genre, so unequal hashes show that this field
    // takes part in qHash.
    EXPECT_NE(qHash(back.value()), qHash(station));
}

// The order can be checked because Json is ordered_json, which keeps insertion order; plain
// nlohmann::json would hand the keys back sorted.
TEST(RadioStationJson, WritesSixteenKeysInOrderAndNullForNoLogo) {
    RadioStation station = fullStation();
    station.faviconUrl.reset();
    const Json json = station.toJson();
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "streamUrl", "alternateStreamUrls", "country", "tags",
                                              "codec", "bitrate", "bitDepth", "sampleRateHz", "verificationStatus",
                                              "qualityTier", "faviconUrl", "isCustom", "isHls", "isArtistStation"}));
    // A station without a logo still writes the key, with null as its value, and null reads back
    // as an empty optional.
    EXPECT_TRUE(json["faviconUrl"].is_null());
    const Result<RadioStation> back = RadioStation::fromJson(json);
    ASSERT_TRUE(back.ok());
    EXPECT_FALSE(back.value().faviconUrl.has_value());
}

TEST(RadioStationJson, ReadsMissingKeysAsEmptyAndTellsIntegersFromNumbers) {
    // Bit depth and sample rate accept any JSON number and drop the fraction, so 24.7 gives 24 and
    // 44100.0 gives 44100. In the list of alternates the entries that are not text, 1 and null,
    // are skipped and the order of the rest is kept.
    const Result<RadioStation> sparse = RadioStation::fromJson(
        Json::parse(R"({"id":"x","bitDepth":24.7,"sampleRateHz":44100.0,"faviconUrl":"",
                        "alternateStreamUrls":["a",1,null,"b"]})"));
    ASSERT_TRUE(sparse.ok()) << sparse.errorMessage();
    EXPECT_EQ(sparse.value().bitDepth, 24);
    EXPECT_EQ(sparse.value().sampleRateHz, 44100);
    EXPECT_EQ(sparse.value().bitrate, 0);
    EXPECT_EQ(sparse.value().name, QString());
    // An empty text in the stored form stays a present but empty value: an optional without a
    // value would not compare equal to QString().
    EXPECT_EQ(sparse.value().faviconUrl, QString());
    EXPECT_EQ(sparse.value().alternateStreamUrls, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(sparse.value().isHls);

    // One value of the wrong type fails the whole reading instead of falling back to a default.
    // Bitrate is stricter than bit depth here: 128.0 is refused although it is whole, while the
    // integer 128 below is accepted. The last case fails because the root is a list, not an
    // object.
    for (const char* wrong : {R"({"bitrate":128.0})", R"({"name":["a"]})", R"({"id":5})", R"({"isHls":1})",
                              R"({"alternateStreamUrls":"a"})", R"({"bitDepth":"24"})", R"({"faviconUrl":3})", "[]"})
        EXPECT_FALSE(RadioStation::fromJson(Json::parse(wrong)).ok()) << wrong;
    EXPECT_EQ(RadioStation::fromJson(Json::parse(R"({"bitrate":128})")).value().bitrate, 128);
}

TEST(RadioStationApiJson, ChoosesTheResolvedUrlAndKeepsTheOtherAsAlternate) {
    struct Case {
        const char* json;
        const char* stream;
        QStringList alternates;
    };
    const Case cases[] = {
        {R"({"url_resolved":"http://a.example/1","url":"http://a.example/2"})", "http://a.example/1",
         {QStringLiteral("http://a.example/2")}},
        {R"({"url_resolved":" http://a.example/1 ","url":"http://a.example/1"})", "http://a.example/1", {}},
        {R"({"url_resolved":"","url":"http://a.example/2"})", "http://a.example/2", {}},
        {R"({"url":"http://a.example/2"})", "http://a.example/2", {}},
        {R"({})", "", {}},
    };
    for (const Case& c : cases) {
        const Result<RadioStation> station = RadioStation::fromApiJson(Json::parse(c.json));
        ASSERT_TRUE(station.ok()) << c.json;
        EXPECT_EQ(station.value().streamUrl, QString::fromLatin1(c.stream)) << c.json;
        EXPECT_EQ(station.value().alternateStreamUrls, c.alternates) << c.json;
    }
    // Directory objects are read more leniently than stored ones: a bitrate of 95.9 becomes 95
    // where fromJson refuses a fraction, and an empty favicon becomes no logo where fromJson keeps
    // the empty text. Id and name are trimmed, and the unknown key "votes" does no harm.
    const Result<RadioStation> full = RadioStation::fromApiJson(Json::parse(
        R"({"stationuuid":" 9a ","name":" N ","country":"C","tags":"t1,t2","codec":"AAC","bitrate":95.9,
            "favicon":"","votes":3})"));
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.value().id, QStringLiteral("9a"));
    EXPECT_EQ(full.value().name, QStringLiteral("N"));
    EXPECT_EQ(full.value().bitrate, 95);
    EXPECT_FALSE(full.value().faviconUrl.has_value());
    // Leniency ends at the type: a number in place of the name fails the reading.
    EXPECT_FALSE(RadioStation::fromApiJson(Json::parse(R"({"name":7})")).ok());
}

// The flag may come as a number or as text, and text is trimmed first, so 1, 1.0 and " 1 " all
// count. A JSON true does not, nor does the word "true" or another number such as 2.
TEST(RadioStationApiJson, ReadsHlsOnlyFromOne) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"hls":1})", true},     {R"({"hls":1.0})", true},   {R"({"hls":"1"})", true},
        {R"({"hls":" 1 "})", true}, {R"({"hls":0})", false},    {R"({"hls":"true"})", false},
        {R"({"hls":true})", false}, {R"({})", false},           {R"({"hls":2})", false},
    };
    for (const auto& [json, hls] : cases)
        EXPECT_EQ(RadioStation::fromApiJson(Json::parse(json)).value().isHls, hls) << json;
}

TEST(RadioStationText, TechnicalSummary) {
    struct Case {
        const char* codec;
        int bits;
        int rate;
        int kbps;
        const char* expected;
    };
    // Parts that are empty or zero vanish together with their separator: 24 and 96000 join as
    // "24-bit/96 kHz", while 16 bits alone give "16-bit". The rate is divided by 1000 and shows a
    // decimal only when needed, so 44100 becomes 44.1. The MP3 row shows that the bitrate stays
    // out of the text.
    const Case cases[] = {
        {"FLAC", 24, 96000, 0, "FLAC \u2022 24-bit/96 kHz"},
        {"FLAC", 0, 44100, 0, "FLAC \u2022 44.1 kHz"},
        {"", 16, 0, 0, "16-bit"},
        {"MP3", 0, 0, 320, "MP3"},
        {"", 0, 88200, 0, "88.2 kHz"},
        {"", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const RadioStation station{.id = {}, .name = {}, .streamUrl = {}, .codec = QString::fromLatin1(c.codec),
                                   .bitrate = c.kbps, .bitDepth = c.bits, .sampleRateHz = c.rate};
        EXPECT_EQ(station.technicalSummary(), QString::fromUtf8(c.expected));
    }
}

// Case and surrounding spaces are ignored, and both the English and the Russian spelling count.
// "Belarus" is there because it contains the letters "rus", so matching on that fragment would be
// too loose.
TEST(RadioStationText, IsRussian) {
    const std::pair<const char*, bool> cases[] = {
        {"Russia", true}, {"The Russian Federation", true}, {"Россия", true}, {"  RUSSIA ", true},
        {" россия", true}, {"", false},  {"Belarus", false},  {"   ", false},
    };
    for (const auto& [country, russian] : cases) {
        const RadioStation station{.id = {}, .name = {}, .streamUrl = {}, .country = QString::fromUtf8(country)};
        EXPECT_EQ(station.isRussian(), russian) << country;
    }
}

TEST(RadioStationText, HasValidStream) {
    struct Case {
        const char* id;
        const char* name;
        const char* url;
        bool valid;
    };
    const Case cases[] = {
        {"a", "A", "http://h.example/s", true},  {"a", "A", "HTTPS://h.example/s", true},
        {"a", "A", "ftp://h.example/s", false},  {"a", "A", "http:///s", false},
        {"a", "", "http://h.example/s", false},  {"", "A", "http://h.example/s", false},
        {"a", "A", "not a url", false},          {"a", "A", "http://h .example/s", false},
    };
    for (const Case& c : cases) {
        // Positional initialization relies on id, name and streamUrl being the first three
        // members, in this order.
        const RadioStation station{QString::fromLatin1(c.id), QString::fromLatin1(c.name), QString::fromLatin1(c.url)};
        EXPECT_EQ(station.hasValidStream(), c.valid) << c.url;
    }
}

class RadioStationCountry : public testing::InLanguage {};

// Only the directory's long form is replaced; a name such as "Germany" passes through unchanged.
TEST_F(RadioStationCountry, ShowsTheDirectorysRussianFederationAsRussia) {
    RadioStation station{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("http://h.example/s")};
    station.country = QStringLiteral("The Russian Federation");
    EXPECT_EQ(station.displayCountry(), QStringLiteral("Russia"));
    station.country = QStringLiteral("Germany");
    EXPECT_EQ(station.displayCountry(), QStringLiteral("Germany"));
}

TEST(RadioStationIds, Sha1IsLowerCaseHexOfUtf8) {
    // This is the well-known SHA-1 test value for "abc"; comparing the exact text also pins the
    // lower case of the hex digits.
    EXPECT_EQ(sha1Hex(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // A SHA-1 digest has 20 bytes, hence 40 hex digits whatever the input. This line checks only
    // the length for a non-ASCII letter, not the digest itself.
    EXPECT_EQ(sha1Hex(QStringLiteral("я")).size(), 40);
}

}  // namespace
}  // namespace torvelina::radio

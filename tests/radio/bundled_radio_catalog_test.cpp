// The shipped catalogs: entries read leniently, ids from the stream address, the first address
// wins, artist genres, and the hi-res list's lines.

#include "app/features/radio/data/bundled_radio_catalog.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/in_language.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

using Stations = BundledRadioCatalog::Stations;

// Checks how station lists become RadioStation entries, first from texts given straight to the
// parsers and then from files in a temporary asset folder read by a catalog. The parse tests pin
// which entries survive and how loosely typed fields are read. The load tests pin how a main list,
// its artist list and the genre map are merged, and that a successful load is kept while a failed
// one is not. A text that fails to parse here fails the test and yields an empty list, so callers
// check the size before they index.
Stations parsed(const char* text, const char* tag = "world") {
    testing_support::keepFuzzSeed("radio_station_sources", std::string_view(text));
    const Result<Stations> stations = BundledRadioCatalog::parse(QString::fromUtf8(text), QString::fromLatin1(tag));
    EXPECT_TRUE(stations.ok());
    return stations.ok() ? stations.value() : Stations{};
}

TEST(BundledRadioCatalogParse, ReadsAnEntryWithItsIdFromTheStreamAddress) {
    // The resolved address ends in a space, yet the id below is the hash of the trimmed one. Ids
    // therefore do not change with stray blanks, but they do change with the address or the
    // catalog's tag.
    const Stations stations = parsed(R"([{"name":" Jazz ","url_resolved":"http://a.example/1 ","url":"http://a.example/1",
        "alternate_urls":["ftp://a.example/x","https://a.example/2",null,"https://a.example/2"],
        "country":"DE","tags":["jazz",null," ","swing"],"codec":"MP3","bitrate":"128","bit_depth":16.9,
        "sampleRateHz":44100,"verificationStatus":"payload-confirmed","quality_tier":"t","favicon":" ",
        "hls":"1"}])");
    ASSERT_EQ(stations.size(), 1);
    const RadioStation& s = stations.front();
    EXPECT_EQ(s.id, QStringLiteral("torvelina_world_") + sha1Hex(QStringLiteral("http://a.example/1")));
    EXPECT_EQ(s.name, QStringLiteral("Jazz"));
    // Of the four alternates one is left: the ftp address and the null are dropped, and the
    // repeated address counts once.
    EXPECT_EQ(s.alternateStreamUrls, QStringList{QStringLiteral("https://a.example/2")});
    // Null and blank tags vanish before joining, so no empty piece appears between the commas.
    EXPECT_EQ(s.tags, QStringLiteral("jazz, swing"));
    // Numbers may come as text, "128" giving 128, and fractions are cut rather than rounded: 16.9
    // gives 16.
    EXPECT_EQ(s.bitrate, 128);
    EXPECT_EQ(s.bitDepth, 16);
    EXPECT_EQ(s.sampleRateHz, 44100);
    EXPECT_EQ(s.verificationStatus, QStringLiteral("payload-confirmed"));
    EXPECT_EQ(s.qualityTier, QStringLiteral("t"));
    EXPECT_FALSE(s.faviconUrl.has_value());
    EXPECT_TRUE(s.isHls);
    EXPECT_FALSE(s.isArtistStation);
}

TEST(BundledRadioCatalogParse, SkipsIncompleteAndRepeatedEntries) {
    // An empty url_resolved still takes precedence over url and so loses the entry, whereas a null
    // one falls back to url. The second entry is dropped because its resolved address equals the
    // first one's plain url: the comparison is on the address finally chosen.
    const Stations stations = parsed(R"([
        {"name":"Empty resolved","url_resolved":"","url":"http://a.example/0"},
        {"name":"First","url":"http://a.example/1","hls":true,"genre":"rock"},
        {"name":"Second","url_resolved":"http://a.example/1"},
        {"name":"","url":"http://a.example/2"},
        {"name":"Ftp","url":"ftp://a.example/3"},
        {"name":"Ftp again","url":"ftp://a.example/3"},
        7, null,
        {"name":"Null resolved","url_resolved":null,"url":"http://a.example/4"}])");
    ASSERT_EQ(stations.size(), 2);
    EXPECT_EQ(stations[0].name, QStringLiteral("First"));
    // The HLS flag was a JSON true here and is not taken as set, unlike the text "1" in the test
    // above.
    EXPECT_FALSE(stations[0].isHls);
    EXPECT_EQ(stations[0].tags, QStringLiteral("rock"));
    EXPECT_TRUE(stations[0].alternateStreamUrls.isEmpty());
    EXPECT_EQ(stations[1].streamUrl, QStringLiteral("http://a.example/4"));
    // Valid JSON that is not a list succeeds with no stations; only text that cannot be parsed is
    // an error.
    EXPECT_TRUE(parsed(R"({"name":"x"})").isEmpty());
    EXPECT_FALSE(BundledRadioCatalog::parse(QStringLiteral("[{"), QStringLiteral("world")).ok());
}

TEST(BundledRadioCatalogParse, HiResKeepsFlacLinesAndMakesUpNames) {
    // One JSON object per line, with all three line endings mixed: CR LF, LF and a lone CR. Of the
    // seven non-blank lines three remain: the MP3, the one without an address and the one that is
    // no object are skipped, as is the blank line.
    const Result<Stations> stations = BundledRadioCatalog::parseMorvaneHiRes(QStringLiteral(
        "{\"url\":\"https://h.example/a.flac\",\"name\":\"A\",\"codec\":\"flac\",\"bits\":24,\"rateHz\":96000,"
        "\"measuredKbps\":2300,\"genre\":[\"classical\"],\"alt\":[\"https://h.example/b.flac\"]}\r\n"
        "\r\n"
        "{\"url\":\"https://h.example/mp3\",\"name\":\"B\",\"codec\":\"MP3\"}\n"
        "{\"url\":\"https://h.example/gs-unprocessed/x.m3u8\",\"codec\":\"FLAC\"}\r"
        "{\"url\":\"https://other.example/y\",\"codec\":\"FLAC\"}\n"
        "{\"name\":\"no url\",\"codec\":\"FLAC\"}\n"
        "[1]\n"));
    ASSERT_TRUE(stations.ok()) << stations.errorMessage();
    ASSERT_EQ(stations.value().size(), 3);
    const RadioStation& a = stations.value()[0];
    EXPECT_EQ(a.id, QStringLiteral("torvelina_flac_") + sha1Hex(QStringLiteral("https://h.example/a.flac")));
    // The codec keeps the spelling of its line, although the FLAC filter ignores case; 96000 Hz is
    // shown as 96 kHz.
    EXPECT_EQ(a.technicalSummary(), QStringLiteral("flac \u2022 24-bit/96 kHz"));
    EXPECT_EQ(a.bitrate, 2300);
    EXPECT_EQ(a.tags, QStringLiteral("classical"));
    EXPECT_EQ(a.alternateStreamUrls, QStringList{QStringLiteral("https://h.example/b.flac")});
    EXPECT_EQ(a.verificationStatus, QStringLiteral("triple-verified"));
    EXPECT_EQ(a.qualityTier, QStringLiteral("Morvane · тройная проверка 2026-08-12"));
    EXPECT_FALSE(a.isHls);
    // This line has neither a name nor an HLS field, so both come from its address. The last
    // station's address gets no special name and falls back to codec and host.
    EXPECT_EQ(stations.value()[1].name, QStringLiteral("SomaFM GS Unprocessed (HLS FLAC)"));
    EXPECT_TRUE(stations.value()[1].isHls);
    EXPECT_EQ(stations.value()[2].name, QStringLiteral("FLAC · other.example"));
    // Unlike a line of the wrong shape, a line that is broken JSON fails the whole list.
    EXPECT_FALSE(BundledRadioCatalog::parseMorvaneHiRes(QStringLiteral("{\"url\":\n")).ok());
}

// A catalog over an asset folder the test writes.
class BundledRadioCatalogLoad : public testing::InLanguage {
protected:
    // The file is closed when the helper returns, so its text is on disk before a load reads it. A
    // failed ASSERT leaves only this helper, not the calling test.
    void write(const char* name, const char* text) {
        QDir().mkpath(folder.filePath(QStringLiteral("radio")));
        QFile file(folder.filePath(QStringLiteral("radio/") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The order of these three matters: the bundle is built from the folder's path and the catalog
    // from the bundle, and members are initialised in the order they are declared.
    QTemporaryDir folder;
    AssetBundle assets{folder.path()};
    BundledRadioCatalog catalog{assets};
};

TEST_F(BundledRadioCatalogLoad, WorldIsTheCatalogThenItsArtistsWithGenresFirstAddressWinning) {
    write("world-verified.json", R"([{"name":"A","url":"http://a.example/1"},{"name":"B","url":"http://a.example/2"}])");
    write("artist-world-verified.json",
          R"([{"name":"A again","url":"http://a.example/1"},{"name":"Artist","url":"http://a.example/3"},
              {"name":"Artist 2","url":"http://a.example/4"},{"name":"Artist 3","url":"http://a.example/5"}])");
    // Genres are keyed by stream address and reach the main list too: the rock entry belongs to
    // station A, which is no artist station. A genre that is a number or empty counts as none.
    write("artist-genres.json", R"({"stations":{"http://a.example/3":{"genre":"jazz"},
        "http://a.example/4":{"genre":5},"http://a.example/5":{"genre":""},"http://a.example/1":{"genre":"rock"}}})");
    const Result<Stations> world = testing_support::runTask(catalog.loadWorld());
    ASSERT_TRUE(world.ok()) << world.errorMessage();
    // Two main stations and four artists make five, as the artist list's first address is already
    // taken by A, which also keeps its name and stays a non-artist station.
    ASSERT_EQ(world.value().size(), 5);
    EXPECT_EQ(world.value()[0].name, QStringLiteral("A"));
    EXPECT_FALSE(world.value()[0].isArtistStation);
    EXPECT_EQ(world.value()[0].curatedGenre, QStringLiteral("rock"));
    EXPECT_TRUE(world.value()[2].isArtistStation);
    EXPECT_EQ(world.value()[2].curatedGenre, QStringLiteral("jazz"));
    EXPECT_EQ(world.value()[3].curatedGenre, QString());
    EXPECT_EQ(world.value()[4].curatedGenre, QString());

    // Kept: a changed file is not read again, and handing the kept list out leaves it whole.
    write("world-verified.json", "[]");
    EXPECT_EQ(testing_support::runTask(catalog.loadWorld()).value().size(), 5);
    EXPECT_EQ(testing_support::runTask(catalog.loadWorld()).value().size(), 5);
}

TEST_F(BundledRadioCatalogLoad, AFailedLoadFailsAndIsTriedAgain) {
    write("russia-verified.json", R"([{"name":"R","url":"http://r.example/1"}])");
    // The main list alone is not enough: without the artist file the whole load fails.
    const Result<Stations> missing = testing_support::runTask(catalog.loadRussia());
    ASSERT_FALSE(missing.ok());
    write("artist-russia-verified.json", "[]");
    // The same catalog object succeeds now, so the failure was not kept. No genre file was
    // written, which shows that it may be absent, and an empty artist list is fine.
    const Result<Stations> russia = testing_support::runTask(catalog.loadRussia());
    ASSERT_TRUE(russia.ok()) << russia.errorMessage();
    EXPECT_TRUE(russia.value().front().id.startsWith(QStringLiteral("torvelina_ru_")));
    EXPECT_FALSE(testing_support::runTask(catalog.loadHiRes()).ok());
}

}  // namespace
}  // namespace torvelina::radio

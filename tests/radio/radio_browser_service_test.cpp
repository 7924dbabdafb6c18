// The station directory client against three scripted mirrors on 127.0.0.1, .2 and .3: the race,
// failures, limits, parameters, play reports and the choice of fallbacks.

#include "app/features/radio/data/radio_browser_service.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/run_task.h"
#include "tests/support/scripted_http_server.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;
using Stations = RadioBrowserService::Stations;

// Builds a directory answer with one station per name. The position in the list, from 0, gives
// both the id and the address, so two stations never share a stream and none is dropped as a
// repeat.
QByteArray directoryAnswer(std::initializer_list<const char*> names) {
    QByteArray body = "[";
    int n = 0;
    for (const char* name : names) {
        if (n > 0) body += ',';
        // The first arg() fills both places of %1, so n is raised once per station; the comma test
        // above relies on n still being 0 for the first.
        body += QStringLiteral(R"({"stationuuid":"id-%1","name":"%2","url_resolved":"http://s.example/%1","codec":"MP3","bitrate":128})")
                    .arg(n++)
                    .arg(QString::fromUtf8(name))
                    .toUtf8();
    }
    return body + "]";
}

class RadioBrowserServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const ScriptedHttpServer* mirror : {&first, &second, &third})
            ASSERT_TRUE(mirror->listening()) << "no loopback address for a mirror";
        service = makeService({});
    }
    std::unique_ptr<RadioBrowserService> makeService(RadioBrowserService::Limits limits) {
        // The mirrors go in as one comma-separated list in the order first, second, third, and the
        // tests on clicks depend on that order.
        RadioDirectoryMirrors mirrors = RadioDirectoryMirrors::fromOverride(
            QStringList{first.baseUrl(), second.baseUrl(), third.baseUrl()}.join(QLatin1Char(',')));
        return std::make_unique<RadioBrowserService>(std::make_unique<QNetworkAccessManager>(), mirrors, limits);
    }
    Result<Stations> search(const char* text, int limit = 100) {
        return testing_support::runTask(service->search(QString::fromUtf8(text), limit));
    }

    // Each server has its own address because failures are reported by host without the port; on a
    // shared address they could not be told apart. The servers are declared before the service, so
    // they outlive it.
    ScriptedHttpServer first{QHostAddress(QStringLiteral("127.0.0.1"))};
    ScriptedHttpServer second{QHostAddress(QStringLiteral("127.0.0.2"))};
    ScriptedHttpServer third{QHostAddress(QStringLiteral("127.0.0.3"))};
    std::unique_ptr<RadioBrowserService> service;
};

// An empty list is a valid answer and ends the race. The other two would bring stations 300 ms
// later, so a client that waited for a result with content would return one of those.
TEST_F(RadioBrowserServiceTest, TheFirstSuccessWinsEvenWhenEmpty) {
    first.script({ScriptedReply::json("[]")});
    second.script({ScriptedReply::json(directoryAnswer({"Late"}), 300ms)});
    third.script({ScriptedReply::json(directoryAnswer({"Later"}), 300ms)});
    const Result<Stations> found = search("jazz");
    ASSERT_TRUE(found.ok()) << found.errorMessage();
    EXPECT_TRUE(found.value().isEmpty());
}

TEST_F(RadioBrowserServiceTest, TwoFailuresThenTheThirdAnswers) {
    first.script({ScriptedReply::withStatus(503)});
    // The client asks again once when a connection closes unanswered.
    second.setFallback(ScriptedReply::close());
    // The delay of 100 ms makes sure that both failures come in first, so the race has to go on
    // after them.
    third.script({ScriptedReply::json(directoryAnswer({"Jazz A", "Jazz B"}), 100ms)});
    const Result<Stations> found = search("jazz");
    ASSERT_TRUE(found.ok()) << found.errorMessage();
    ASSERT_EQ(found.value().size(), 2);
    EXPECT_EQ(found.value()[0].name, QStringLiteral("Jazz A"));
}

TEST_F(RadioBrowserServiceTest, AllFailedListsEachMirrorsFailureInArrivalOrder) {
    // The short limit makes the hanging mirror fail after 300 ms rather than after the default
    // time, and it also sets the arrival order: the 503 at once, the broken JSON at 100 ms, the
    // time-out at 300 ms.
    service = makeService({.search = 300ms});
    first.script({ScriptedReply::hang()});
    second.script({ScriptedReply::withStatus(503)});
    third.script({ScriptedReply::json("{not json", 100ms)});
    const Result<Stations> found = search("jazz");
    ASSERT_FALSE(found.ok());
    const QString text = QString::fromStdString(found.errorMessage());
    // The compared text stops after the third mirror's address, since what follows is the JSON
    // reader's own wording.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Каталог радио временно недоступен: 127.0.0.2: Radio Browser returned 503 | 127.0.0.3: ")))
        << text.toStdString();
    // Three failures are joined by two separators, so no mirror is left out or listed twice.
    EXPECT_EQ(text.count(QStringLiteral(" | ")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" | 127.0.0.1: No whole answer within 0.3 s"))) << text.toStdString();
}

TEST_F(RadioBrowserServiceTest, SendsTheSearchParametersAndHeaders) {
    // The limit is kept between 1 and 100: 0 is sent as 1, 500 as 100, and 30 goes through
    // unchanged.
    const std::pair<int, const char*> limits[] = {{0, "1"}, {500, "100"}, {30, "30"}};
    for (const auto& [limit, sent] : limits) {
        // The server keeps the requests of earlier rounds, so the count is taken before each
        // search and must grow by exactly one.
        const int before = int(first.requests().size());
        ASSERT_TRUE(search("  Radio Jazz & Co ", limit).ok());
        ASSERT_EQ(first.requests().size(), before + 1);
        const auto& request = first.requests().back();
        EXPECT_EQ(request.path, QStringLiteral("/json/stations/search"));
        // The value is compared after decoding. The outer spaces are trimmed, and the & must have
        // been sent encoded, or the name would end at "Radio Jazz " and the rest would become
        // another parameter.
        EXPECT_EQ(request.queryValue(QStringLiteral("name")), QStringLiteral("Radio Jazz & Co"));
        EXPECT_EQ(request.queryValue(QStringLiteral("limit")), QString::fromLatin1(sent));
        EXPECT_EQ(request.header("User-Agent"), QByteArray("TorvelinaAudio/1.0"));
        EXPECT_EQ(request.header("Accept"), QByteArray("application/json"));
    }
    const auto& request = first.requests().back();
    QStringList keys;
    for (const auto& [key, value] : request.query.queryItems()) keys << key;
    // Comparing the whole list of keys, in order, also fails when an extra parameter is sent.
    EXPECT_EQ(keys, (QStringList{"name", "hidebroken", "order", "reverse", "limit"}));
    EXPECT_EQ(request.queryValue(QStringLiteral("order")), QStringLiteral("votes"));
}

TEST_F(RadioBrowserServiceTest, PopularAsksForACountryOnlyWhenGiven) {
    ASSERT_TRUE(testing_support::runTask(service->popular()).ok());
    // The parameter has to be missing altogether; an empty country code would still be a parameter
    // in the request.
    EXPECT_FALSE(first.requests().back().query.hasQueryItem(QStringLiteral("countrycode")));
    EXPECT_EQ(first.requests().back().queryValue(QStringLiteral("limit")), QStringLiteral("100"));
    ASSERT_TRUE(testing_support::runTask(service->popular(QStringLiteral("RU"))).ok());
    EXPECT_EQ(first.requests().back().query.queryItems().front().first, QStringLiteral("countrycode"));
    EXPECT_EQ(first.requests().back().queryValue(QStringLiteral("countrycode")), QStringLiteral("RU"));
}

TEST_F(RadioBrowserServiceTest, DropsInvalidAndRepeatedStreams) {
    // "b" repeats the address of "a", "C" has no id, "d" has no name, "e" is not http, and 5 is no
    // object. That leaves "a" and "f", and "f" shows that `url` serves when `url_resolved` is
    // missing.
    const QByteArray answer = R"([
        {"stationuuid":"a","name":"A","url_resolved":"http://s.example/1"},
        {"stationuuid":"b","name":"B","url_resolved":"http://s.example/1"},
        {"stationuuid":"","name":"C","url":"http://s.example/2"},
        {"stationuuid":"d","name":"","url":"http://s.example/3"},
        {"stationuuid":"e","name":"E","url":"rtsp://s.example/4"},
        5,
        {"stationuuid":"f","name":"F","url":"http://s.example/5"}])";
    // The same bytes are handed on as a fuzzing seed, so the mix of good and bad entries is kept
    // in one place.
    testing_support::keepFuzzSeed("radio_station_sources", std::string_view(answer.constData(), std::size_t(answer.size())));
    const Result<Stations> stations = RadioBrowserService::readStations(answer);
    ASSERT_TRUE(stations.ok());
    ASSERT_EQ(stations.value().size(), 2);
    EXPECT_EQ(stations.value()[1].id, QStringLiteral("f"));
    // Valid JSON that is no list reads as a success without stations, while the byte 0xFF, which
    // cannot occur in UTF-8, makes the whole answer a failure.
    EXPECT_TRUE(RadioBrowserService::readStations(R"({"a":1})").value().isEmpty());
    EXPECT_FALSE(RadioBrowserService::readStations("[\"\xFF\"]").ok());
}

// Unlike a search, a click is not raced: the second mirror is tried when the first has not
// answered within 300 ms. The third is left alone even though the second answers with 500.
TEST_F(RadioBrowserServiceTest, ClicksGoToOneMirrorAfterAnother) {
    service = makeService({.click = 300ms});
    first.script({ScriptedReply::hang()});
    second.script({ScriptedReply::withStatus(500)});
    testing_support::runTask(service->recordClick(QStringLiteral("9a 5/x")));
    ASSERT_EQ(first.requests().size(), 1);
    ASSERT_EQ(second.requests().size(), 1);
    EXPECT_TRUE(third.requests().isEmpty());
    // The raw target is checked because decoding would hide the point: the space and the slash of
    // the id must be encoded, or "9a 5/x" would split into two path segments.
    EXPECT_EQ(second.requests().front().target, QByteArray("/json/url/9a%205%2Fx"));
    EXPECT_EQ(second.requests().front().header("User-Agent"), QByteArray("TorvelinaAudio/1.0"));
}

TEST_F(RadioBrowserServiceTest, ClicksAreNotSentForStationsOfOtherSources) {
    // These ids belong to other lists, or are empty, so the directory has no station to count the
    // click for. Nothing may be sent, and the call still has to come to an end.
    for (const char* id : {"", "custom_1", "hires_1", "torvelina_world_1", "rboff_12", "verified_flac_0123456789abcd"})
        testing_support::runTask(service->recordClick(QString::fromLatin1(id)));
    EXPECT_TRUE(first.requests().isEmpty());
    EXPECT_TRUE(second.requests().isEmpty());
}

TEST_F(RadioBrowserServiceTest, ADisposedClientFailsAtOnce) {
    // After dispose() a search returns an ordinary failure with the usual opening text, so callers
    // need no separate handling for a closed client.
    service->dispose();
    const Result<Stations> found = search("jazz");
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.errorMessage().rfind("Каталог радио временно недоступен: ", 0), 0U);
}

// Every candidate gets the id "c", so the choice below can rest on name, codec, bitrate, address
// and the HLS mark, but not on the id.
RadioStation candidate(const char* name, const char* codec, int kbps, const char* url, bool hls = false) {
    RadioStation station{QStringLiteral("c"), QString::fromUtf8(name), QString::fromLatin1(url)};
    station.codec = QString::fromLatin1(codec);
    station.bitrate = kbps;
    station.isHls = hls;
    return station;
}

TEST(RadioAdaptiveFallbacks, SameStationLossyModerateNewAddressesByBitrate) {
    RadioStation station{QStringLiteral("s"), QStringLiteral("Jazz Club FLAC"), QStringLiteral("http://s.example/flac")};
    // An address the station already has as an alternative is not a new one, so the candidate with
    // /alt must be dropped like a repeat.
    station.alternateStreamUrls = {QStringLiteral("http://s.example/alt")};
    // Dropped are "2" and "Live" as other stations, 24 kbps as too low, the FLAC at 900, the known
    // /alt, the HLS stream and the second /128. The codec " aac " passes in spite of its spaces
    // and lower case. What remains is sorted to 320, 192, 128, 64.
    const Stations candidates{
        candidate("jazz club", "MP3", 128, "http://s.example/128"),
        candidate("Jazz-Club (Hi-Res)", " aac ", 320, "http://s.example/320"),
        candidate("JAZZ CLUB lossless", "OGG", 192, "http://s.example/192"),
        candidate("Jazz Club 2", "MP3", 256, "http://s.example/other"),
        candidate("Jazz Club Live", "MP3", 256, "http://s.example/live"),
        candidate("Jazz Club", "AAC", 24, "http://s.example/24"),
        candidate("Jazz Club", "FLAC", 900, "http://s.example/900"),
        candidate("Jazz Club", "MP3", 160, "http://s.example/alt"),
        candidate("Jazz Club", "MP3", 160, "http://s.example/hls", true),
        candidate("Jazz Club", "MP3", 128, "http://s.example/128"),
        candidate("Jazz Club High Resolution", "OPUS", 64, "http://s.example/64"),
    };
    QStringList urls;
    for (const RadioStation& s : RadioBrowserService::selectAdaptiveFallbacks(station, candidates)) urls << s.streamUrl;
    EXPECT_EQ(urls, (QStringList{"http://s.example/320", "http://s.example/192", "http://s.example/128",
                                 "http://s.example/64"}));
    // Without the quality word nothing is left of this name. An empty identity must match no
    // candidate, as it says nothing about which station is meant.
    RadioStation noName = station;
    noName.name = QStringLiteral(" FLAC ");
    EXPECT_TRUE(RadioBrowserService::selectAdaptiveFallbacks(noName, candidates).isEmpty());
}

TEST(RadioAdaptiveFallbacks, IdentityDropsQualityWordsPunctuationAndCase) {
    // Case and punctuation go, and runs of spaces shrink to one. Cyrillic letters stay, "Ё" as
    // "ё", but the "é" of "Café" is dropped, so the expected "caf" is no slip.
    const std::pair<const char*, const char*> cases[] = {
        {"Радио Ёлка — HiFi!", "радио ёлка"},
        {"Hi-Res   Lounge", "lounge"},
        {"FLACtastic", "flactastic"},  // a quality word only as a whole word
        {"Café Jazz", "caf jazz"},
    };
    for (const auto& [name, identity] : cases)
        EXPECT_EQ(RadioBrowserService::stationIdentity(QString::fromUtf8(name)), QString::fromUtf8(identity)) << name;
}

}  // namespace
}  // namespace torvelina::radio

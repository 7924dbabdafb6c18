// The logo search against scripted loopback servers: the order of candidates, shared searches,
// the size rule, SVG, the byte limits, pages, the missing record and the cache's records.

#include "app/features/radio/data/station_logo_resolver.h"
#include "platform/state/manual_clock.h"
#include "tests/support/run_task.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/test_bytes.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

QByteArray servedPng(int width, int height) { return testing_support::pngBytes(QSize(width, height), QColor(30, 140, 200)); }

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

constexpr const char* kStream = "http://stream.example/live";

// Answers 200 with whatever bytes it is given. Tests also use it for bodies that are not pictures,
// to play a server that calls something an image when it is not.
ScriptedReply image(QByteArray bytes, QByteArray type = "image/png") {
    return {ScriptedReply::Kind::answer, 200, std::move(bytes), std::move(type)};
}

ScriptedReply html(QByteArray body, QByteArray type = "text/html") { return image(std::move(body), std::move(type)); }

class StationLogoResolverTest : public ::testing::Test {
protected:
    // The cache is built first because the resolver takes it. A failed ASSERT here makes
    // GoogleTest skip the test body, so no test runs without a server or a folder.
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        ASSERT_TRUE(home.isValid());
        cache = std::make_shared<StationLogoCacheService>(home.path(), clock);
        resolver = std::make_unique<StationLogoResolver>(cache);
    }
    QString at(const char* path) const { return server.baseUrl() + QString::fromLatin1(path); }
    std::optional<QString> resolve(StationLogoRequest request) {
        return testing_support::runTask(resolver->resolve(std::move(request)));
    }
    // Starts from hint version 0 with no logo pages and no home page; tests that need those set
    // the fields on the returned request.
    StationLogoRequest withCandidates(QList<StationLogoCandidate> candidates) const {
        return {QString::fromLatin1(kStream), 0, std::move(candidates), {}, std::nullopt};
    }
    // Reads the record straight from disk, past the cache's own checks. A missing file gives a
    // null value and malformed text a discarded one, neither of which throws. The ordered type
    // keeps the keys as written, so dump() can be compared with exact text.
    nlohmann::ordered_json record() const {
        QFile file(cache->folder() + "/" + StationLogoCacheService::stableKey(QString::fromLatin1(kStream)) + ".json");
        if (!file.open(QIODevice::ReadOnly)) return {};
        return nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
    }
    // A picture and its record share one stem, the key of the stream address, and differ by
    // suffix: .image or .svg for the picture, .json for the record.
    QString keyFile(const char* suffix) const {
        return cache->folder() + "/" + StationLogoCacheService::stableKey(QString::fromLatin1(kStream)) + suffix;
    }

    // Members are destroyed in reverse order, so the resolver and the fixture's hold on the cache
    // go before the clock, the folder and the server they work with. Keep new members in an order
    // that preserves this.
    ScriptedHttpServer server;
    QTemporaryDir home;
    // 20000 days after the Unix epoch is midnight UTC on 4 October 2024, the time expected later
    // in checkedAt.
    ManualClock clock{std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000))};
    std::shared_ptr<StationLogoCacheService> cache;
    std::unique_ptr<StationLogoResolver> resolver;
};

TEST_F(StationLogoResolverTest, A47PixelLogoIsRefusedAndThe48PixelOneStoredWithItsRecord) {
    // Replies are handed out in the order of the requests. The 47 by 200 picture shows that both
    // sides must reach 48: a long side does not make up for a short one.
    server.script({image(servedPng(47, 47)), image(servedPng(47, 200)), image(servedPng(48, 48))});
    const auto path = resolve(withCandidates({{at("/small.png"), "catalog"},
                                              {at("/thin.png"), "database"},
                                              {at("/ok.png"), "database"}}));
    ASSERT_EQ(path, keyFile(".image"));
    EXPECT_EQ(server.requests().size(), 3);
    // The source is the label of the candidate that won, not of the first one tried. A bitmap's
    // record has no format key, unlike that of an SVG.
    EXPECT_EQ(record().dump(), R"({"status":"ready","source":"database","width":48,"height":48})");
    // No temporary file may stay behind once the picture and its record are in place.
    EXPECT_FALSE(QFile::exists(keyFile(".image.tmp")));
    EXPECT_FALSE(QFile::exists(keyFile(".json.tmp")));
    // The next search is answered by the cache.
    EXPECT_EQ(resolve(withCandidates({{at("/ok.png"), "database"}})), keyFile(".image"));
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(StationLogoResolverTest, TwoViewsAtOnceCauseOneDownload) {
    // The 100 ms keep the first download unfinished while the second search begins. Without them
    // the second could be answered from the cache, and the test would say nothing about sharing.
    server.script({ScriptedReply{ScriptedReply::Kind::answer, 200, servedPng(64, 64), "image/png", 100ms}});
    // Both searches are created before either is waited for; running them one after the other
    // would also give one request, but through the stored record.
    auto first = resolver->resolve(withCandidates({{at("/logo.png"), "catalog"}}));
    auto second = resolver->resolve(withCandidates({{at("/logo.png"), "catalog"}}));
    EXPECT_EQ(testing_support::runTask(std::move(first)), keyFile(".image"));
    EXPECT_EQ(testing_support::runTask(std::move(second)), keyFile(".image"));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(StationLogoResolverTest, UnusableAndRepeatedAddressesAreNotFetched) {
    // Two replies for five candidates. If the repeated /a.png were fetched again it would use up
    // the good picture, and the requested paths below would differ.
    server.script({image("not an image"), image(servedPng(50, 50))});
    const auto path = resolve(withCandidates({{"ftp://files.example/logo.png", "catalog"},
                                              {"http:///nohost.png", "catalog"},
                                              {at("/a.png"), "catalog"},
                                              {at("/a.png"), "database"},
                                              {at("/b.png"), "database"}}));
    EXPECT_EQ(path, keyFile(".image"));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].path, "/a.png");
    EXPECT_EQ(server.requests()[1].path, "/b.png");
}

TEST_F(StationLogoResolverTest, AnSvgServedAsPlainTextIsStoredAsSvg) {
    // The view box is 4 by 4, far below 48, yet the drawing is accepted: the size rule for bitmaps
    // does not apply to SVG, and the record gives its width and height as 0.
    server.script({image("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"/>",
                         "text/plain")});
    EXPECT_EQ(resolve(withCandidates({{at("/logo"), "catalog"}})), keyFile(".svg"));
    EXPECT_EQ(record().dump(), R"({"status":"ready","source":"catalog","width":0,"height":0,"format":"svg"})");
}

TEST_F(StationLogoResolverTest, ImagesPastThreeMebibytesAreRefusedWithOrWithoutALength) {
    QByteArray tooLong = servedPng(60, 60);
    // Zeros after the end of the PNG do not stop it from being read, as the test at the exact
    // limit shows. So here the single byte over the limit is what causes the refusal.
    tooLong.append(QByteArray(StationLogoResolver::kImageByteLimit + 1 - tooLong.size(), '\0'));
    // The second body has no end and no announced length, so the limit has to be applied while the
    // bytes arrive.
    server.script({image(tooLong), ScriptedReply::endless()});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(resolve(withCandidates({{at("/long.png"), "catalog"}, {at("/endless.png"), "catalog"}})), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 6s) << "the endless body was not cut at the limit";
    EXPECT_EQ(server.requests().size(), 2);
    // Refusals for size count as an ordinary failed search and leave a missing record.
    EXPECT_EQ(record()["status"], "missing");
}

TEST_F(StationLogoResolverTest, ExactlyThreeMebibytesAreAccepted) {
    QByteArray full = servedPng(60, 60);
    // The limit is inclusive: a body of exactly kImageByteLimit bytes passes, and one more byte is
    // refused by the test above.
    full.append(QByteArray(StationLogoResolver::kImageByteLimit - full.size(), '\0'));
    server.script({image(full)});
    EXPECT_EQ(resolve(withCandidates({{at("/full.png"), "catalog"}})), keyFile(".image"));
}

TEST_F(StationLogoResolverTest, ThePagePreviewAndTheHomePageIconsAreTriedInOrder) {
    // The replies follow the expected course of the search, so a change of order would hand a page
    // to a picture request. The broken preview does not end the search, and neither does the
    // unparsable first icon of the home page.
    server.script({
        html("<meta property=\"og:image\" content=\"/preview.png\">"),  // logo page
        image("broken"),                                                 // its preview
        html("<link rel=\"icon\" href=\"http://[broken\"><link rel=\"icon\" href=\"/icon.png\">",
             "text/html; charset=windows-1251"),  // home page
        image(servedPng(48, 48)),                     // its icon
    });
    StationLogoRequest request = withCandidates({});
    request.pageCandidates = {{at("/station/"), "database"}};
    request.homepageUrl = at("/");
    EXPECT_EQ(resolve(request), keyFile(".image"));
    ASSERT_EQ(server.requests().size(), 4);
    EXPECT_EQ(server.requests()[1].path, "/preview.png");
    EXPECT_EQ(server.requests()[3].path, "/icon.png");
    // A picture found through the home page is recorded as site, while direct candidates keep
    // their own label.
    EXPECT_EQ(record()["source"], "site");
}

TEST_F(StationLogoResolverTest, TheSiteRootIconIsTriedEvenWhenTheHomePageFails) {
    server.script({ScriptedReply::withStatus(500), image(servedPng(64, 64))});
    StationLogoRequest request = withCandidates({});
    // The page lies under /radio/, but the icon is asked for at the root of the host, not beside
    // the page.
    request.homepageUrl = at("/radio/home.html");
    EXPECT_EQ(resolve(request), keyFile(".image"));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].path, "/favicon.ico");
}

TEST_F(StationLogoResolverTest, NothingFoundIsRecordedForThirtyDaysUnderItsHintVersion) {
    // With nothing scripted, each request gets this 404, however many addresses the search tries.
    server.setFallback(ScriptedReply::withStatus(404));
    StationLogoRequest request = withCandidates({{at("/gone.png"), "catalog"}});
    request.hintVersion = 3;
    EXPECT_EQ(resolve(request), std::nullopt);
    EXPECT_EQ(record()["status"], "missing");
    EXPECT_EQ(record()["hintVersion"], 3);
    EXPECT_EQ(record()["checkedAt"], "2024-10-04T00:00:00.000Z");
    const int fetched = int(server.requests().size());
    struct Case {
        int hintVersion;
        std::chrono::hours later;
        bool spared;
    };
    // A missing record answers for versions up to its own, so with 3 recorded, 2 and 3 are spared
    // and 4 is not. It also lapses at exactly 30 days: 719 hours later it still holds, 720 hours
    // later it does not.
    for (const Case c : {Case{3, 0h, true}, Case{2, 0h, true}, Case{3, 719h, true}, Case{4, 0h, false},
                         Case{3, 720h, false}}) {
        // A second cache over the same folder with its own later clock reads the same record and
        // leaves the fixture's clock where it is.
        ManualClock moved{clock.wallNow() + c.later};
        const StationLogoCacheService at(home.path(), moved);
        EXPECT_EQ(at.read(QString::fromLatin1(kStream), c.hintVersion).has_value(), c.spared)
            << c.hintVersion << " after " << c.later.count() << " h";
    }
    // The record on disk now answers, so the count of requests must stay the same.
    EXPECT_EQ(resolve(request), std::nullopt);
    EXPECT_EQ(int(server.requests().size()), fetched);
    // New hints may lead somewhere the old ones did not, so a higher version searches again
    // although no time has passed.
    request.hintVersion = 4;
    EXPECT_EQ(resolve(request), std::nullopt);
    EXPECT_GT(int(server.requests().size()), fetched);
}

TEST_F(StationLogoResolverTest, AReadyRecordWhosePictureIsGoneOrEmptyIsSearchedAgain) {
    server.setFallback(image(servedPng(48, 48)));
    const StationLogoRequest request = withCandidates({{at("/logo.png"), "catalog"}});
    ASSERT_EQ(resolve(request), keyFile(".image"));
    ASSERT_TRUE(QFile::remove(keyFile(".image")));
    // The record on disk still says ready, but without its picture the cache reports nothing,
    // which is what makes the next search download again.
    EXPECT_EQ(cache->read(QString::fromLatin1(kStream), 0), std::nullopt);
    EXPECT_EQ(resolve(request), keyFile(".image"));
    // Truncating leaves an empty file. The temporary QFile is destroyed at the end of the
    // statement, which closes it before the cache looks.
    QFile(keyFile(".image")).open(QIODevice::WriteOnly | QIODevice::Truncate);
    EXPECT_EQ(cache->read(QString::fromLatin1(kStream), 0), std::nullopt);
    EXPECT_EQ(resolve(request), keyFile(".image"));
    // One download at the start and one after each loss of the picture.
    EXPECT_EQ(server.requests().size(), 3);
}

TEST_F(StationLogoResolverTest, AnEmptyStreamAddressResolvesToNothingAtOnce) {
    // An address of spaces counts as empty. The candidate is a usable one, so the absence of
    // requests shows that the stream address is checked before any download.
    for (const char* blank : {"", "   "}) {
        StationLogoRequest request = withCandidates({{at("/logo.png"), "catalog"}});
        request.streamUrl = QString::fromLatin1(blank);
        EXPECT_EQ(resolve(request), std::nullopt);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(StationLogoResolverTest, RequestsCarryTheProductAndTheAcceptedTypes) {
    server.script({image(servedPng(48, 48))});
    resolve(withCandidates({{at("/logo.png"), "catalog"}}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("User-Agent"), "TorvelinaAudio/1.0");
    // Image requests admit HTML too, at weight 0.8 and so behind the named picture types, which
    // have the default weight of 1.
    EXPECT_EQ(server.requests()[0].header("Accept"),
              "image/avif,image/webp,image/png,image/jpeg,image/gif,image/*,text/html;q=0.8,*/*;q=0.5");
}

TEST(StationLogoCacheRecords, UnreadableRecordsCountAsAbsent) {
    QTemporaryDir home;
    ManualClock clock;
    const StationLogoCacheService cache(home.path(), clock);
    // The bytes are not a picture, and writeImage stores them all the same. With the picture file
    // in place, each nullopt below comes from the record's text.
    ASSERT_TRUE(cache.writeImage("pixels", "catalog", kStream, 48, 48).has_value());
    const QString json = cache.folder() + "/" + StationLogoCacheService::stableKey(kStream) + ".json";
    // In turn: not an object, cut short, a width given as text, an unknown status, a time that
    // does not parse, and a hint version given as text. Wrong types are not converted; the record
    // is treated as absent.
    for (const char* text : {"[]", "{", R"({"status":"ready","width":"48"})", R"({"status":"gone"})",
                             R"({"status":"missing","checkedAt":"yesterday","hintVersion":0})",
                             R"({"status":"missing","checkedAt":"1970-01-01T00:00:00Z","hintVersion":"0"})"}) {
        QFile file(json);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // Closing flushes the text; otherwise the cache could read the file before the record is
        // in it.
        file.close();
        EXPECT_EQ(cache.read(kStream, 0), std::nullopt) << text;
    }
    // The address is trimmed before hashing: this is the well-known SHA-256 of abc without the
    // spaces. Changing the key would orphan the pictures already stored.
    EXPECT_EQ(StationLogoCacheService::stableKey(QStringLiteral("  abc ")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(cache.folder(), home.path() + "/station_logos");
}

}  // namespace
}  // namespace torvelina::radio

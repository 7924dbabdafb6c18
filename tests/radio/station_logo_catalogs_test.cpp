// The two logo catalogs over their assets and the logo providers' choice: a shipped logo without
// any request, the request built from the station and its hint.

#include "app/features/radio/presentation/providers/station_logo_provider.h"
#include "platform/state/manual_clock.h"
#include "platform/state/provider_container.h"
#include "tests/support/run_task.h"
#include "tests/support/scripted_http_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

// Resolves the path through AssetBundle, so the file lands where a catalog over the same directory
// looks for it, and creates the folders in between. The file is closed when the function returns,
// so its bytes are on disk before a catalog reads them.
void writeAsset(const QString& assetsDir, const QString& path, const QByteArray& text) {
    const QString target = AssetBundle(assetsDir).filePath(path);
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the
    // calling test goes on without the asset.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(StationLogoHintCatalog, HintsAreKeyedByTheAddressDigestAndKeepOnlyWebAddresses) {
    // The catalog holds digests in place of stream addresses, so the test builds its key with the
    // same stableKey function.
    const QString key = StationLogoCacheService::stableKey(QStringLiteral("http://s.example/live"));
    const auto content = StationLogoHintCatalog::parse(QStringLiteral(R"({"version": 3.9, "stations": {
        "%1": {"faviconUrl": " https://s.example/i.png ", "logoPageUrl": "ftp://x/y", "homepageUrl": "https://s.example/",
               "faviconSource": "curated", "match": "name"},
        "other": {"faviconUrl": "//nohost"},
        "skipped": 7}})").arg(key).toUtf8());
    // A fractional version is cut to its whole part, 3.9 to 3.
    EXPECT_EQ(content.version, 3);
    // Of the three entries only the one that is a number is dropped. "other" stays although its
    // sole address has no scheme, and compares equal to a default hint below.
    ASSERT_EQ(content.stations.size(), 2);
    const StationLogoHint hint = content.stations.value(key);
    EXPECT_EQ(hint.faviconUrl, QStringLiteral("https://s.example/i.png"));
    // An address that is not http or https is dropped by itself, and the other fields of the same
    // hint survive.
    EXPECT_EQ(hint.logoPageUrl, std::nullopt);
    EXPECT_EQ(hint.homepageUrl, QStringLiteral("https://s.example/"));
    EXPECT_EQ(hint.faviconSource, "curated");
    EXPECT_EQ(content.stations.value("other"), StationLogoHint{});
}

TEST(StationLogoHintCatalog, ADamagedCatalogIsEmptyOfVersionZero) {
    // Damage to either top-level key discards both: a version given as text empties the catalog,
    // and a list in place of the stations also resets the valid version 2 to 0.
    for (const char* text : {"", "[]", R"({"version":"2","stations":{}})", R"({"version":2,"stations":[]})"}) {
        const auto content = StationLogoHintCatalog::parse(text);
        EXPECT_EQ(content.version, 0) << text;
        EXPECT_TRUE(content.stations.isEmpty()) << text;
    }
}

TEST(OwnStationLogoCatalog, LogosAndClearVariantsByTrimmedAddress) {
    QTemporaryDir assets;
    writeAsset(assets.path(), OwnStationLogoCatalog::kAssetPath, R"({"stations": {
        " http://a.example/live ": {"asset": " assets/radio/logos/a.png ", "clear": "assets/radio/logos/a-clear.png"},
        "http://b.example/live": {"asset": "assets/radio/logos/b.png", "clear": "  "},
        "http://c.example/live": {"asset": " "},
        "http://d.example/live": "assets/radio/logos/d.png"}})");
    AssetBundle bundle(assets.path());
    OwnStationLogoCatalog catalog(bundle);
    // Spaces are trimmed on both sides of the match, from the address in the file and from the one
    // asked for, and from the asset path too. The result carries the prefix "asset:", which sets
    // it apart from a path on disk.
    EXPECT_EQ(catalog.find(" http://a.example/live"), "asset:assets/radio/logos/a.png");
    EXPECT_EQ(catalog.findClear("http://a.example/live"), "asset:assets/radio/logos/a-clear.png");
    EXPECT_EQ(catalog.find("http://b.example/live"), "asset:assets/radio/logos/b.png");
    // A blank clear variant counts as none and does not affect the ordinary logo of the same
    // entry.
    EXPECT_EQ(catalog.findClear("http://b.example/live"), std::nullopt);
    EXPECT_EQ(catalog.find("http://c.example/live"), std::nullopt);
    // An entry has to be an object; a bare path as its value is ignored.
    EXPECT_EQ(catalog.find("http://d.example/live"), std::nullopt);
    // Addresses are compared case-sensitively, even in the host part.
    EXPECT_EQ(catalog.find("http://A.example/live"), std::nullopt);
}

TEST(StationLogoRequestOf, TheStationsIconComesFirstAndTheHintsIsNotRepeated) {
    StationLogoHint hint;
    hint.faviconUrl = QStringLiteral("https://s.example/i.png");
    hint.logoPageUrl = QStringLiteral("https://s.example/about");
    hint.homepageUrl = QStringLiteral("https://s.example/");
    hint.faviconSource = QStringLiteral("curated");
    // The station's own icon is trimmed and labelled "catalog", while the hint's icon and its logo
    // page both carry the hint's faviconSource, here "curated". The order of candidates matters,
    // since the comparison below is between lists.
    const StationLogoRequest both = stationLogoRequest({"http://s.example/live", " https://own.example/i.png "}, hint, 5);
    EXPECT_EQ(both.hintVersion, 5);
    EXPECT_EQ(both.candidates, (QList<StationLogoCandidate>{{"https://own.example/i.png", "catalog"},
                                                            {"https://s.example/i.png", "curated"}}));
    EXPECT_EQ(both.pageCandidates, (QList<StationLogoPageCandidate>{{"https://s.example/about", "curated"}}));
    EXPECT_EQ(both.homepageUrl, QStringLiteral("https://s.example/"));
    // The station's icon equals the hint's, so a single candidate remains.
    const StationLogoRequest same = stationLogoRequest({"http://s.example/live", "https://s.example/i.png"}, hint, 0);
    EXPECT_EQ(same.candidates.size(), 1);
    // An empty icon address is no candidate, and without a hint there is no homepage either.
    const StationLogoRequest none = stationLogoRequest({"http://s.example/live", ""}, std::nullopt, 0);
    EXPECT_TRUE(none.candidates.isEmpty());
    EXPECT_EQ(none.homepageUrl, std::nullopt);
}

TEST(StationLogoPath, AShippedLogoWinsWithoutAnyRequestEvenOverACachedOne) {
    testing_support::ScriptedHttpServer server;
    QTemporaryDir assets;
    QTemporaryDir home;
    const QString stream = QStringLiteral("http://a.example/live");
    writeAsset(assets.path(), OwnStationLogoCatalog::kAssetPath,
               QStringLiteral(R"({"stations":{"%1":{"asset":"assets/radio/logos/a.png"}}})").arg(stream).toUtf8());
    AssetBundle bundle(assets.path());
    ManualClock clock;
    auto cache = std::make_shared<StationLogoCacheService>(home.path(), clock);
    // Puts a competing logo in the cache for the same stream, so the result below shows that the
    // shipped one takes precedence.
    ASSERT_TRUE(cache->writeImage("pixels", "catalog", stream, 48, 48).has_value());
    ProviderContainer container({ownStationLogoCatalogProvider.overrideWithValue(
                                     std::make_shared<OwnStationLogoCatalog>(bundle)),
                                 stationLogoHintCatalogProvider.overrideWithValue(
                                     std::make_shared<StationLogoHintCatalog>(bundle)),
                                 stationLogoCacheProvider.overrideWithValue(cache)});
    // The station's icon points at the scripted server, so an attempt to fetch it would appear in
    // its request log.
    const StationLogoSubject subject{stream, server.baseUrl() + "/icon.png"};
    const auto& provider = stationLogoPathProvider(subject);
    container.read(provider);
    // The path arrives asynchronously, so events are processed until loading ends. The limit of 50
    // rounds lets a provider that never settles fail the test instead of hanging it.
    for (int i = 0; i < 50 && container.read(provider).isLoading(); ++i) QCoreApplication::processEvents();
    // ASSERT rather than EXPECT, because the next line dereferences this pointer.
    ASSERT_NE(container.read(provider).valueOrNull(), nullptr);
    EXPECT_EQ(*container.read(provider).valueOrNull(), "asset:assets/radio/logos/a.png");
    // The entry has no "clear" key, and the shipped ordinary logo does not stand in for it.
    EXPECT_EQ(container.read(stationClearLogoPathProvider(subject)), std::nullopt);
    EXPECT_TRUE(server.requests().isEmpty());
}

}  // namespace
}  // namespace torvelina::radio

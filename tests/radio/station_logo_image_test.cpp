// The letter badge's initials, hue and colours, and the logo view: a cached raster or SVG logo
// replaces the badge once decoded off the UI thread, an undecodable one leaves the badge.

#include "app/features/radio/presentation/widgets/station_letter_badge.h"
#include "app/features/radio/presentation/widgets/station_logo_image.h"
#include "app/features/radio/presentation/widgets/station_logo_pictures.h"
#include "platform/state/manual_clock.h"
#include "radio/radio_test_station.h"
#include "tests/support/test_bytes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

QByteArray cachedPng(int width, int height) { return testing_support::pngBytes(QSize(width, height), QColor(200, 60, 40)); }

TEST(StationLetterBadge, InitialsOfNames) {
    // Bracketed parts are dropped first, then words without a letter as long as another word has
    // one: "(a) 7 b" leaves only "B", and "101.fm" splits at the dot and gives "FM". Two words
    // give their first letters, and a single word its first two, as in "JA" and "11". When nothing
    // remains the result is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Blue Night (FLAC)", "BN"}, {"[RU] Morning Wave", "MW"}, {"101.fm", "FM"}, {"Jazz", "JA"},
        {"112", "11"},               {"[RU]", ""},                {"", ""},          {"j", "J"},
        {"радио рок", "РР"},         {"(a) 7 b", "B"},           {"  --  ", ""},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(stationInitials(QString::fromUtf8(name)), QString::fromUtf8(initials)) << name;
}

TEST(StationLetterBadge, HueIgnoresCaseAndFoldsBy31) {
    // Each lower-cased character is added to 31 times the value so far, and the result is taken
    // modulo 360. For "abc": 97, then 97 * 31 + 98 = 3105, then 3105 * 31 + 99 = 96354, which
    // leaves 234.
    const std::pair<const char*, double> cases[] = {{"abc", 234}, {"ABC", 234}, {"", 0}, {"a", 97}};
    for (const auto& [name, hue] : cases) EXPECT_EQ(stationHue(QString::fromUtf8(name)), hue) << name;
    // A long name stays within 31 bits and 0..359.
    const double long_ = stationHue(QString(500, QLatin1Char('z')));
    EXPECT_GE(long_, 0);
    EXPECT_LT(long_, 360);
}

TEST(StationLetterBadge, PaleOnALightSkinAndDeepOnADarkOne) {
    struct Case {
        QColor surface;
        QColor fill;
        QColor frame;
    };
    // fromHslF takes the hue as a fraction of the circle, while stationBadgeColours below takes
    // 234 in degrees.
    const double h = 234.0 / 360.0;
    // The skin changes only saturation and lightness, never the hue. The two light surfaces share
    // one pair of colours and the two darker ones another; mid grey 0x80 falls on the dark side,
    // which pins the threshold from below.
    const Case cases[] = {
        {QColor(Qt::white), QColor::fromHslF(h, 0.30, 0.86), QColor::fromHslF(h, 0.34, 0.62)},
        {QColor(0xF0, 0xEC, 0xE4), QColor::fromHslF(h, 0.30, 0.86), QColor::fromHslF(h, 0.34, 0.62)},
        {QColor(0x12, 0x10, 0x0E), QColor::fromHslF(h, 0.24, 0.22), QColor::fromHslF(h, 0.30, 0.40)},
        {QColor(0x80, 0x80, 0x80), QColor::fromHslF(h, 0.24, 0.22), QColor::fromHslF(h, 0.30, 0.40)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stationBadgeColours(234, c.surface), (StationBadgeColours{c.fill, c.frame})) << c.surface.name().toStdString();
    EXPECT_DOUBLE_EQ(relativeLuminance(Qt::white), 1.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(Qt::black), 0.0);
}

TEST(StationLogoPictures, RastersAreDecodedAtTwiceTheBoxWidthAndSvgsRenderedToFit) {
    QTemporaryDir dir;
    const QString png = dir.filePath("big.image");
    {
        // The inner block closes the file, so its bytes are written out before decodeFile opens
        // the same path.
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cachedPng(1000, 500));
    }
    // The picture is 1000 by 500, so a width of 112 gives a height of 56. A raster file is held to
    // the width passed in, whereas an asset is decoded at double that width, 224 by 112.
    EXPECT_EQ(StationLogoPictures::decodeFile(png, StationLogoFileKind::raster, 112).size(), QSize(112, 56));
    EXPECT_EQ(StationLogoPictures::decodeFile(png, StationLogoFileKind::asset, 112).size(), QSize(224, 112));
    const QString svg = dir.filePath("logo.svg");
    {
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10"><rect width="20" height="10" fill="#0a0"/></svg>)");
    }
    // The proportions come from the viewBox: 20 by 10 at a width of 72 gives a height of 36.
    EXPECT_EQ(StationLogoPictures::decodeFile(svg, StationLogoFileKind::vector, 72).size(), QSize(72, 36));
    const QString junk = dir.filePath("junk.image");
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    // Content that cannot be decoded yields a null image for both kinds, which is what a caller
    // has to check for.
    EXPECT_TRUE(StationLogoPictures::decodeFile(junk, StationLogoFileKind::raster, 112).isNull());
    EXPECT_TRUE(StationLogoPictures::decodeFile(junk, StationLogoFileKind::vector, 112).isNull());
}

// Sets up a logo view whose only source of pictures is the cache. Members are destroyed in reverse
// order, so the container goes before the cache, the clock, the bundle and the temporary folders
// that its providers use.
class StationLogoImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache = std::make_shared<StationLogoCacheService>(home.path(), clock);
        // Both catalogs read from an empty folder, so no shipped logo or hint can take the place
        // of what a test puts into the cache.
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            stationLogoCacheProvider.overrideWithValue(cache),
            ownStationLogoCatalogProvider.overrideWithValue(std::make_shared<OwnStationLogoCatalog>(noAssets)),
            stationLogoHintCatalogProvider.overrideWithValue(std::make_shared<StationLogoHintCatalog>(noAssets))});
    }
    // Processes events until the view reaches the wanted state or five seconds have passed, so a
    // decode that never arrives fails the test instead of hanging it. Waiting for false proves
    // little: a view still showing its badge satisfies it at once.
    bool settlesOn(StationLogoImage& image, bool logo) {
        QElapsedTimer waited;
        waited.start();
        while (image.showsLogo() != logo && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return image.showsLogo() == logo;
    }

    QTemporaryDir home;
    QTemporaryDir assets;
    // Built from assets.path(), so it has to be declared after assets.
    AssetBundle noAssets{assets.path()};
    ManualClock clock;
    std::shared_ptr<StationLogoCacheService> cache;
    std::unique_ptr<ProviderContainer> container;
};

TEST_F(StationLogoImageTest, ACachedLogoReplacesTheBadgeOnceDecoded) {
    const RadioStation station = testStation("a", "Alpha Wave");
    // The cache entry is filed under the stream address, which is how the view of the same station
    // finds it.
    ASSERT_TRUE(cache->writeImage(cachedPng(64, 64), "catalog", station.streamUrl, 64, 64).has_value());
    StationLogoImage image(container.get(), station, 56);
    EXPECT_TRUE(settlesOn(image, true));
}

TEST_F(StationLogoImageTest, AnSvgLogoIsDrawnOnceRendered) {
    const RadioStation station = testStation("s", "Svg Station");
    // The vector kind is passed explicitly, with a pixel size of 0 by 0; the raster tests leave
    // the kind at its default.
    ASSERT_TRUE(cache->writeImage(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><circle cx="2" cy="2" r="2"/></svg>)",
                                  "catalog", station.streamUrl, 0, 0, StationLogoKind::vector)
                    .has_value());
    // Rendered on a worker: whether the first look already finds it depends on the worker's speed.
    StationLogoImage image(container.get(), station, 36);
    EXPECT_TRUE(settlesOn(image, true));
}

TEST_F(StationLogoImageTest, AnUndecodableLogoAndAStationWithoutOneKeepTheBadge) {
    const RadioStation broken = testStation("b", "Broken Logo");
    // The cache accepts bytes that are no picture, so the failure comes only when the view tries
    // to decode them.
    ASSERT_TRUE(cache->writeImage("garbage", "catalog", broken.streamUrl, 48, 48).has_value());
    StationLogoImage image(container.get(), broken, 56);
    const RadioStation none = testStation("n", "No Logo");
    cache->writeMissing(none.streamUrl, 0);
    StationLogoImage other(container.get(), none, 56);
    // Without a container the view has no providers to ask and has to stay on its badge.
    StationLogoImage detached(nullptr, none, 56);
    // The badge is also the starting state, so checking at once would prove nothing. These rounds
    // give a logo that should not appear the chance to be decoded and delivered first.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(image.showsLogo());
    EXPECT_FALSE(other.showsLogo());
    EXPECT_FALSE(detached.showsLogo());
}

}  // namespace
}  // namespace torvelina::radio

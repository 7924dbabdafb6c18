/*
 * Checks the painted backgrounds and the glass sheet by drawing into images and reading pixels
 * back, with no stored reference pictures. Leather and album backdrops come from static functions
 * with a cache behind them, so tests clear it before they measure and compare cache keys to tell a
 * reused image from an equal one drawn again. The blur is checked on small hand-made images whose
 * outcome follows from symmetry and distance. The sheet test shows a window, opens the sheet
 * through its helper and finishes the future by closing it from the content.
 */
#include "app/core/skins/player_skin.h"
#include "app/core/utils/gaussian_blur.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/core/widgets/leather_background.h"
#include "app/core/widgets/leather_texture.h"
#include "app/shared/widgets/blurred_album_background.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

TEST(LeatherTexture, SpeckleCountFollowsTheArea) {
    // The expected counts fit 0.008 speckles per unit of area with the fraction cut off: 100 x 50
    // gives 40, and 1920 x 1080 gives 16588.8, which must come out as 16588 and not 16589.
    EXPECT_EQ(leatherSpeckleCount(100, 50), 40);
    EXPECT_EQ(leatherSpeckleCount(0, 50), 0);
    EXPECT_EQ(leatherSpeckleCount(1920, 1080), 16588);
    EXPECT_EQ(kLeatherCreaseCount, 30);
}

TEST(LeatherTexture, SameSizeGivesTheSameImage) {
    const QImage a = renderLeatherTexture(QSizeF(160, 90), 0.5);
    const QImage b = renderLeatherTexture(QSizeF(160, 90), 0.5);
    EXPECT_EQ(a, b);
    const QImage other = renderLeatherTexture(QSizeF(161, 90), 0.5);
    // Both crops cover the same 160 x 90 area, so a difference means that one more column of width
    // changes the pattern itself and does not merely extend it.
    EXPECT_NE(a.copy(0, 0, 160, 90), other.copy(0, 0, 160, 90));
    // Speckles are there: some pixels are painted.
    int painted = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) painted += qAlpha(a.pixel(x, y)) > 0;
    EXPECT_GT(painted, 40);
}

TEST(LeatherBackground, BackdropIsCachedPerSize) {
    LeatherBackground::clearCache();
    const QImage first = LeatherBackground::backdrop(QSize(120, 80), 0.06, 1.0);
    const QImage again = LeatherBackground::backdrop(QSize(120, 80), 0.06, 1.0);
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_EQ(qAlpha(first.pixel(60, 40)), 255);
    // The top is the page colour.
    EXPECT_LE(qRed(first.pixel(0, 0)), 0x14);
}

TEST(LeatherBackground, ABackdropMadeAheadIsTheOnePaintedAtOnce) {
    struct Case {
        QSize size;
        double dpr;
    };
    // 97 x 61 at 1.25 is 121.25 x 76.25 device pixels, so this case makes both paths round a
    // fractional size the same way.
    for (const Case& c : {Case{{160, 90}, 1.0}, Case{{97, 61}, 1.25}, Case{{120, 80}, 2.0}}) {
        LeatherBackground::clearCache();
        const QImage atOnce = LeatherBackground::backdrop(c.size, 0.06, c.dpr);
        // Without this second clear, prepareBackdrop could find the image just made and the
        // comparison would prove nothing.
        LeatherBackground::clearCache();
        LeatherBackground::prepareBackdrop(c.size, 0.06, c.dpr);
        const QImage ahead = LeatherBackground::backdrop(c.size, 0.06, c.dpr);
        EXPECT_EQ(ahead, atOnce) << c.size.width() << "x" << c.size.height() << " at " << c.dpr;
        EXPECT_EQ(ahead.devicePixelRatio(), c.dpr);
        // Asked for again, it is the same image, not a new one.
        EXPECT_EQ(LeatherBackground::backdrop(c.size, 0.06, c.dpr).cacheKey(), ahead.cacheKey());
        // Opaque all over, so the window copies it rather than blending it.
        EXPECT_FALSE(ahead.hasAlphaChannel());
    }
    // A widget sized before its first paint (as the window's first frame does) paints that backdrop.
    LeatherBackground::clearCache();
    LeatherBackground widget(nullptr, 0.06);
    widget.resize(140, 70);
    QImage target(140, 70, QImage::Format_ARGB32_Premultiplied);
    widget.render(&target);
    const QImage expected = LeatherBackground::backdrop(QSize(140, 70), 0.06, widget.devicePixelRatioF());
    // QImage equality takes the format into account, so the premultiplied target is converted to
    // the opaque format first.
    EXPECT_EQ(target.convertToFormat(QImage::Format_RGB32), expected);
}

TEST(GaussianBlur, SpreadsAndKeepsTheTotal) {
    QImage dot(41, 41, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    dot.setPixel(20, 20, qRgba(255, 255, 255, 255));
    const QImage blurred = gaussianBlur(dot, 0.4, BlurEdges::transparent);
    EXPECT_EQ(blurred.pixel(20, 20), dot.pixel(20, 20));  // sigma below 0.5: unchanged
    QImage big(41, 41, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when it is blurred. The square covers 15 to 25 on both axes, which puts its centre at 20.
    QPainter(&big).fillRect(15, 15, 11, 11, Qt::white);
    const QImage soft = gaussianBlur(big, 3, BlurEdges::transparent);
    EXPECT_LT(qAlpha(soft.pixel(20, 20)), 255);
    EXPECT_GT(qAlpha(soft.pixel(20, 20)), 150);
    // Column 12 lies three pixels, one sigma, outside the square, so its alpha comes from the
    // spread alone. Column 28 is its mirror image about column 20.
    EXPECT_GT(qAlpha(soft.pixel(12, 20)), 0);
    // Symmetric.
    EXPECT_EQ(qAlpha(soft.pixel(12, 20)), qAlpha(soft.pixel(28, 20)));
    // Clamped edges keep a flat image flat.
    QImage flat(30, 20, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(100, 50, 25));
    const QImage clamped = gaussianBlur(flat, 5, BlurEdges::clamp);
    EXPECT_EQ(clamped.pixel(0, 0), flat.pixel(0, 0));
    const QImage faded = gaussianBlur(flat, 5, BlurEdges::transparent);
    EXPECT_LT(qAlpha(faded.pixel(0, 0)), 255);
}

struct AlbumFixture : ::testing::Test {
    QTemporaryDir dir;
    BlurredAlbumBackground::Look look(const QString& name) {
        return {dir.filePath(name), QColor::fromRgba(0xFF0A0A0A), 0.55, 30};
    }
    // The cache is static and outlives the fixture, so a backdrop from an earlier test must not
    // answer here.
    void SetUp() override { BlurredAlbumBackground::clearCache(); }
};

TEST_F(AlbumFixture, MissingCoverShowsOnlyTheChild) {
    EXPECT_TRUE(BlurredAlbumBackground::backdrop(look("none.png"), QSize(200, 100), 1.0).isNull());
    EXPECT_TRUE(BlurredAlbumBackground::backdrop(look(""), QSize(200, 100), 1.0).isNull());
}

TEST_F(AlbumFixture, UndecodableCoverGivesTintAndVignetteOverNothing) {
    QFile broken(dir.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();
    const QImage image = BlurredAlbumBackground::backdrop(look("broken.jpg"), QSize(200, 100), 1.0);
    ASSERT_FALSE(image.isNull());
    // The tint in the middle, where the vignette is clear: 0.55 of the tint colour over nothing.
    EXPECT_NEAR(qAlpha(image.pixel(100, 50)), 0.55 * 255, 3);
    EXPECT_GT(qAlpha(image.pixel(100, 99)), qAlpha(image.pixel(100, 0)));
}

TEST_F(AlbumFixture, CoverIsBlurredUnderTheTint) {
    QImage cover(600, 600, QImage::Format_RGB32);
    cover.fill(Qt::red);
    QPainter(&cover).fillRect(0, 0, 300, 600, Qt::blue);
    ASSERT_TRUE(cover.save(dir.filePath("cover.png")));
    const QImage image = BlurredAlbumBackground::backdrop(look("cover.png"), QSize(400, 400), 1.0);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qAlpha(image.pixel(200, 200)), 255);
    // Blue left, red right, a soft border between them.
    EXPECT_GT(qBlue(image.pixel(60, 200)), qRed(image.pixel(60, 200)));
    EXPECT_GT(qRed(image.pixel(340, 200)), qBlue(image.pixel(340, 200)));
    const QRgb middle = image.pixel(200, 200);
    // The border at 300 in the cover lands on 200 here. The tint has just 10 in each channel, so
    // values above 10 in both red and blue must come from the two halves mixing.
    EXPECT_GT(qRed(middle), 10);
    EXPECT_GT(qBlue(middle), 10);
    // The second request at the same size is the cached image.
    EXPECT_EQ(BlurredAlbumBackground::backdrop(look("cover.png"), QSize(400, 400), 1.0).cacheKey(),
              image.cacheKey());
}

TEST(GlassBottomSheet, DefaultsAndResult) {
    GlassBottomSheet::Options options;
    EXPECT_DOUBLE_EQ(options.borderRadius, 20);
    EXPECT_FALSE(options.isScrollControlled);

    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* child = new QWidget(&window);
    QFuture<QVariant> result = showGlassBottomSheet(
        child, PlayerSkin::byId(QStringLiteral("torvelina")), [](GlassBottomSheet& sheet) {
            auto* label = new QLabel(QStringLiteral("choose"));
            label->setMinimumHeight(500);
            // Renaming the label is the trigger that closes the sheet, so the test needs no mouse
            // or key input.
            QObject::connect(label, &QObject::objectNameChanged, &sheet, [&sheet] { sheet.close(42); });
            return label;
        });
    auto* layer = OverlayLayer::of(child);
    ASSERT_NE(layer, nullptr);
    auto* sheet = qobject_cast<GlassBottomSheet*>(layer->topEntry());
    ASSERT_NE(sheet, nullptr);
    // The window is 600 high, so integer division gives 337; the label asks for at least 500,
    // which makes the limit take effect.
    EXPECT_EQ(sheet->panelRect().height(), 600 * 9 / 16);  // not scroll-controlled
    EXPECT_EQ(sheet->panelRect().width(), GlassBottomSheet::kMaxWidth);
    sheet->content()->setObjectName(QStringLiteral("picked"));
    // result() would wait on an unfinished future, so this assertion ends the test first instead
    // of letting it hang.
    ASSERT_TRUE(result.isFinished());
    EXPECT_EQ(result.result().toInt(), 42);
}

}  // namespace
}  // namespace torvelina

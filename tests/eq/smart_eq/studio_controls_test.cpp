// The studio's chips, rows and slider shapes painted into images: when a chip glows, what the
// tracks draw at their ends, the heart of a preset row.

#include "app/features/smart_eq/presentation/widgets/preset_rows.h"
#include "app/features/smart_eq/presentation/widgets/studio_glow.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"
#include "app/features/smart_eq/presentation/widgets/studio_slider_shapes.h"
#include "app/features/smart_eq/presentation/widgets/top_chip.h"
#include "app/features/smart_eq/presentation/widgets/type_chip.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

using namespace torvelina;
using namespace torvelina::smart_eq;

// The chip painted alone on a transparent picture, with room around it for its glow.
QImage paintedChip(TopChip& chip) {
    // The chip covers columns 20 to 139 and rows 20 to 59 of the picture; glowPixelsBeside relies
    // on this size and offset.
    chip.resize(120, 40);
    QImage image(160, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so a pixel's alpha tells only of what
    // the chip painted; a background would count as glow.
    chip.render(&image, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
    return image;
}

// How much paint lies just outside the pill's frame (its edge glow would be there).
int glowPixelsBeside(const QImage& image) {
    int lit = 0;
    // Columns 30 to 129 stay 10 pixels clear of the chip's ends. The rows are 23 and 56, just
    // above and below a pill that spans 6 to 34 within the chip, so at most 200 pixels can count.
    for (int x = 30; x < 130; ++x)
        for (const int y : {20 + 6 - 3, 20 + 34 + 2})
            if (qAlpha(image.pixel(x, y)) > 0) ++lit;
    return lit;
}

TEST(StudioControlsTest, ALitChipWithAnAccentPaintsItsGlowAndOthersDoNot) {
    TopChip chip({});
    chip.setLook({QStringLiteral("FX"), true, QColor(0x42, 0xC9, 0xD6), 1.0, std::nullopt});
    // The counter belongs to no single chip, so readings before and after a paint are compared
    // instead of a fixed number.
    const int made = glowPicturesMade();
    const QImage glowing = paintedChip(chip);
    EXPECT_GT(glowPixelsBeside(glowing), 20);
    if (!qEnvironmentVariableIsEmpty("TORVELINA_TEST_SHOTS"))
        glowing.save(qEnvironmentVariable("TORVELINA_TEST_SHOTS") + QStringLiteral("/top_chip_glow.png"));
    const int afterFirst = glowPicturesMade();
    EXPECT_GT(afterFirst, made);
    (void)paintedChip(chip);
    EXPECT_EQ(glowPicturesMade(), afterFirst) << "the same glow is blurred once";

    chip.setLook({QStringLiteral("FX"), true, std::nullopt, 1.0, std::nullopt});
    EXPECT_FALSE(chip.glows());
    EXPECT_EQ(chip.frameColor(), studio::kGold);
    // A glow needs both conditions: the look before was lit without an accent, this one has the
    // accent but is not lit.
    chip.setLook({QStringLiteral("FX"), false, QColor(0x42, 0xC9, 0xD6), 1.0, std::nullopt});
    EXPECT_FALSE(chip.glows());
    EXPECT_EQ(glowPixelsBeside(paintedChip(chip)), 0);
}

TEST(StudioControlsTest, TheGlowAmountIsClampedAndTheValueBoxKeepsItsWidth) {
    TopChip chip({});
    chip.setLook({QStringLiteral("VOL"), true, QColor(Qt::red), 1.7, QStringLiteral("7")});
    EXPECT_EQ(chip.glowAmount(), 1.0);
    chip.setLook({QStringLiteral("VOL"), true, QColor(Qt::red), -0.5, QStringLiteral("100")});
    EXPECT_EQ(chip.glowAmount(), 0.0);
    const int withValue = chip.sizeHint().width();
    chip.setLook({QStringLiteral("VOL"), true, QColor(Qt::red), 0.0, QStringLiteral("7")});
    EXPECT_EQ(chip.sizeHint().width(), withValue) << "a shorter number does not move the edge";
    chip.setLook({QStringLiteral("VOL"), true, QColor(Qt::red), 0.0, std::nullopt});
    EXPECT_LT(chip.sizeHint().width(), withValue);
}

TEST(StudioControlsTest, TheGlassTubeFillsOnlyBeyondTwoPixelsAndTheSunGlowCentresOnTheValue) {
    // The tube is 7 pixels high and centred in the slot: (20 - 7) / 2 = 6.5 from the top, with
    // left edge and width kept.
    const QRectF tube = studioTube(QRectF(10, 0, 200, 20));
    EXPECT_EQ(tube, QRectF(10, 6.5, 200, 7));
    // The second argument is an x position, not a length. The tube starts at 10, so 12 is a fill
    // of exactly 2 pixels and still shows none.
    EXPECT_FALSE(glassTubeShowsFill(tube, 10));
    EXPECT_FALSE(glassTubeShowsFill(tube, 12));
    EXPECT_TRUE(glassTubeShowsFill(tube, 13));
    // The stops are fractions of the tube's width, 0.38 to either side of the peak. At x = 10 the
    // low stop would be -0.38 and is held at 0; at 110 the peak is (110 - 10) / 200 = 0.5.
    const SunGlowStops atLeft = sunGlowStops(tube, 10);
    EXPECT_EQ(atLeft.low, 0.0);
    EXPECT_EQ(atLeft.peak, 0.0);
    EXPECT_DOUBLE_EQ(atLeft.high, 0.38);
    const SunGlowStops middle = sunGlowStops(tube, 110);
    EXPECT_DOUBLE_EQ(middle.low, 0.12);
    EXPECT_DOUBLE_EQ(middle.high, 0.88);

    QImage image(220, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read or saved.
        QPainter p(&image);
        paintGlassTubeTrack(p, QRectF(10, 0, 200, 20), 150, QColor(0x8F, 0xA6, 0xC9));
        paintStudioGemThumb(p, QPointF(150, 10), QColor(0x8F, 0xA6, 0xC9));
    }
    EXPECT_GT(qBlue(image.pixel(100, 10)), qBlue(image.pixel(180, 10))) << "filled up to the value only";
    if (!qEnvironmentVariableIsEmpty("TORVELINA_TEST_SHOTS"))
        image.save(qEnvironmentVariable("TORVELINA_TEST_SHOTS") + QStringLiteral("/glass_tube.png"));
}

TEST(StudioControlsTest, APresetRowShowsAHeartOnlyWhenAskedAndItsTapIsTheFavouriteOnly) {
    int taps = 0;
    int hearts = 0;
    PresetRow row([&] { ++taps; }, [&] { ++hearts; });
    row.resize(220, 28);
    row.setLook({QStringLiteral("Jazz"), false, true, false});
    EXPECT_TRUE(row.heartRect().isEmpty()) << "favourite, but no heart without show-favourite";
    row.setLook({QStringLiteral("Jazz"), true, true, true});
    // The click below aims at the centre of this rectangle, so an empty one has to stop the test
    // here.
    ASSERT_FALSE(row.heartRect().isEmpty());
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.heartRect().center().toPoint());
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(30, 14));
    // Two clicks, one count each: had the heart's click also reached the row, taps would be 2.
    EXPECT_EQ(hearts, 1);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(filterTypeChipLabel(eq::EqFilterType::lowShelf), QStringLiteral("LOW SHELF"));
    EXPECT_EQ(filterTypeChipColor(eq::EqFilterType::highShelf), QColor(0xB9, 0x8B, 0xFF));
}

}  // namespace

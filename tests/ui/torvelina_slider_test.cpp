/*
 * Checks the arithmetic between a slider's values, fractions and pixels, then drives a
 * TorvelinaSlider with simulated clicks, drags, keys and accessibility actions. The fixture's
 * callbacks log changes and change ends in one list, so the tests can check their order as well as
 * their values. Time comes from a variable the tests move by hand, which makes the double-tap
 * window exact without waiting. The owner holds the value and passes it back through setParams(),
 * as the drag test does. The last tests look at repaint counts, painted pixels and the geometry
 * given to a track painter.
 */
#include "app/core/widgets/torvelina_slider.h"
#include "app/core/widgets/slider_arithmetic.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace torvelina {
namespace {

using namespace std::chrono_literals;

TEST(SliderArithmetic, ValuesFractionsAndPositions) {
    struct Case {
        // A row is not a round trip: value goes only to fractionOf() and fractionIn only to
        // valueForFraction(). In the last row 0.33 gives 0.33 while, separately, 0.5 gives 0.5.
        double value, min, max;
        std::optional<int> divisions;
        double fractionIn, expectedValue, expectedFraction;
    };
    const Case cases[] = {
        // min = max: span 1, fraction is value - min clamped.
        {5.3, 5, 5, std::nullopt, 0.3, 5.3, 0.3},
        {7, 5, 5, std::nullopt, 1.0, 6.0, 1.0},
        // 24 divisions over -6..6: steps of 0.5; 0.6 x 24 = 14.4 rounds to 14 steps.
        {0, -6, 6, 24, 0.6, 1.0, 0.5},
        {6, -6, 6, 24, 0.99, 6.0, 1.0},
        {-7, -6, 6, 24, -0.2, -6.0, 0.0},
        // Continuous.
        {0.25, 0, 1, std::nullopt, 0.375, 0.375, 0.25},
        {0.5, 0, 1, 0, 0.33, 0.33, 0.5},  // below 1 division: continuous
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(slider::valueForFraction(c.fractionIn, c.min, c.max, c.divisions), c.expectedValue)
            << c.fractionIn << " over " << c.min << ".." << c.max;
        EXPECT_DOUBLE_EQ(slider::fractionOf(c.value, c.min, c.max), c.expectedFraction);
    }
    EXPECT_DOUBLE_EQ(slider::span(2, 2), 1.0);
    EXPECT_DOUBLE_EQ(slider::fractionForPosition(8, 16, 8), 0.0);  // no track
    // A width of 116 with radius 8 leaves 100 units of track from x = 8, so (58 - 8) / 100 = 0.5.
    // Positions off either end are held at 0 or 1.
    EXPECT_DOUBLE_EQ(slider::fractionForPosition(58, 116, 8), 0.5);
    EXPECT_DOUBLE_EQ(slider::fractionForPosition(-10, 116, 8), 0.0);
    EXPECT_DOUBLE_EQ(slider::fractionForPosition(500, 116, 8), 1.0);
    // NaN compares false with everything, so a plain clamp would let it through; it has to come
    // out as 0.
    EXPECT_DOUBLE_EQ(slider::fractionOf(std::nan(""), 0, 1), 0.0);
}

// A slider 216 wide with thumb radius 8: the usable track is 200 units from x = 8.
struct SliderFixture : ::testing::Test {
    std::vector<std::pair<char, double>> calls;  // 'c' changed, 'e' change end
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 10s;
    // Declared after calls and now, so it is destroyed before them: its callbacks and clock refer
    // to both.
    TorvelinaSlider slider;

    // Gives an enabled slider, since it is onChanged that enables it. setParams() takes the whole
    // set, so a test that alters one field starts from here to keep the callbacks.
    TorvelinaSlider::Params params(double value, double min = 0, double max = 1) {
        TorvelinaSlider::Params p;
        p.value = value;
        p.min = min;
        p.max = max;
        p.onChanged = [this](double v) { calls.push_back({'c', v}); };
        p.onChangeEnd = [this](double v) { calls.push_back({'e', v}); };
        return p;
    }
    void SetUp() override {
        slider.setClock([this] { return now; });
        slider.resize(216, 32);
        slider.setParams(params(0));
    }
    // Turns a fraction into a point on the track: 0.6 gives 8 + 120 = 128. Multiples of 0.005 fall
    // on whole pixels, which is why the tests can expect exact values back.
    QPoint at(double fraction) const { return QPoint(int(std::lround(8 + fraction * 200)), 16); }
};

TEST_F(SliderFixture, TapOnDivisionsEmitsSnappedValue) {
    auto p = params(0, -6, 6);
    p.divisions = 24;
    slider.setParams(p);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.6));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair('c', 1.0));
    EXPECT_EQ(calls[1], std::make_pair('e', 1.0));
    for (double f : {0.0, 0.13, 0.27, 0.5, 0.77, 1.0}) {
        calls.clear();
        now += 1s;
        QTest::mouseClick(&slider, Qt::LeftButton, {}, at(f));
        // Doubling turns steps of 0.5 into whole numbers, so a remainder of 0 means the value lies
        // on a division. For example 0.13 x 24 = 3.12 rounds to 3 steps, which is -6 + 1.5 = -4.5.
        for (const auto& call : calls) EXPECT_DOUBLE_EQ(std::fmod(call.second * 2, 1.0), 0.0) << call.second;
    }
}

TEST_F(SliderFixture, DoubleTapResetsWithin400ms) {
    auto p = params(0.5, -6, 6);
    p.resetValue = 0;
    slider.setParams(p);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.9));
    now += 300ms;
    // At 300 ms this counts as a double tap and sets the reset value 0, not the 4.8 under the
    // pointer.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.9));
    now += 100ms;
    // Though 100 ms after the last tap, this one is not a second reset: a double tap uses up the
    // window. It gives -6 + 0.25 x 12 = -3.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.25));
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_DOUBLE_EQ(calls[0].second, 4.8);
    EXPECT_EQ(calls[2], std::make_pair('c', 0.0));
    EXPECT_EQ(calls[3], std::make_pair('e', 0.0));
    EXPECT_DOUBLE_EQ(calls[4].second, -3.0);  // a normal tap again
    // The window is open below 400 ms only.
    calls.clear();
    now += 400ms;
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.75));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_DOUBLE_EQ(calls[0].second, 3.0);
}

// params() sets no resetValue, so even 50 ms apart the second tap moves the value just as the
// first did.
TEST_F(SliderFixture, QuickTapsWithoutResetValueAreTwoTaps) {
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.2));
    now += 50ms;
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.4));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_DOUBLE_EQ(calls[1].second, 0.2);
    EXPECT_DOUBLE_EQ(calls[3].second, 0.4);
}

TEST_F(SliderFixture, ResetValueIsClampedButNotSnapped) {
    auto p = params(0.5, 0, 1);
    p.divisions = 4;
    // Beyond the maximum, so the reset gives 1.0. Further down, 0.33 stays 0.33 although the
    // nearest of the 4 divisions is 0.25.
    p.resetValue = 1.37;
    slider.setParams(p);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.5));
    now += 10ms;
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.5));
    EXPECT_EQ(calls.back(), std::make_pair('e', 1.0));
    p.resetValue = 0.33;
    slider.setParams(p);
    // A pause longer than 400 ms keeps the next tap from pairing with the ones before it.
    now += 1s;
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.5));
    now += 10ms;
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.5));
    EXPECT_EQ(calls.back(), std::make_pair('e', 0.33));
}

TEST_F(SliderFixture, KeysMoveByStepAndToEnds) {
    slider.setFocus();
    struct Case {
        double value;
        Qt::Key key;
        double expected;
    };
    // Arrow keys move by 0.05 over the range 0 to 1, and the result is clamped: 0.98 + 0.05 = 1.03
    // becomes 1.0.
    const Case cases[] = {
        {0.5, Qt::Key_End, 1.0}, {0.5, Qt::Key_Home, 0.0},  {0.98, Qt::Key_Right, 1.0},
        {0.5, Qt::Key_Up, 0.55}, {0.5, Qt::Key_Left, 0.45}, {0.5, Qt::Key_Down, 0.45},
    };
    for (const Case& c : cases) {
        calls.clear();
        // The start value is set afresh for each key, so one case does not build on the one
        // before.
        slider.setParams(params(c.value));
        QTest::keyClick(&slider, c.key);
        ASSERT_EQ(calls.size(), 2u) << c.key;
        EXPECT_NEAR(calls[0].second, c.expected, 1e-12);
        EXPECT_EQ(calls[1].first, 'e');
        EXPECT_NEAR(calls[1].second, c.expected, 1e-12);
    }
    calls.clear();
    QTest::keyClick(&slider, Qt::Key_A);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SliderFixture, DisabledSliderIgnoresEverything) {
    auto p = params(0.5);
    // An empty onChanged disables the slider even though onChangeEnd is still set. Focus, pointer,
    // keys and accessibility actions all have to follow.
    p.onChanged = nullptr;
    slider.setParams(p);
    EXPECT_EQ(slider.focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.2));
    QTest::mousePress(&slider, Qt::LeftButton, {}, at(0.2));
    QTest::mouseMove(&slider, at(0.8));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, at(0.8));
    QTest::keyClick(&slider, Qt::Key_End);
    EXPECT_TRUE(calls.empty());
    // The interface belongs to QAccessible, so the test does not delete it.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->actionInterface()->actionNames().isEmpty());
    EXPECT_TRUE(a->state().disabled);
}

TEST_F(SliderFixture, DragEmitsAlongTheWayAndEndsWithTheOwnersValue) {
    QTest::mousePress(&slider, Qt::LeftButton, {}, at(0.1));
    QTest::mouseMove(&slider, at(0.3));
    QTest::mouseMove(&slider, at(0.6));
    EXPECT_TRUE(slider.isDragging());
    // Without this the slider's params would still hold the 0 from SetUp() when the button is
    // released.
    slider.setParams(params(0.6));  // the owner passes the value back
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, at(0.6));
    // How many changes a drag reports on its way is left open; the first and the last call are
    // what count.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), std::make_pair('c', 0.1));
    EXPECT_EQ(calls.back(), std::make_pair('e', 0.6));
    EXPECT_FALSE(slider.isDragging());
}

// Escape ends the drag but does not take back the 0.7 already reported. The release that follows
// must stay silent, so no change end appears in the log.
TEST_F(SliderFixture, CancelledDragLeavesTheLastChangeWithoutEnd) {
    slider.setFocus();
    QTest::mousePress(&slider, Qt::LeftButton, {}, at(0.1));
    QTest::mouseMove(&slider, at(0.7));
    QTest::keyClick(&slider, Qt::Key_Escape);
    EXPECT_FALSE(slider.isDragging());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, at(0.7));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), std::make_pair('c', 0.7));
    for (const auto& call : calls) EXPECT_EQ(call.first, 'c');
}

TEST_F(SliderFixture, AccessibilityPresentsValueAndSteps) {
    auto p = params(0.4);
    p.semanticLabel = QStringLiteral("Volume");
    slider.setParams(p);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Volume"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("40%"));
    QAccessibleActionInterface* actions = a->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList({QAccessibleActionInterface::increaseAction(),
                                                   QAccessibleActionInterface::decreaseAction()}));
    // The description names the value the action would lead to, 0.4 + 0.05, and asking for it
    // changes nothing. The decrease below therefore still starts from 0.4 and gives 0.35.
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::increaseAction()),
              QStringLiteral("45%"));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[0].second, 0.35, 1e-12);
}

TEST_F(SliderFixture, RepaintsOnlyWhenThePaintingChanges) {
    // Counted from here because SetUp() may already have asked for repaints.
    const int before = slider.repaintRequests();
    auto p = params(0);
    p.semanticLabel = QStringLiteral("Other label");
    slider.setParams(p);  // same fraction, same colours
    EXPECT_EQ(slider.repaintRequests(), before);
    slider.setParams(params(0.5));
    EXPECT_EQ(slider.repaintRequests(), before + 1);
    // Starting again from params(0.5) leaves the colour as the one visible difference, so exactly
    // one more repaint is due.
    p = params(0.5);
    p.activeColor = QColor(Qt::red);
    slider.setParams(p);
    EXPECT_EQ(slider.repaintRequests(), before + 2);
}

TEST_F(SliderFixture, NarrowSliderPaintsNothing) {
    // Twice the radius of 8 uses up the whole width, so there is no track and not even the thumb
    // may be drawn.
    slider.resize(16, 32);
    QImage image(slider.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the widget's background out of the image;
    // any pixel with alpha would come from the slider's own painting.
    slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), 0);
    slider.resize(216, 32);
    image = QImage(slider.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_GT(qAlpha(image.pixel(8, 16)), 0);  // the thumb at the start
}

TEST_F(SliderFixture, ATrackPainterDrawsTheTrackBetweenTheThumbsEndsAtTheThumb) {
    slider.setParams(params(0.25));
    QRectF area;
    double thumbX = -1;
    slider.setTrackPainter([&](QPainter&, const QRectF& trackArea, double x) {
        area = trackArea;
        thumbX = x;
    });
    QImage image(slider.size(), QImage::Format_ARGB32_Premultiplied);
    slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // With radius 8 and width 216 the area runs from 8 to 208 over the full height, and the thumb
    // at 0.25 lies at 8 + 50 = 58.
    const double r = slider.paintInput().thumbRadius;
    EXPECT_DOUBLE_EQ(area.left(), r);
    EXPECT_DOUBLE_EQ(area.width(), slider.width() - 2 * r);
    EXPECT_DOUBLE_EQ(area.height(), slider.height());
    EXPECT_DOUBLE_EQ(thumbX, r + slider.paintInput().fraction * (slider.width() - 2 * r));
}

TEST(GemThumbShape, PaintsTheGemWithItsOwnColour) {
    TorvelinaSlider slider;
    SliderThemeData theme = SliderThemeData::application();
    // Choosing this shape both switches the slider to the gem and makes the shape's colour the
    // thumb colour.
    theme.thumbShape = GemThumbShape{QColor(0x20, 0x80, 0xF0), 8};
    slider.setSliderTheme(theme);
    EXPECT_TRUE(slider.paintInput().gemThumb);
    EXPECT_EQ(slider.paintInput().thumbColor, QColor(0x20, 0x80, 0xF0));
    EXPECT_EQ(GemThumbShape{}.getPreferredSize(false), QSizeF(20, 20));
    // The light top-left facet is brighter than the dark bottom-right one.
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    paintGem(p, QPointF(20, 20), QColor(0x20, 0x80, 0xF0), 8);
    p.end();
    // Both points lie inside the radius of 8 around (20, 20), one up and to the left of the
    // centre, the other down and to the right.
    EXPECT_GT(qGray(image.pixel(16, 19)), qGray(image.pixel(24, 23)));
}

}  // namespace
}  // namespace torvelina

// The band panel's numbers: typed entries in both languages, its place under the node (also in
// an area narrower than the panel), the knob scales and the wrapping navigator.

#include "app/features/eq/presentation/widgets/band_panel_values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvelina {
namespace {

using namespace fluid_eq;

// Each row pairs a typed text with the frequency it must give, and nullopt means the text is
// refused. Values outside 20 to 20000 Hz are pulled to the nearest limit instead of refused:
// "0.01k" is 10 Hz and reads as 20, and "50k" reads as 20000. A comma counts as a decimal point,
// and the case of the unit and the blanks around it do not matter.
TEST(BandPanelValues, TypedFrequenciesReadInEitherLanguage) {
    struct Case {
        const char* text;
        std::optional<double> hz;
    };
    const Case cases[] = {{"1.2k", 1200},     {"1,2 kHz", 1200}, {"1200 Hz", 1200},      {"1,2 кГц", 1200},
                          {"0.01k", 20},      {"50k", 20000},    {"abc", std::nullopt},  {"", std::nullopt},
                          {" 440 HZ ", 440},  {"1e3", 1000},     {"12 k k", std::nullopt}, {"+2k", 2000}};
    for (const Case& c : cases) {
        const std::optional<double> hz = parseFrequencyText(QString::fromUtf8(c.text));
        // An assert, because a mismatch must end the test before the empty expected value could be
        // dereferenced below.
        ASSERT_EQ(hz.has_value(), c.hz.has_value()) << c.text;
        if (hz) {
            EXPECT_NEAR(*hz, *c.hz, 1e-9) << c.text;
        }
    }
}

TEST(BandPanelValues, TypedNumbersDropUnitsAndSigns) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // A leading minus stays part of the value, a leading plus is accepted and ignored, and a
    // second sign makes the whole text unreadable.
    const Case cases[] = {{"+20", 20}, {"-3,5дБ", -3.5}, {"-3.5 dB", -3.5}, {"0", 0},
                          {"2,5 DB", 2.5}, {"x1", std::nullopt}, {"--1", std::nullopt}};
    for (const Case& c : cases) {
        const std::optional<double> value = parsePlainNumber(QString::fromUtf8(c.text));
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.value) << c.text;
        }
    }
}

TEST(BandPanelValues, ThePanelCentresUnderItsNodeInsideTheArea) {
    EXPECT_DOUBLE_EQ(panelWidth(1000), 440);
    // The panel keeps 12 px from either side. At 20 Hz it stops at 12, and at 20000 Hz its left
    // edge stops at 1000 - 440 - 12 = 548.
    EXPECT_DOUBLE_EQ(panelLeft(1000, 400, 20), 12);
    EXPECT_DOUBLE_EQ(panelLeft(1000, 400, 20000), 548);
    // The frequency is sqrt(20 * 20000), the middle of a logarithmic axis, so neither side limits
    // the panel here and its centre shows the node's own x.
    const QRectF middle = panelRect(QSizeF(1000, 400), 632.4555320336759);
    EXPECT_NEAR(middle.center().x(), 515, 1e-6);
    EXPECT_DOUBLE_EQ(middle.bottom(), 400 - 18);
    EXPECT_DOUBLE_EQ(middle.height(), 114);
    // Narrower than the panel and both margins: kept inside, 12 px from the left.
    for (double width : {300.0, 353.0, 100.0, 10.0}) {
        const QRectF narrow = panelRect(QSizeF(width, 300), 20000);
        EXPECT_DOUBLE_EQ(narrow.left(), 12) << width;
        // At width 300 the panel may reach 288 at most. At width 10 the second bound would be -2,
        // so the 12 px left edge wins and the panel may shrink to nothing, but its width must not
        // turn negative.
        EXPECT_LE(narrow.right(), std::max(12.0, width - 12)) << width;
        EXPECT_GE(narrow.width(), 0) << width;
    }
}

TEST(BandPanelValues, KnobScales) {
    // The Q scale is logarithmic from 0.1 to 18, so the middle is sqrt(0.1 * 18) = 1.3416. The way
    // back for Q 1 is ln(10) / ln(180) = 0.443.
    EXPECT_NEAR(sliderToQ(0.5), 1.3416, 1e-4);
    EXPECT_NEAR(qToSlider(1.0), 0.443, 1e-3);
    // A Q of 0 has no logarithm, so it has to be raised to the lowest value, 0.1, before it is
    // converted.
    EXPECT_DOUBLE_EQ(sliderToQ(qToSlider(0)), 0.1);
    EXPECT_NEAR(sliderToQ(1), 18, 1e-9);
    // The slope scale is linear from 0.1 to 1, which puts 0.55 in the middle. A slope of 0 lies
    // below the range and lands on the slider's start.
    EXPECT_DOUBLE_EQ(sliderToSlope(0.5), 0.55);
    EXPECT_DOUBLE_EQ(slopeToSlider(1), 1);
    EXPECT_DOUBLE_EQ(slopeToSlider(0), 0);
}

TEST(BandPanelValues, TheNavigatorWrapsBothWays) {
    const auto node = [](const char* id, double hz) {
        return eq::EqParametricNode{QString::fromLatin1(id), eq::EqFilterType::peak, hz, 0, 1, 1, true};
    };
    // The list is deliberately out of order: stepping goes by frequency (low, mid, high), not by
    // position in the list.
    const QList<eq::EqParametricNode> nodes{node("mid", 1000), node("high", 8000), node("low", 60)};
    EXPECT_EQ(adjacentNodeId(nodes, QStringLiteral("high"), +1), QStringLiteral("low"));
    EXPECT_EQ(adjacentNodeId(nodes, QStringLiteral("low"), -1), QStringLiteral("high"));
    EXPECT_EQ(adjacentNodeId(nodes, QStringLiteral("low"), +1), QStringLiteral("mid"));
    // With nothing selected, even a step backwards starts at the lowest node.
    EXPECT_EQ(adjacentNodeId(nodes, std::nullopt, -1), QStringLiteral("low"));
    // A lone node has no neighbour, so the wrap must not return the node itself.
    EXPECT_EQ(adjacentNodeId({node("one", 100)}, QStringLiteral("one"), 1), std::nullopt);
    // The index counts in frequency order too: "mid" is first in the list but second by frequency.
    // The counter adds one for display and shows a dash for index -1.
    EXPECT_EQ(orderedIndexOf(nodes, QStringLiteral("mid")), 1);
    EXPECT_EQ(navigatorCounter(1, 3), QStringLiteral("2/3"));
    EXPECT_EQ(navigatorCounter(0, 1), QStringLiteral("1/1"));
    EXPECT_EQ(navigatorCounter(-1, 3), QStringLiteral("\u2014"));
}

}  // namespace
}  // namespace torvelina

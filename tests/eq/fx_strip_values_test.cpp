// The effects strip's and the balance controls' rules as tables: when a toggle takes a tap and
// lights, the strip's height, the intensity captions, and the balance set from a knob or a
// slider and told in texts.

#include "app/features/eq/presentation/pages/balance_values.h"
#include "app/features/eq/presentation/pages/fx_strip_values.h"
#include "app/features/eq/presentation/widgets/eq_mode_toggle.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>

namespace torvelina {
namespace {

struct ToggleCase {
    bool busy, available, value;
    bool operable, lit;
};

// The six rows fit two rules: a toggle is operable when it is not busy and is either available or
// already on, and it is lit when it is both available and on. The fifth row shows that being busy
// takes away the tap but leaves the light.
TEST(FxStripValues, AToggleTakesATapWhenIdleAndRunnableOrOnAndLightsOnlyWhenRunnable) {
    const ToggleCase cases[] = {
        {false, true, false, true, false},  {false, true, true, true, true},
        {false, false, true, true, false},  // unavailable but on: it can still be switched off
        {false, false, false, false, false}, {true, true, true, false, true},
        {true, false, true, false, false},
    };
    for (const ToggleCase& c : cases) {
        EqModeToggle toggle({QStringLiteral("REVERB"), {}, c.value, QColor(0x8F, 0xA6, 0xC9), c.available, c.busy, {}});
        EXPECT_EQ(toggle.operable(), c.operable) << c.busy << c.available << c.value;
        EXPECT_EQ(toggle.isEnabled(), c.operable);
        EXPECT_EQ(toggle.lit(), c.lit);
        // The checked state follows the value alone, so the third row is checked though it is not
        // lit.
        EXPECT_EQ(toggle.isChecked(), c.value);
    }
}

TEST(FxStripValues, TheStripGrowsForTheReverbRowsAndCaptionsRoundWholePercents) {
    EXPECT_EQ(fx_strip::heightFor(false), 166);
    EXPECT_EQ(fx_strip::heightFor(true), 252);
    // Amounts are scaled by 100 and rounded, a half going up: 0.654 gives 65.4 and reads 65%,
    // 0.005 gives 0.5 and reads 1%. NaN has to read as 0%.
    const std::pair<double, const char*> captions[] = {
        {0.654, "INTENSITY  65%"}, {1.0, "INTENSITY  100%"}, {0.0, "INTENSITY  0%"},
        {0.005, "INTENSITY  1%"},  {NAN, "INTENSITY  0%"},
    };
    for (const auto& [amount, text] : captions) EXPECT_EQ(fx_strip::intensityCaption(amount), QString::fromUtf8(text));
    EXPECT_EQ(fx_strip::bassAccent(0.0), QColor(0xFF, 0xC4, 0x6B));
    EXPECT_EQ(fx_strip::bassAccent(1.0).rgb(), QColor(0xFF, 0x4A, 0x22).rgb());
}

TEST(BalanceValues, KnobAndSliderSetHalfDecibelStepsAndTheCentreSnaps) {
    // The knob's 0 to 1 spans -6 to +6 dB and lands on the nearest half: 0.55 is 0.6 dB and
    // becomes 0.5, while 0.52 is 0.24 dB and becomes 0.
    const std::pair<double, double> knob[] = {{1.0, 6.0}, {0.0, -6.0}, {0.5, 0.0}, {0.52, 0.0},
                                              {0.55, 0.5}, {0.51, 0.0}, {0.25, -3.0}};
    for (const auto& [position, db] : knob) EXPECT_DOUBLE_EQ(balance::fromKnob(position), db) << position;
    // 0.49 is -0.12 dB, and rounding that can leave a negative zero. EXPECT_DOUBLE_EQ takes -0 and
    // 0 as equal, so the sign bit needs its own check.
    EXPECT_FALSE(std::signbit(balance::fromKnob(0.49))) << "the centre is exactly 0, not -0";
    const std::pair<double, double> slider[] = {{2.3, 2.5}, {-1.46, -1.5}, {0.2, 0.0}, {6.0, 6.0}, {9.0, 6.0}};
    for (const auto& [value, db] : slider) EXPECT_DOUBLE_EQ(balance::fromSlider(value), db) << value;
    EXPECT_DOUBLE_EQ(balance::knobPosition(0.0), 0.5);
    EXPECT_DOUBLE_EQ(balance::knobPosition(6.0), 1.0);
    EXPECT_DOUBLE_EQ(balance::knobPosition(-9.0), 0.0);
}

TEST(BalanceValues, TextsNameTheSideAndTheCentre) {
    struct Case {
        double db;
        // A null offset marks the rows that must count as centred.
        const char *chip, *knob, *offset;
    };
    // Values are told to one decimal, and what rounds to 0.0 is the centre: 0.04 is centred, 0.05
    // already reads 0.1 to the right.
    const Case cases[] = {
        {-1.46, "L 1.5 dB", "L 1.5", "LEFT +1.5 dB"},
        {2.5, "R 2.5 dB", "R 2.5", "RIGHT +2.5 dB"},
        {0.04, "CENTER", "C", nullptr},
        {-0.04, "CENTER", "C", nullptr},
        {0.05, "R 0.1 dB", "R 0.1", "RIGHT +0.1 dB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(balance::chipText(c.db), QString::fromUtf8(c.chip)) << c.db;
        EXPECT_EQ(balance::knobText(c.db), QString::fromUtf8(c.knob)) << c.db;
        EXPECT_EQ(balance::offsetText(c.db).value_or(QString()), QString::fromUtf8(c.offset ? c.offset : ""));
        EXPECT_EQ(balance::centred(c.db), c.offset == nullptr);
    }
}

}  // namespace
}  // namespace torvelina

// The crystal-flow slider's motion: how the visual resolves from the effect and the treble, the
// 32 ms step clock, the phase that restarts when the treble returns, and the sizes and frames
// that draw nothing.

#include "app/features/eq/domain/crystal_flow_visual_state.h"
#include "app/features/eq/presentation/widgets/crystal_flow_motion.h"
#include "app/features/eq/presentation/widgets/crystal_flow_painter.h"
#include "app/features/eq/presentation/widgets/crystal_flow_slider.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using Visual = CrystalFlowVisualState;

// An amount of 1e-6 counts as no effect, and either flag being false has the same result. An
// inactive visual has every drawing value at zero, which the sum checks at once.
TEST(CrystalFlowVisual, ResolvesInactiveWithoutTheEffectAndSpreadsWithTheAmount) {
    for (const Visual& v : {Visual::resolve(true, true, 1e-6, 1, 1), Visual::resolve(false, true, 0.8, 1, 1),
                            Visual::resolve(true, false, 0.8, 1, 1)}) {
        EXPECT_FALSE(v.active);
        EXPECT_EQ(v.glow + v.flow + v.sparkle + v.spread + v.level + v.flash, 0.0);
    }
    EXPECT_DOUBLE_EQ(Visual::resolve(false, true, 0.8, 1, 1).amount, 0.8) << "the amount is kept";
    // Full amount without any treble is active but still: the spread comes from the amount, while
    // glow, flow and sparkle need the treble levels.
    const Visual quiet = Visual::resolve(true, true, 1.0, 0, 0);
    EXPECT_TRUE(quiet.active);
    EXPECT_EQ(quiet.glow, 0.0);
    EXPECT_EQ(quiet.flow, 0.0);
    EXPECT_EQ(quiet.sparkle, 0.0);
    EXPECT_DOUBLE_EQ(quiet.spread, 0.66);
    EXPECT_FALSE(quiet.animates());
    // A NaN amount becomes 0, which in turn makes the visual inactive, so no NaN reaches the
    // drawing values.
    const Visual nan = Visual::resolve(true, true, NAN, NAN, NAN);
    EXPECT_FALSE(nan.active);
    EXPECT_EQ(nan.amount, 0.0);
    EXPECT_TRUE(Visual::resolve(true, true, 0.7, 0.5, 0.2).animates());
}

// The first tick has no earlier time to measure from, so it returns false and only sets the
// reference. The refused tick at 31.999 ms must not move that reference: the next one comes just 1
// microsecond later and is accepted, because it is 32 ms after the first.
TEST(CrystalFlowMotion, TheFirstTickOnlyRecordsAndStepsComeNoSoonerThan32Ms) {
    CrystalFlowMotion motion(Visual::resolve(true, true, 0.7, 0.5, 0.2));
    EXPECT_TRUE(motion.wantsTicker());
    EXPECT_FALSE(motion.tick(1000us));
    EXPECT_FALSE(motion.tick(1000us + 31'999us)) << "31.999 ms after the last step";
    EXPECT_EQ(motion.phase(), 0.0);
    EXPECT_TRUE(motion.tick(1000us + 32'000us));
    EXPECT_GT(motion.phase(), 0.0);
    const double phase = motion.phase();
    EXPECT_TRUE(motion.tick(1000us + 32'000us + 5s)) << "a stall";
    // The phase moves by elapsed seconds times a speed that grows with the flow. With a flow of
    // 0.5 the speed would be 0.89, so a 5 s gap adds 0.089 instead of 4.45.
    const double flow = motion.frame().visual.flow;
    EXPECT_NEAR(motion.phase() - phase, 0.1 * (0.52 + 0.74 * flow), 1e-12) << "at most 0.1 s per step";
}

TEST(CrystalFlowMotion, ThePhaseRestartsWhenTheTrebleReturns) {
    CrystalFlowMotion motion(Visual::resolve(true, true, 0.7, 0.5, 0.2));
    motion.tick(0us);
    // The tick at 0 sets the reference, and 40 ms is past the 32 ms limit, so this one makes the
    // step that gives a phase above zero.
    motion.tick(40ms);
    ASSERT_GT(motion.phase(), 0.0);
    // Retarget returns true when the shown frame changes at once, as it does on going still and on
    // starting again. A change between two moving visuals returns false and waits for the next
    // step.
    EXPECT_TRUE(motion.retarget(Visual::resolve(true, true, 0.7, 0, 0)));
    EXPECT_FALSE(motion.wantsTicker()) << "silence stops the ticker";
    EXPECT_GT(motion.frame().time, 0.0) << "the last frame stays";
    // Going from still to moving is what resets the phase. The pause itself keeps the old time, so
    // the picture does not jump when the sound stops.
    EXPECT_TRUE(motion.retarget(Visual::resolve(true, true, 0.7, 0.6, 0.1)));
    EXPECT_EQ(motion.phase(), 0.0);
    EXPECT_EQ(motion.frame().time, 0.0);
    EXPECT_FALSE(motion.retarget(Visual::resolve(true, true, 0.7, 0.62, 0.1)))
        << "a new level while moving reaches the frame at the next step";
}

TEST(CrystalFlowPainter, DrawsOnlyAMovingVisualInMoreThan40By8) {
    const CrystalFlowFrame moving{Visual::resolve(true, true, 1.0, 0.8, 0.5), 0.7, {}};
    // Both limits are exclusive: a width of exactly 40 or a height of exactly 8 draws nothing, and
    // 41 by 9 is the smallest whole size that draws.
    EXPECT_FALSE(crystalFlowDraws(moving, QSizeF(40, 30)));
    EXPECT_FALSE(crystalFlowDraws(moving, QSizeF(200, 8)));
    EXPECT_TRUE(crystalFlowDraws(moving, QSizeF(41, 9)));
    EXPECT_FALSE(crystalFlowDraws({Visual::resolve(true, true, 1.0, 0, 0), 0.7, {}}, QSizeF(200, 30)));
    QImage picture(200, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    {
        // The inner scope ends the painter before the pixels are read back.
        QPainter p(&picture);
        paintCrystalFlow(p, QSizeF(200, 30), moving);
    }
    int lit = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) lit += qGray(picture.pixel(x, y)) > 40;
    EXPECT_GT(lit, 100) << "the strands show";
    // Without bands, or with a band that is not a number, a strand takes the fallback 0.4. Strand
    // 7 is the last of 8 and reads the end of the band list, here NAN and then 1.0.
    EXPECT_DOUBLE_EQ(crystalStrandEnergy({}, 3, 8, 0.4), 0.4);
    EXPECT_DOUBLE_EQ(crystalStrandEnergy({0.2, NAN}, 7, 8, 0.4), 0.4);
    EXPECT_DOUBLE_EQ(crystalStrandEnergy({0.0, 1.0}, 7, 8, 0.4), 1.0);
}

TEST(CrystalFlowSlider, FadesWhenUnavailableAndRunsItsTickerOnlyWhileTheTrebleMoves) {
    CrystalFlowSlider slider;
    slider.resize(300, 45);
    slider.show();
    // The levels 0.8 and 0.5 would animate, so the stopped ticker can only come from the false
    // fifth value, which also dims the slider to 0.18.
    slider.setParams({QStringLiteral("INTENSITY  70%"), {}, 0.7, true, false, true, 0.8, 0.5, {}, {}});
    EXPECT_DOUBLE_EQ(slider.opacity(), 0.18);
    EXPECT_FALSE(slider.ticker()->isActive()) << "never animates while unavailable";
    slider.setParams({QStringLiteral("INTENSITY  70%"), {}, 0.7, true, true, true, 0.8, 0.5, {}, {}});
    EXPECT_DOUBLE_EQ(slider.opacity(), 1.0);
    EXPECT_TRUE(slider.ticker()->isActive());
    // Still available and switched on, but both levels are zero, and that alone stops the ticker.
    slider.setParams({QStringLiteral("INTENSITY  70%"), {}, 0.7, true, true, true, 0.0, 0.0, {}, {}});
    EXPECT_FALSE(slider.ticker()->isActive());
    slider.setParams({QStringLiteral("INTENSITY  70%"), {}, 0.7, false, true, false, 0.0, 0.0, {}, {}});
    EXPECT_DOUBLE_EQ(slider.opacity(), 0.3);
    // Qt passes mouse events by a widget with this attribute, so in this state the inner slider
    // cannot be dragged.
    EXPECT_TRUE(slider.slider()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
}  // namespace torvelina

// The gravity, reverb and crystal light fields as widgets: a ticker only while there is
// something to animate, nothing drawn at 40 x 8 or below, pictures that follow their inputs, and
// the crystal light's own clock and inputs.

#include "app/features/eq/presentation/widgets/crystal_light_field.h"
#include "app/features/eq/presentation/widgets/field_pictures.h"
#include "app/features/eq/presentation/widgets/gravity_field.h"
#include "app/features/eq/presentation/widgets/reverb_field.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvelina {
namespace {

using namespace std::chrono_literals;

// Drives the gravity, reverb and crystal light fields by hand and judges them by what they expose:
// whether the ticker runs, whether the picture is null, and how bright it is. A test sets a size
// and inputs, then feeds onTick made-up times, so no real clock is waited for. The caller keeps
// the time and passes it by reference, which lets several runs on one field form a continuous
// timeline. The reverb picture and the crystal light motion are also tested directly, without a
// widget.
QList<double> loud(double v = 0.8) { return QList<double>(192, v); }

// Steps a field `count` times 40 ms apart after a priming tick.
template <class Field>
void run(Field& field, int count, std::chrono::microseconds& t) {
    // A later run repeats the last time here: after 3 steps t is 120 ms, and the next run ticks at
    // 120 ms again, so no time passes.
    field.onTick(t);
    for (int i = 0; i < count; ++i) field.onTick(t += 40'000us);
}

TEST(GravityFieldWidget, AtAmountZeroItDrawsNothingAndRunsNoTicker) {
    GravityField field(32'000us);
    field.resize(400, 200);
    // Loud bands with amount 0 show that the amount alone switches the field off.
    field.setInputs(0.0, loud());
    EXPECT_FALSE(field.tickerRunning());
    EXPECT_TRUE(field.picture().isNull());
    EXPECT_FALSE(field.motion().frame().active);

    field.setInputs(0.7, {});
    EXPECT_TRUE(field.tickerRunning()) << "it moves with or without signal";
    std::chrono::microseconds t{0};
    run(field, 3, t);
    // Kept as its own image, so the later comparison is against the picture before the bass
    // arrived.
    const QImage quiet = field.picture();
    ASSERT_FALSE(quiet.isNull());
    EXPECT_EQ(quiet.size(), QSize(100, 50)) << "a quarter of each side";
    field.setInputs(0.7, loud());
    run(field, 10, t);
    EXPECT_GT(fieldPictureLuminance(field.picture()), fieldPictureLuminance(quiet)) << "the bass brightens it";

    // No tick follows: the gravity field goes dark at once, while the reverb below has to fade
    // first.
    field.setInputs(0.0, loud());
    EXPECT_FALSE(field.tickerRunning());
    EXPECT_TRUE(field.picture().isNull());
}

TEST(GravityFieldWidget, ASmallFieldDrawsNothing) {
    struct Case {
        QSize size;
        bool draws;
    };
    // Both limits are exclusive and either side alone is enough to stop drawing; 41 x 9 is the
    // smallest size that passes both.
    for (const Case& c : {Case{{40, 100}, false}, Case{{100, 8}, false}, Case{{41, 9}, true}}) {
        GravityField field(32'000us);
        field.resize(c.size);
        field.setInputs(0.7, loud());
        EXPECT_EQ(!field.picture().isNull(), c.draws) << c.size.width() << "x" << c.size.height();
    }
}

TEST(ReverbFieldWidget, TheTailDecaysBeforeTheTickerStops) {
    ReverbField field;
    field.resize(400, 200);
    field.setInputs(true, 0.7, ReverbPreset::hall, loud());
    EXPECT_TRUE(field.tickerRunning());
    std::chrono::microseconds t{0};
    run(field, 10, t);
    const double lit = fieldPictureLuminance(field.picture());
    EXPECT_GT(lit, 0.0);

    // Switched off and without signal, only the energy gathered in the ten steps above keeps the
    // field lit.
    field.setInputs(false, 0.7, ReverbPreset::hall, {});
    run(field, 2, t);
    EXPECT_TRUE(field.tickerRunning()) << "still decaying";
    EXPECT_FALSE(field.picture().isNull());
    // The bound of 1000 steps, 40 s of field time, turns a tail that never ends into a failed
    // check instead of a hang.
    for (int i = 0; i < 1000 && field.tickerRunning(); ++i) field.onTick(t += 40'000us);
    EXPECT_FALSE(field.tickerRunning());
    EXPECT_TRUE(field.picture().isNull());
    EXPECT_FALSE(field.motion().frame().active);
}

TEST(ReverbFieldWidget, ThePictureFollowsTheEnergy) {
    // Rendered straight from the uniforms. Entry 3 is the amount; raising entries 4 and 5 stands
    // for more energy.
    std::array<float, 13> u{400, 200, 1.0f, 0.7f, 0.1f, 0.0f, 0.1f, 0.1f, 0.1f, 0.87f, 0.38f, 0.9f, 1.0f};
    const double quiet = fieldPictureLuminance(renderReverbPicture(u));
    u[4] = 0.9f;
    u[5] = 0.5f;
    EXPECT_GT(fieldPictureLuminance(renderReverbPicture(u)), quiet);
    // The energies stay high, so the black picture is due to the amount.
    u[3] = 0.0f;
    EXPECT_EQ(fieldPictureLuminance(renderReverbPicture(u)), 0.0) << "amount 0 is black";
    // A NaN that reached the luminance would fail the comparison, since NaN equals nothing.
    u[3] = NAN;
    EXPECT_EQ(fieldPictureLuminance(renderReverbPicture(u)), 0.0);
}

TEST(CrystalLightMotionTest, ItAnimatesOnlyWithTrebleAndKeepsItsOwnClock) {
    CrystalLightMotion motion(32'000us);
    EXPECT_TRUE(motion.setInputs(1.0, 0.5, 0.0, QList<double>(20, 0.5))) << "switched on: shown at once";
    EXPECT_EQ(motion.frame().bandEnergies, QList<double>(21, 0.0)) << "not 21 values: 21 zeros";
    EXPECT_FALSE(motion.wantsTicker());
    EXPECT_FALSE(motion.draws());

    QList<double> bands(21, 0.006);
    motion.setInputs(1.0, 0.5, 0.0, bands);
    EXPECT_FALSE(motion.wantsTicker()) << "0.006 is no signal";
    // A NaN band becomes 0 and 2.0 is limited to 1. The others stay at 0.006, so band 4 is what
    // starts the animation.
    bands[3] = NAN;
    bands[4] = 2.0;
    EXPECT_TRUE(motion.setInputs(1.0, 0.5, 0.0, bands)) << "starting to animate shows at once";
    EXPECT_TRUE(motion.wantsTicker());
    EXPECT_EQ(motion.frame().bandEnergies[3], 0.0);
    EXPECT_EQ(motion.frame().bandEnergies[4], 1.0);
    EXPECT_TRUE(motion.draws());

    EXPECT_FALSE(motion.tick(0us)) << "primes the clock";
    // One microsecond short of the interval. The refused tick must not move the clock's base, or
    // the next one would add 1 us instead of the full 32 ms.
    EXPECT_FALSE(motion.tick(31'999us));
    EXPECT_TRUE(motion.tick(32'000us));
    EXPECT_DOUBLE_EQ(motion.frame().time, 0.032);
    // One second has passed since the last step, but only 0.1 s is added: 0.032 + 0.1 = 0.132.
    EXPECT_TRUE(motion.tick(1'032'000us));
    EXPECT_DOUBLE_EQ(motion.frame().time, 0.132) << "a stall advances 0.1 s at most";

    const std::array<float, 25> u = motion.uniforms(300, 90);
    EXPECT_EQ(u[0], 300.0f);
    EXPECT_EQ(u[1], 90.0f);
    EXPECT_FLOAT_EQ(u[2], 0.132f);
    EXPECT_EQ(u[3], 1.0f);
    EXPECT_EQ(u[8], 1.0f) << "band 4 at index 8";
}

TEST(CrystalLightFieldWidget, TrebleLightsIt) {
    CrystalLightField field(32'000us);
    field.resize(300, 120);
    QList<double> bands(21, 0.0);
    field.setInputs(0.8, 0.5, 0.2, bands);
    EXPECT_FALSE(field.tickerRunning());
    EXPECT_TRUE(field.picture().isNull());
    // Only bands 10 to 20 get signal, so the light has to appear on the right.
    for (int i = 10; i < 21; ++i) bands[i] = 0.7;
    field.setInputs(0.8, 0.5, 0.2, bands);
    EXPECT_TRUE(field.tickerRunning());
    const QImage picture = field.picture();
    ASSERT_FALSE(picture.isNull());
    // The treble half is lit, the bass half dark.
    const QImage left = picture.copy(0, 0, picture.width() / 3, picture.height());
    const QImage right = picture.copy(picture.width() * 2 / 3, 0, picture.width() / 3, picture.height());
    EXPECT_GT(fieldPictureLuminance(right), fieldPictureLuminance(left) + 0.01);
}

}  // namespace
}  // namespace torvelina

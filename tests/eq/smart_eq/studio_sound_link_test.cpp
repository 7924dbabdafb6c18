// The studio's effects reach the equalizer that plays: each change of bass, crystal and reverb
// leaves the desktop equalizer with the same switch, amount, space and length.

#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/smart_eq/presentation/providers/studio_sound_link.h"

#include "eq/support/eq_controller_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace torvelina;
using namespace torvelina::smart_eq;

TEST(StudioSoundLinkTest, StudioChangesLeaveTheDesktopEqualizerWithTheSameEffects) {
    eq_test::ControllerRig rig;
    rig.start();
    std::shared_ptr<EqController> desktop = rig.controller;
    ProviderContainer container({eqProvider.overrideWith([desktop](Ref&) { return desktop; })});
    DesktopEqSoundLink link(&container);

    EXPECT_TRUE(rig.run(link.reverb({true, ReverbPreset::stadium, 0.8, ReverbDecay::cathedral})).ok());
    EXPECT_TRUE(rig.state().isReverbEnabled());
    EXPECT_EQ(rig.state().reverbPreset(), ReverbPreset::stadium);
    EXPECT_EQ(rig.state().reverbDecay(), ReverbDecay::cathedral);
    EXPECT_DOUBLE_EQ(rig.state().reverbAmount(), 0.8);

    EXPECT_TRUE(rig.run(link.bass(true, 0.6)).ok());
    EXPECT_TRUE(rig.state().isBassEnabled());
    EXPECT_DOUBLE_EQ(rig.state().effects().bassAmount, 0.6);
    EXPECT_TRUE(rig.run(link.crystal(true, 0.3)).ok());
    EXPECT_TRUE(rig.state().effects().isCrystalEnabled);
    EXPECT_DOUBLE_EQ(rig.state().effects().crystalAmount, 0.3);

    EXPECT_TRUE(rig.run(link.bass(false, 0.6)).ok());
    EXPECT_FALSE(rig.state().isBassEnabled());
    EXPECT_DOUBLE_EQ(rig.state().effects().bassAmount, 0.6) << "off keeps the amount";
    EXPECT_TRUE(rig.run(link.reverb({false, ReverbPreset::stadium, 0.8, ReverbDecay::cathedral})).ok());
    EXPECT_FALSE(rig.state().isReverbEnabled());
}

}  // namespace

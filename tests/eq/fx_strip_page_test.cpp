// The effects strip, the balance and the inspector on the equalizer page over a controller of
// fakes: FX shows the strip, REVERB switches the reverb and grows the strip by its decay and
// room rows, the chips choose, the balance knob and row set the player's balance in half-dB
// steps, and the inspector follows.

#include "app/core/widgets/torvelina_slider.h"
#include "app/features/eq/presentation/equalizer_page.h"
#include "app/features/eq/presentation/pages/balance_controls.h"
#include "app/features/eq/presentation/pages/eq_inspector.h"
#include "app/features/eq/presentation/pages/equalizer_header.h"
#include "app/features/eq/presentation/pages/fx_strip.h"
#include "app/features/eq/presentation/providers/eq_playback_link.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/eq/presentation/widgets/eq_header_buttons.h"
#include "app/features/eq/presentation/widgets/eq_mode_toggle.h"
#include "app/features/eq/presentation/widgets/fx_intensity_slider.h"
#include "app/features/eq/presentation/widgets/reverb_choice_chip.h"
#include "app/features/eq/presentation/widgets/sound_lab_knob.h"
#include "eq/support/eq_controller_rig.h"
#include "eq/support/event_loop_steps.h"
#include "ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <QTest>

namespace torvelina {
namespace {

using eq_test::ControllerRig;
using eq_test::settle;
using eq_test::settleUntil;

// Runs the real equalizer page over a controller rig and a playback link that belong to the
// fixture. open() builds everything and has to be called first in each test; its argument decides
// whether the native engine is reported as available. Clicks go from the page to the controller or
// the link, and their results come back to the widgets through the event loop. That is why the
// tests wait with settleUntil() for a state and call settle() before reading the widgets.
class FxStripPageTest : public ::testing::Test {
protected:
    void open(bool available) {
        rig.start();
        EqPlaybackView view;
        native_audio::AudioEngineCapabilities capabilities;
        capabilities.nativeDynamicLocalImplemented = available;
        view.capabilities = capabilities;
        link = std::make_shared<EqPlaybackLink>(
            view, EqPlaybackLink::Actions{{}, [this](double db) {
                                              // Plays the part of the player: it notes the request
                                              // and reports the new balance back through the link.
                                              // Without follow() the page would go on showing the
                                              // old balance. The link is read when the call comes,
                                              // by which time it has been assigned.
                                              balanceCalls.push_back(db);
                                              EqPlaybackView next = link->state();
                                              next.stereoBalanceDb = db;
                                              link->follow(next);
                                          }});
        // The page finds its controller and link through the providers, so both are replaced here
        // with the fixture's own objects before the container is built.
        std::vector<Override> overrides = prefs.overrides();
        overrides.push_back(eqProvider.overrideWith([this](Ref&) { return rig.controller; }));
        overrides.push_back(eqPlaybackProvider.overrideWith([this](Ref&) { return link; }));
        container = std::make_shared<ProviderContainer>(std::move(overrides));
        page = std::make_unique<EqualizerPage>(container.get());
        page->resize(1600, 900);
        page->show();
        settle();
    }
    void TearDown() override {
        // The page holds a plain pointer to the container and has to go first. The container is
        // still null if open() was not reached.
        page.reset();
        if (container) container->dispose();
    }

    testing::TempPreferences prefs;
    ControllerRig rig;
    std::shared_ptr<EqPlaybackLink> link;
    std::vector<double> balanceCalls;
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<EqualizerPage> page;
};

TEST_F(FxStripPageTest, FxShowsTheStripAndReverbGrowsItByItsChips) {
    open(/*available=*/true);
    FxStrip* strip = page->fxStrip();
    EXPECT_FALSE(strip->isVisible());
    QTest::mouseClick(page->header()->fxButton(), Qt::LeftButton);
    ASSERT_TRUE(strip->isVisible());
    // The height without the reverb rows; with them it is 252, so the two rows take 86 pixels.
    EXPECT_EQ(strip->height(), 166);
    EXPECT_FALSE(strip->reverbRows()->isVisible());
    EXPECT_EQ(strip->reverbSlider()->params().label, QStringLiteral("INTENSITY  55%"));
    EXPECT_EQ(strip->reverbToggle()->toolTip(), QStringLiteral("TORVELINA REVERB — space and depth"));

    QTest::mouseClick(strip->reverbToggle(), Qt::LeftButton);
    // Waits for the transition to end as well as for the switch, so that the steps below start
    // from a settled state.
    ASSERT_TRUE(settleUntil([&] { return rig.state().isReverbEnabled() && !rig.state().isDynamicEqTransitioning(); }));
    // The controller's state is ready, but the page still needs the event loop to lay out the
    // taller strip.
    settle();
    EXPECT_EQ(strip->height(), 252);
    EXPECT_TRUE(strip->reverbRows()->isVisible());
    EXPECT_TRUE(strip->reverbSlider()->params().enabled);
    // Hall is the room chosen before any chip is clicked.
    EXPECT_TRUE(strip->roomChip(ReverbPreset::hall)->selected());
    EXPECT_EQ(strip->roomChip(ReverbPreset::stadium)->text(), QStringLiteral("STADIUM"));
    QTest::mouseClick(strip->roomChip(ReverbPreset::stadium), Qt::LeftButton);
    // A chip's choice reaches the state through the event loop, so each click is waited for before
    // the next.
    ASSERT_TRUE(settleUntil([&] { return rig.state().reverbPreset() == ReverbPreset::stadium; }));
    QTest::mouseClick(strip->decayChip(ReverbDecay::cathedral), Qt::LeftButton);
    ASSERT_TRUE(settleUntil([&] { return rig.state().reverbDecay() == ReverbDecay::cathedral; }));

    QTest::mouseClick(strip->reverbToggle(), Qt::LeftButton);
    ASSERT_TRUE(settleUntil([&] { return !rig.state().isReverbEnabled() && !rig.state().isDynamicEqTransitioning(); }));
    settle();
    EXPECT_EQ(strip->height(), 166);
    EXPECT_FALSE(strip->reverbRows()->isVisible());
}

TEST_F(FxStripPageTest, WithoutTheNativeEngineEffectsFadeAndCannotBeSwitchedOn) {
    open(/*available=*/false);
    QTest::mouseClick(page->header()->fxButton(), Qt::LeftButton);
    FxStrip* strip = page->fxStrip();
    EXPECT_FALSE(strip->crystalToggle()->isEnabled());
    EXPECT_EQ(strip->crystalToggle()->toolTip(), QStringLiteral("VIZADIV works with local WAV, MP3 and FLAC"));
    // The slider is both faded and disabled; the fading alone would not stop input.
    EXPECT_DOUBLE_EQ(strip->bassSlider()->opacity(), 0.18);
    EXPECT_FALSE(strip->bassSlider()->params().enabled);
    EXPECT_EQ(page->inspector()->view().left[0].value, QStringLiteral("DIRECT"));
}

TEST_F(FxStripPageTest, TheKnobAndTheRowSetTheBalanceAndTheInspectorShowsTheOffset) {
    open(/*available=*/true);
    QTest::mouseClick(page->header()->fxButton(), Qt::LeftButton);
    BalanceKnob* knob = page->balanceKnob();
    EXPECT_EQ(knob->knob()->params().valueText, QStringLiteral("C"));
    EXPECT_EQ(knob->toolTip(), QStringLiteral("Balance centered. Drag up — right, down — left"));
    // Calls the knob's callback directly with a position on its travel, not in dB. A position of
    // 0.25 comes out as -3.0 dB, and negative values are to the left.
    knob->knob()->params().onChanged(0.25);
    // Compares the whole list, so a second call for the same turn would fail too.
    ASSERT_EQ(balanceCalls, std::vector<double>{-3.0});
    settle();
    EXPECT_EQ(knob->knob()->params().valueText, QStringLiteral("L 3.0"));
    EXPECT_EQ(knob->toolTip(), QStringLiteral("Balance: L 3.0 dB"));
    BalanceRow* row = page->fxStrip()->balanceRow();
    EXPECT_EQ(row->resetChip()->text(), QStringLiteral("L 3.0 dB"));
    ASSERT_TRUE(page->inspector()->view().balanceOffset);
    // The inspector names the side in words and shows the amount as positive, so -3.0 becomes LEFT
    // +3.0 dB.
    EXPECT_EQ(page->inspector()->view().balanceOffset->value, QStringLiteral("LEFT +3.0 dB"));

    // The row's slider works in dB, unlike the knob. 2.3 is 4.6 steps of half a dB, which rounds
    // to 5 steps, or 2.5.
    row->slider()->params().onChanged(2.3);
    EXPECT_EQ(balanceCalls.back(), 2.5);
    // The balance is off centre here, so the chip accepts the click; it sends 0.0 and is disabled
    // once the page has followed.
    QTest::mouseClick(row->resetChip(), Qt::LeftButton);
    EXPECT_EQ(balanceCalls.back(), 0.0);
    settle();
    EXPECT_EQ(row->resetChip()->text(), QStringLiteral("CENTER"));
    EXPECT_FALSE(row->resetChip()->isEnabled()) << "centred, the chip takes no tap";
    // At the centre the inspector drops the entry instead of showing a zero.
    EXPECT_FALSE(page->inspector()->view().balanceOffset);
}

}  // namespace
}  // namespace torvelina

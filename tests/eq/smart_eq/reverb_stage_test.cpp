// The reverb stage offscreen: its hint for what plays, choices made while the reverb is off
// switching it on, and the strength readout.

#include "app/core/storage/preference_keys.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/features/smart_eq/presentation/widgets/reverb_power_button.h"
#include "app/features/smart_eq/presentation/widgets/reverb_stage.h"
#include "app/features/smart_eq/presentation/widgets/reverb_tile.h"

#include "eq/smart_eq/studio_shots.h"
#include "platform/state/manual_clock.h"
#include "platform/state/provider_container.h"
#include "support/drain_events.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::smart_eq;
using testing_support::drainEvents;

// Checks the reverb stage on two levels: first the free functions behind its hint, tile subtitles
// and percentage, then the whole widget on a container with replaced preferences, clock and sound
// link. In the widget tests a click travels from the stage to the stored keys, and once events are
// drained both the keys and the look of the tiles are read back. The strength differs in that its
// text changes at once while its key waits for the clock.
TEST(ReverbStageValuesTest, TheHintTakesTheFirstThatApplies) {
    struct Case {
        std::optional<int> rate;
        bool track;
        bool on;
        ReverbHint hint;
    };
    // The cases fix the order of precedence: 192000 wins whatever the other two say, then a
    // missing track gives idle even with the reverb on, and only then does the switch decide
    // between working and off.
    const Case cases[] = {{192000, true, false, ReverbHint::sampleRate}, {192000, false, true, ReverbHint::sampleRate},
                          {96000, true, true, ReverbHint::working},      {96000, true, false, ReverbHint::off},
                          {std::nullopt, false, true, ReverbHint::idle}, {44100, false, false, ReverbHint::idle}};
    for (const Case& c : cases) EXPECT_EQ(reverbHintFor(c.rate, c.track, c.on), c.hint) << c.rate.value_or(0);
}

TEST(ReverbStageValuesTest, AStackedTileShowsItsSubtitleOnlyWithRoomForIt) {
    // 1.3 × 14 + 1.2 × 9 × 2 + 4 = 43.8
    EXPECT_FALSE(reverbTileShowsSubtitle(43.7, 1.0, 2));
    // A height equal to the need counts as room: 18.2 + 21.6 + 4 is 43.8, and a tenth less hides
    // the subtitle.
    EXPECT_TRUE(reverbTileShowsSubtitle(43.8, 1.0, 2));
    EXPECT_FALSE(reverbTileShowsSubtitle(43.8, 1.2, 2));
    EXPECT_EQ(reverbStrengthPercent(1.2), 100);
    // 55.5 is rounded up, not cut off to 55.
    EXPECT_EQ(reverbStrengthPercent(0.555), 56);
}

class ReverbStageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
    ManualClock clock;
    // The container is given the store and the address of the clock, so both are declared before
    // it. The null sound link lets the stage run with no link to the player.
    ProviderContainer container{{sharedPreferencesProvider.overrideWithValue(prefs),
                                 studioSoundLinkProvider.overrideWithValue(std::shared_ptr<StudioSoundLink>()),
                                 smartEqClockProvider.overrideWithValue(static_cast<Clock*>(&clock))}};
    int closed = 0;
    // Declared last and so destroyed first, while the container it points to still exists.
    ReverbStage stage{&container, [this] { ++closed; }};
};

TEST_F(ReverbStageTest, AHighRateShowsItsHintWhateverTheReverbDoes) {
    stage.resize(700, 360);
    stage.show();
    stage.setPlayback(192000, true);
    EXPECT_EQ(stage.hint(), ReverbHint::sampleRate);
    EXPECT_FALSE(stage.hintText().isEmpty());
    smart_eq_testing::saveShotIfAsked(stage, QStringLiteral("reverb_stage_192k"));
    stage.setPlayback(96000, true);
    EXPECT_EQ(stage.hint(), ReverbHint::off);
    stage.setPlayback(std::nullopt, false);
    EXPECT_EQ(stage.hint(), ReverbHint::idle);
    // The close button is found by its object name, so renaming it in the widget breaks this
    // click.
    QTest::mouseClick(stage.findChild<QWidget*>(QStringLiteral("reverbClose")), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

TEST_F(ReverbStageTest, ChoosingASpaceWhileOffStoresItAndSwitchesTheReverbOn) {
    stage.resize(700, 360);
    stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    // Nothing is stored yet, so the reverb starts off and its tiles are dimmed.
    for (ReverbTile* tile : stage.presetTiles()) EXPECT_TRUE(tile->look().dimmed);
    QTest::mouseClick(stage.presetTiles()[3], Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(prefs->getString(prefs::reverbPreset.key()), QStringLiteral("stadium"));
    EXPECT_EQ(prefs->getBool(prefs::reverbEnabled.key()), true);
    EXPECT_TRUE(stage.powerButton()->isOn());
    EXPECT_TRUE(stage.presetTiles()[3]->look().selected);
    EXPECT_FALSE(stage.presetTiles()[3]->look().dimmed);
    // One step of 1.0 from the default 0.55 ends at the top of the range, so the readout is 100%.
    stage.strengthSlider()->stepBy(1.0);
    EXPECT_EQ(stage.strengthText(), QStringLiteral("100%"));
    smart_eq_testing::saveShotIfAsked(stage, QStringLiteral("reverb_stage_on"));
    // 140 ms after the step is long enough for the delayed strength write.
    clock.advance(140ms);
    EXPECT_EQ(prefs->getDouble(prefs::reverbIntensity.key()), 1.0);
    QTest::mouseClick(stage.powerButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(prefs->getBool(prefs::reverbEnabled.key()), false);
}

}  // namespace

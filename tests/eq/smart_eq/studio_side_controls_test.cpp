// The studio's side controls: the signal badge's table, the codec label's colours, the USB DAC
// volume's throttle, the balance steps, and the preset panel's order with its dividers.

#include "app/core/storage/preference_keys.h"
#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/smart_eq/presentation/pages/studio_cards.h"
#include "app/features/smart_eq/presentation/pages/studio_preset_panel.h"
#include "app/features/smart_eq/presentation/pages/studio_signal_badge.h"
#include "app/features/smart_eq/presentation/pages/studio_transport.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/features/smart_eq/presentation/widgets/preset_rows.h"

#include "eq/smart_eq/recording_smart_eq_engine.h"
#include "platform/state/async_tasks.h"
#include "platform/state/manual_clock.h"
#include "platform/state/provider_container.h"
#include "support/drain_events.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::smart_eq;
using testing_support::drainEvents;

TEST(StudioSideControlsTest, TheBadgeTellsProcessingDsdAndAnUntouchedUsbDac) {
    struct Case {
        SignalBadgeFacts facts;
        QString text;
    };
    const QString bitPerfect = QStringLiteral("BIT-PERFECT OUTPUT");
    // Active processing goes before the DSD and bit-perfect texts, so reverb on a DSF track reads
    // "DSP". A balance or loudness gain counts from 0.05 dB on, which is why -0.04 leaves the
    // badge as it was, and a loudness gain counts only while loudness is on. DSD is told by the
    // file's extension in either case and needs a gain other than 0. With the DAC active the rate
    // follows the text: 96000 Hz becomes "96 kHz".
    for (const Case& c : {
             Case{{.balanceDb = -0.04}, QString()},
             Case{{.dacActive = true, .balanceDb = -0.04}, bitPerfect},
             Case{{.balanceDb = -0.05}, QStringLiteral("DSP")},
             Case{{.path = QStringLiteral("/m/A.DSF"), .dsdGainDb = 6.0}, QStringLiteral("DSD")},
             Case{{.path = QStringLiteral("/m/a.dff"), .dsdGainDb = 0.0}, QString()},
             Case{{.reverbOn = true, .path = QStringLiteral("/m/A.DSF"), .dsdGainDb = 6.0}, QStringLiteral("DSP")},
             Case{{.loudnessOn = true, .loudnessGainDb = -0.05}, QStringLiteral("DSP")},
             Case{{.loudnessOn = false, .loudnessGainDb = -3.0}, QString()},
             Case{{.dacActive = true, .planActive = true, .dacRateHz = 96000}, QStringLiteral("DSP • 96 kHz")},
         })
        EXPECT_EQ(signalBadgeText(c.facts, bitPerfect), c.text) << c.facts.path.toStdString() << " " << c.facts.balanceDb;
}

TEST(StudioSideControlsTest, CodecLabelsAreGreenForDsdCyanForLosslessAndGreyOtherwise) {
    EXPECT_EQ(codecTintOf(QStringLiteral("DSF")), CodecTint::dsd);
    EXPECT_EQ(codecTintOf(QStringLiteral("FLAC")), CodecTint::lossless);
    EXPECT_EQ(codecTintOf(QStringLiteral("MP3")), CodecTint::plain);
    // An empty codec has a tint of its own, so a track with no codec is not confused with one
    // whose codec is merely unlisted, like MP3.
    EXPECT_EQ(codecTintOf(QString()), CodecTint::none);
}

TEST(StudioSideControlsTest, TheDacVolumeGoesOutAtMostEvery50MsAndOnceMore80MsAfterTheLastChange) {
    ManualClock clock;
    QList<double> sent;
    // The callback appends to the list by reference, so the list is declared first and outlives
    // the sender.
    DacVolumeSender sender([&](double level) { sent.append(level); }, clock);
    sender.change(0.5);
    clock.advance(20ms);
    // Timeline: 0.5 goes out at 0 ms. The change at 20 ms is too early and is held, with its 80 ms
    // counted from that change and not from the last sending. At 99 ms nothing has gone out yet,
    // and at 100 ms 0.6 does.
    sender.change(0.6);
    EXPECT_EQ(sent, (QList<double>{0.5})) << "the second change comes within 50 ms";
    clock.advance(79ms);
    EXPECT_EQ(sent.size(), 1);
    clock.advance(1ms);
    EXPECT_EQ(sent, (QList<double>{0.5, 0.6})) << "80 ms after the last change";
    clock.advance(100ms);
    // This is 200 ms on the clock and 100 ms after the last sending, so the value needs no
    // waiting.
    sender.change(0.7);
    EXPECT_EQ(sent.last(), 0.7) << "50 ms have passed: at once";
}

TEST(StudioSideControlsTest, TheBalanceOnlyEverTakesHalfDecibels) {
    // Rounds to the nearest half: 0.24 doubled is 0.48, which rounds to 0, while 0.52 rounds to 1
    // and gives 0.5. Negative values behave alike: -3.48 rounds to -3 and gives -1.5, and -3.52
    // rounds to -4 and gives -2.0.
    for (const auto& [value, expected] : {std::pair{0.24, 0.0}, std::pair{0.26, 0.5}, std::pair{-1.74, -1.5},
                                          std::pair{-1.76, -2.0}, std::pair{6.0, 6.0}})
        EXPECT_DOUBLE_EQ(StudioBalanceBar::toHalfDecibels(value), expected) << value;
}

// The members build on one another, so their order matters: the preferences file lies in the
// temporary directory, and the container is given the preferences, the engine and a pointer to the
// clock. Being declared last, the container is destroyed first, while the clock it points to still
// exists.
class StudioPresetPanelTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs = PreferencesStore::load(dir.filePath(QStringLiteral("p.json")));
    ManualClock clock;
    std::shared_ptr<smart_eq_testing::RecordingSmartEqEngine> engine =
        std::make_shared<smart_eq_testing::RecordingSmartEqEngine>();
    // The sound link is overridden with a null pointer, so these tests run without a desktop
    // equalizer, and the recording engine stands in for the real one.
    ProviderContainer container{{sharedPreferencesProvider.overrideWithValue(prefs),
                                 smartEqEngineProvider.overrideWithValue(std::shared_ptr<SmartEqEngine>(engine)),
                                 studioSoundLinkProvider.overrideWithValue(std::shared_ptr<StudioSoundLink>()),
                                 smartEqClockProvider.overrideWithValue(static_cast<Clock*>(&clock))}};
};

TEST_F(StudioPresetPanelTest, FavouritesComeFirstBetweenDividersAndApplyingOneLightsItsRow) {
    const QList<eq::EqDocument> builtins = eq::EqBuiltinPresets::all();
    ASSERT_EQ(builtins.size(), 36);
    // The hearts are set in the reverse of the list's order, 20 before 3, so rows sorted by the
    // time of marking would fail the checks below.
    container.notifier(favoritePresetsProvider).toggle(builtins[20].presetId());
    container.notifier(favoritePresetsProvider).toggle(builtins[3].presetId());
    StudioPresetPanel panel(container);
    drainEvents();
    QList<PresetRow*> rows = panel.rows();
    // Still 36 rows: a favourite moves to the top and is not shown a second time among the rest.
    ASSERT_EQ(rows.size(), 36);
    EXPECT_EQ(rows[0]->look().name, builtins[3].name()) << "favourites in the list's order";
    EXPECT_EQ(rows[1]->look().name, builtins[20].name());
    EXPECT_TRUE(rows[0]->look().favourite);
    EXPECT_EQ(rows[2]->look().name, builtins[0].name());
    EXPECT_EQ(panel.dividers(), 1) << "no user presets: only the divider after the favourites";

    startDetached(applyBuiltinPresetToActiveEq(container, QStringLiteral("builtin_flat")), "applying");
    drainEvents();
    // The rows are fetched again after the change, because a rebuild replaces them and older
    // pointers may no longer belong to the panel.
    rows = panel.rows();
    for (PresetRow* row : rows) EXPECT_EQ(row->look().selected, row->look().name == QStringLiteral("Flat")) << row->look().name.toStdString();

    // A toggle flips the heart, so the two presets that are favourites already are skipped.
    // Toggling them as well would take them out again and leave a second group.
    for (const eq::EqDocument& preset : builtins)
        if (!container.read(favoritePresetsProvider).contains(preset.presetId()))
            container.notifier(favoritePresetsProvider).toggle(preset.presetId());
    drainEvents();
    EXPECT_EQ(panel.dividers(), 0) << "every built-in a favourite: no second group";
}

// A heart's tap changes the favourites, which rebuilds the rows while that tap still runs: the
// tapped row stays alive until its tap has returned and goes with the next pass of the loop.
TEST_F(StudioPresetPanelTest, ARowRebuiltByItsOwnTapOutlivesTheTap) {
    StudioPresetPanel panel(container);
    panel.resize(StudioPresetPanel::kWidth, 600);
    panel.show();
    drainEvents();
    QList<PresetRow*> rows = panel.rows();
    ASSERT_EQ(rows.size(), 36);
    // A guarded pointer turns null when its object is destroyed, so the test can ask whether the
    // row still lives without touching freed memory.
    const QPointer<PresetRow> tapped = rows[5];
    // The name is copied before the click, since afterwards the row can no longer be counted on.
    const QString name = tapped->look().name;
    // The click position is relative to the widget that receives it, so the row's own heart
    // rectangle can be used without mapping it to the panel.
    QTest::mouseClick(tapped, Qt::LeftButton, {}, tapped->heartRect().center().toPoint());
    ASSERT_FALSE(tapped.isNull()) << "the row whose tap rebuilt the panel is not deleted under it";
    rows = panel.rows();
    ASSERT_EQ(rows.size(), 36);
    EXPECT_EQ(rows[0]->look().name, name) << "the new rows have the favourite first";
    EXPECT_TRUE(rows[0]->look().favourite);
    // The tapped row still exists here but is no longer one of the panel's rows: being replaced
    // and being deleted are two separate steps.
    EXPECT_FALSE(rows.contains(tapped.data()));
    // Carries out the pending deferred deletions and no other posted events. The null receiver
    // means that this covers the objects of the whole thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tapped.isNull()) << "the old rows go once the loop runs";
}

}  // namespace

// The volume schedule: which slot is in force at a time of day, what is applied and when, the
// stored form and its defaults.
#include "app/features/playback/presentation/providers/volume_schedule_notifier.h"
#include "app/core/localization/l10n.h"
#include "platform/state/manual_clock.h"

#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>

#include <vector>

namespace playback_testing {
namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::playback;

// Checks the volume schedule against a hand-driven clock and a separately set time of day.
// ScheduleRig feeds the notifier its stored text, records what it stores and which volumes it
// applies, and loads it at construction, so a stored schedule that is switched on has acted before
// the test's first line. The tests then toggle, edit or advance the clock and compare the recorded
// volumes and the published state. Slot choice itself is also checked directly through the static
// activeSlotAt.
QList<VolumeSlot> fourSlots() { return VolumeScheduleState::defaultSlots(); }

// The notifier's callbacks capture this rig's address, so a rig must stay where it was built and
// outlive its callbacks. Advancing the clock does not change now: a test that wants a new time of
// day sets it first and then advances the clock for the schedule to notice.
struct ScheduleRig {
    ManualClock clock;
    std::optional<QString> stored;
    QStringList writes;
    std::vector<double> volumes;
    QTime now{6, 59};
    std::shared_ptr<VolumeScheduleNotifier> schedule;

    explicit ScheduleRig(std::optional<QString> initial = std::nullopt) : stored(std::move(initial)) {
        // Texts loaded and texts written are both handed to the fuzz seeds, so the malformed ones
        // below are included too.
        if (stored) testing_support::keepFuzzSeed("volume_schedule", stored->toUtf8());
        VolumeScheduleDependencies deps;
        deps.readStored = [this] { return stored; };
        deps.store = [this](const QString& text) {
            testing_support::keepFuzzSeed("volume_schedule", text.toUtf8());
            stored = text;
            writes << text;
        };
        // The lambda only forwards to a static coroutine. Were it a coroutine itself, its body
        // would reach the captured this through the lambda object, which has to outlive every
        // suspension; record keeps copies of its arguments in its own frame.
        deps.setVolume = [this](double v) -> QCoro::Task<Result<void>> { return record(&volumes, v); };
        deps.now = [this] { return now; };
        schedule = std::make_shared<VolumeScheduleNotifier>(clock, deps);
        schedule->load();
    }
    ~ScheduleRig() {
        // Disposed before the clock's last minute, so that the advance runs against a schedule
        // already shut down while the rig's members still exist.
        schedule->dispose();
        clock.advance(1min);
    }
    static QCoro::Task<Result<void>> record(std::vector<double>* into, double v) {
        into->push_back(v);
        co_return {};
    }
};

// Times are minutes since midnight. 6:59 is 419, before the first start at 7:00 (420), so the last
// slot, index 3, carries over from the evening before; 7:00 itself already belongs to slot 0.
TEST(VolumeSchedule, TheSlotInForceWrapsAroundMidnightAndEqualStartsTakeTheLater) {
    const QList<VolumeSlot> slotList = fourSlots();
    struct Case {
        int hour, minute, active;
    };
    for (const Case& c :
         {Case{6, 59, 3}, Case{7, 0, 0}, Case{11, 59, 0}, Case{12, 0, 1}, Case{23, 59, 3}, Case{0, 0, 3}})
        EXPECT_EQ(VolumeScheduleNotifier::activeSlotAt(slotList, c.hour * 60 + c.minute), c.active)
            << c.hour << ":" << c.minute;
    const QList<VolumeSlot> twins = {VolumeSlot{8, 0, 0.3, QStringLiteral("a")},
                                     VolumeSlot{8, 0, 0.6, QStringLiteral("b")}};
    // Both twins start at 480 and the time is 540, so both have started and the later index wins.
    // An empty list has no slot to give and answers -1.
    EXPECT_EQ(VolumeScheduleNotifier::activeSlotAt(twins, 9 * 60), 1);
    EXPECT_EQ(VolumeScheduleNotifier::activeSlotAt({}, 0), -1);
}

TEST(VolumeSchedule, SwitchingOnAppliesAtOnceThenOnlyWhenTheSlotChanges) {
    ScheduleRig rig;
    EXPECT_FALSE(rig.schedule->state().enabled);
    EXPECT_EQ(rig.schedule->state().slotList.size(), 4);
    rig.schedule->toggle();
    EXPECT_EQ(rig.volumes, std::vector<double>{0.2});  // 06:59: still the night slot
    EXPECT_EQ(rig.schedule->state().activeSlotIndex, 3);
    rig.clock.advance(30s);
    EXPECT_EQ(rig.volumes.size(), 1u);
    // The slot changes at 7:00, but the new volume is expected only once the clock has completed a
    // full minute since switching on, 30 s + 30 s.
    rig.now = QTime(7, 0);
    rig.clock.advance(30s);
    EXPECT_EQ(rig.volumes, (std::vector<double>{0.2, 0.4}));
    // Switching off clears the active index and ends the checks: five more minutes add no volume.
    rig.schedule->toggle();
    EXPECT_EQ(rig.schedule->state().activeSlotIndex, -1);
    rig.clock.advance(5min);
    EXPECT_EQ(rig.volumes.size(), 2u);
    // Switching on applies the slot's volume even though 0.4 was also the last one applied.
    rig.schedule->toggle();
    EXPECT_EQ(rig.volumes, (std::vector<double>{0.2, 0.4, 0.4}));
}

TEST(VolumeSchedule, SlotEditsKeepTheOrderAndAtLeastTwoSlots) {
    ScheduleRig rig;
    // Slots are kept sorted by start: 9:30 falls between 7:00 and 12:00, hence index 1.
    rig.schedule->addSlot(VolumeSlot{9, 30, 0.55, QStringLiteral("late breakfast")});
    ASSERT_EQ(rig.schedule->state().slotList.size(), 5);
    EXPECT_EQ(rig.schedule->state().slotList[1].label, QStringLiteral("late breakfast"));
    // Moving that slot to 19:00 sorts it again, from index 1 to 3, so an index held from before an
    // edit may name another slot afterwards.
    rig.schedule->updateSlot(1, VolumeSlot{19, 0, 0.3, QStringLiteral("late")});
    EXPECT_EQ(rig.schedule->state().slotList[3].label, QStringLiteral("late"));
    // An index outside the list changes nothing. Had it added a slot, the three removals from five
    // would leave 3 rather than 2.
    rig.schedule->updateSlot(9, VolumeSlot{});
    rig.schedule->removeSlot(0);
    rig.schedule->removeSlot(0);
    rig.schedule->removeSlot(0);
    EXPECT_EQ(rig.schedule->state().slotList.size(), 2);
    rig.schedule->removeSlot(0);
    EXPECT_EQ(rig.schedule->state().slotList.size(), 2);
    rig.schedule->resetToDefaults();
    EXPECT_EQ(rig.schedule->state().slotList, fourSlots());
    EXPECT_TRUE(rig.volumes.empty());  // off: nothing applied
}

TEST(VolumeSchedule, TheStoredFormRoundTripsAndBadTextsGiveTheDefaults) {
    ScheduleRig rig;
    rig.schedule->toggle();
    ASSERT_FALSE(rig.writes.isEmpty());
    // The first 32 characters pin the key order: enabled, then slots, and hour first within a
    // slot.
    EXPECT_EQ(rig.writes.last().left(32), QStringLiteral("{\"enabled\":true,\"slots\":[{\"hour\""));
    // No toggle is needed here: loading a schedule stored as enabled applies the 06:59 slot's
    // volume at once.
    ScheduleRig reloaded(rig.stored);
    EXPECT_TRUE(reloaded.schedule->state().enabled);
    EXPECT_EQ(reloaded.schedule->state().slotList, fourSlots());
    EXPECT_EQ(reloaded.volumes, std::vector<double>{0.2});

    // One wrong field discards the whole text, its enabled flag included: no slot list, an array
    // at the top, an hour given as text or as a fraction, a label that is a number. The schedule
    // then stays off, so no volume is applied.
    for (const char* text :
         {"not json", "{\"enabled\": true}", "[1,2]",
          "{\"enabled\":true,\"slots\":[{\"hour\":\"7\",\"minute\":0,\"volume\":0.4,\"label\":\"x\"}]}",
          "{\"enabled\":true,\"slots\":[{\"hour\":7.5,\"minute\":0,\"volume\":0.4,\"label\":\"x\"}]}",
          "{\"enabled\":true,\"slots\":[{\"hour\":7,\"minute\":0,\"volume\":0.4,\"label\":3}]}"}) {
        ScheduleRig bad(QString::fromUtf8(text));
        EXPECT_FALSE(bad.schedule->state().enabled) << text;
        EXPECT_EQ(bad.schedule->state().slotList, fourSlots()) << text;
        EXPECT_EQ(bad.stored, QString::fromUtf8(text)) << "the stored text waits for the next store";
        EXPECT_TRUE(bad.volumes.empty()) << text;
    }
}

TEST(VolumeSchedule, StoredTimesOutsideTheDayLoadApplyAndSortWithoutOverflow) {
    // Found by the volume schedule fuzz target: hour x 60 overflowed an int.
    ScheduleRig rig(QString::fromUtf8(R"({"enabled":true,"slots":[)"
                                      R"({"hour":2147483647,"minute":59,"volume":0.9,"label":"a"},)"
                                      R"({"hour":-2147483648,"label":"","minute":0,"volume":1}]})"));
    // Only the slot with the negative hour starts before 06:59 (419). Its index is 1, its place in
    // the stored text: loading does not sort, while addSlot below does and moves it to the front.
    EXPECT_EQ(rig.schedule->state().activeSlotIndex, 1);  // started long before 06:59
    EXPECT_EQ(rig.volumes, std::vector<double>{1.0});
    // 9:30 is minute 570, between the two extreme starts. A product wrapped to 32 bits could put
    // them in another order.
    rig.schedule->addSlot(VolumeSlot{9, 30, 0.5, QStringLiteral("b")});
    const QList<VolumeSlot>& slotList = rig.schedule->state().slotList;
    ASSERT_EQ(slotList.size(), 3);
    EXPECT_EQ(slotList[0].label, QString());
    EXPECT_EQ(slotList[1].label, QStringLiteral("b"));
    EXPECT_EQ(slotList[2].label, QStringLiteral("a"));
}

// Percentages are rounded, not cut off: 0.406 gives 40.6 and so 41, while 0.404 gives 40. In
// copyWith an absent value keeps the old one, here the minute and the label.
TEST(VolumeSchedule, SlotValues) {
    EXPECT_EQ((VolumeSlot{0, 0, 0.406, {}}).volumePercent(), 41);
    EXPECT_EQ((VolumeSlot{0, 0, 0.404, {}}).volumePercent(), 40);
    const VolumeSlot changed = VolumeSlot{7, 0, 0.4, QStringLiteral("Утро")}.copyWith(8, std::nullopt, 0.5);
    EXPECT_EQ(changed, (VolumeSlot{8, 0, 0.5, QStringLiteral("Утро")}));
}

}  // namespace
}  // namespace playback_testing

/*
 * Checks that an alarm survives being written by one store and read by another, and how its time
 * text and its copies with a changed enabled flag come out. Both tests start from the same sample
 * alarm.
 */
#include "app/core/storage/typed_box.h"
#include "tests/app/support/box_test_support.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace torvelina::alarm {
namespace {

using store::BoxKey;

AlarmModel sampleAlarm() {
    AlarmModel a;
    a.id = QStringLiteral("1700000000000");
    a.hour = 7;
    a.minute = 5;
    a.label = QStringLiteral("Подъём");
    // The days are not ascending, so a store that sorted them would fail the comparison.
    a.repeatDays = {4, 0, 2};
    a.category = AlarmCategory::medicine;
    a.soundPath = QStringLiteral("/sounds/bell.wav");
    a.radioUrl = QStringLiteral("https://radio.example/stream");
    return a;
}

TEST(AlarmModel, ARecordReadsBackEqualWithItsRepeatDaysInOrder) {
    QTemporaryDir dir;
    {
        // This store ends with the block, so the second one has to read the record from the
        // directory.
        store::RecordStore s(dir.path());
        ::torvelina::testing::registerApplicationAdapters(s);
        ASSERT_TRUE(s.openBox("alarms")
                        .value()
                        ->put(BoxKey("a"), store::RecordPtr(std::make_shared<AlarmModel>(sampleAlarm())))
                        .ok());
    }
    store::RecordStore s(dir.path());
    ::torvelina::testing::registerApplicationAdapters(s);
    store::Box<AlarmModel> box(s.openBox("alarms").value());
    EXPECT_EQ(**box.get(BoxKey("a")), sampleAlarm());
}

TEST(AlarmModel, TimeStringAndCopyWith) {
    AlarmModel a = sampleAlarm();
    EXPECT_EQ(a.timeString(), QStringLiteral("07:05"));
    a.hour = 0;
    a.minute = 0;
    EXPECT_EQ(a.timeString(), QStringLiteral("00:00"));
    const AlarmModel off = a.copyWith(false);
    EXPECT_FALSE(off.isEnabled);
    // Off and on again gives an equal alarm, so copyWith leaves the other compared fields alone.
    EXPECT_EQ(off.copyWith(true), a);
    EXPECT_EQ(toString(AlarmCategory::medicine), QStringLiteral("AlarmCategory.medicine"));
}

}  // namespace
}  // namespace torvelina::alarm

// The volume schedule's stored text from the preferences file, loaded by the schedule itself: any
// text loads as a schedule (the defaults when it is damaged), the slot in force is found at any
// time of day, an added slot is sorted in, and what loaded stores back to a text that loads the same.

#include "app/features/playback/presentation/providers/volume_schedule_notifier.h"
#include "fuzz/support/fuzz_inputs.h"
#include "platform/state/manual_clock.h"

using namespace torvelina;
using namespace torvelina::playback;

namespace {

QCoro::Task<Result<void>> ignoreVolume(double) { co_return {}; }

}  // namespace

TORVELINA_FUZZ_TARGET(volume_schedule) {
    const QString text = QString::fromUtf8(fuzz::asByteArray(bytes));
    ManualClock clock;
    VolumeScheduleDependencies dependencies;
    dependencies.readStored = [text] { return std::optional<QString>(text); };
    dependencies.store = [](const QString&) {};
    dependencies.setVolume = &ignoreVolume;
    dependencies.now = [] { return QTime(6, 59); };
    auto schedule = std::make_shared<VolumeScheduleNotifier>(clock, dependencies);
    schedule->load();

    const VolumeScheduleState loaded = schedule->state();
    const VolumeScheduleState again = VolumeScheduleState::fromJsonText(loaded.toJsonText());
    TORVELINA_FUZZ_EXPECT(again.enabled == loaded.enabled);
    TORVELINA_FUZZ_EXPECT(again.slotList == loaded.slotList);
    for (const int minutes : {0, 7 * 60, 24 * 60 - 1}) {
        const int active = VolumeScheduleNotifier::activeSlotAt(loaded.slotList, minutes);
        TORVELINA_FUZZ_EXPECT(active < int(loaded.slotList.size()));
    }
    schedule->addSlot(VolumeSlot{9, 30, 0.5, QStringLiteral("fuzz")});
    TORVELINA_FUZZ_EXPECT(schedule->state().slotList.size() == loaded.slotList.size() + 1);
    schedule->dispose();
    clock.advance(std::chrono::minutes(1));  // lets the stopped check timer finish
}

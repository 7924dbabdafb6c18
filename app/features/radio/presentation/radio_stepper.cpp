/*
 * Turns a press into one detached play call, guarded by a shared flag that is raised before the
 * task starts.
 */
#include "app/features/radio/presentation/radio_stepper.h"

#include "app/features/radio/presentation/providers/radio_state.h"
#include "platform/state/async_tasks.h"

namespace torvelina {

void RadioStepper::step(const radio::RadioStation& station, const QList<radio::RadioStation>& list,
                        int step) {
    if (*switching_) return;
    const std::optional<radio::RadioStation> next = radio::adjacentRadioStation(station, list, step);
    if (!next || !play_) return;
    *switching_ = true;
    startDetached(run(switching_, play_, *next), "switching the station");
}

QCoro::Task<> RadioStepper::run(std::shared_ptr<bool> switching, Play play, radio::RadioStation next) {
    // Lowers the flag on every exit, an exception from play included; holding it shared keeps it
    // valid if the stepper goes first.
    struct Clear {
        std::shared_ptr<bool> flag;
        ~Clear() { *flag = false; }
    } clear{switching};
    auto started = play(std::move(next));
    co_await started;
}

}  // namespace torvelina

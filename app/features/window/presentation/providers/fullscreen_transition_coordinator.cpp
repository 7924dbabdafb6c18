#include "app/features/window/presentation/providers/fullscreen_transition_coordinator.h"

#include "platform/state/async_tasks.h"

namespace torvelina {

QCoro::Task<Result<void>> FullscreenTransitionCoordinator::run(Task task) {
    return chain_.run(&FullscreenTransitionCoordinator::afterThisTurn, std::move(task));
}

QCoro::Task<Result<void>> FullscreenTransitionCoordinator::afterThisTurn(Task task) {
    // Even with nothing queued the change starts on a later turn, so that requests made in one
    // go (a key pressed twice) are all counted before the first change looks at them.
    auto turn = delay(std::chrono::milliseconds(0));
    co_await turn;
    auto running = task();
    co_return co_await running;
}

}  // namespace torvelina

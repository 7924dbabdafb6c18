#include "app/features/windows/presentation/providers/windows_fullscreen_controller.h"

#include "platform/state/async_tasks.h"

#include <stdexcept>

namespace torvelina {

namespace {

QCoro::Task<bool> finished(QCoro::Task<> task) {
    co_await task;
    co_return true;
}

}  // namespace

WindowsFullscreenController::WindowsFullscreenController(Dependencies dependencies)
    : Notifier(false), deps_(std::move(dependencies)) {
    if (!deps_.coordinator) deps_.coordinator = std::make_shared<SerialChain>();
    if (!deps_.service) deps_.service = std::make_shared<const WindowsWindowModeService>(nullptr);
}

void WindowsFullscreenController::setFullscreen(bool target) {
    // The same wish again joins the change already queued for it.
    if (target == wanted_) return;
    wanted_ = target;
    const std::uint64_t generation = ++generation_;
    auto self = std::static_pointer_cast<WindowsFullscreenController>(keepAlive());
    startDetached(deps_.coordinator->run(&WindowsFullscreenController::transition, self, target, generation),
                  "changing the fullscreen mode");
}

bool WindowsFullscreenController::changesWindow() const {
    // EQ fullscreen over an application already fullscreen is a change of layout alone.
    return deps_.mode == Mode::application || !deps_.applicationFullscreen || !deps_.applicationFullscreen();
}

void WindowsFullscreenController::suspend(bool on) const {
    if (deps_.setVisualsSuspended) deps_.setVisualsSuspended(on);
}

QCoro::Task<> WindowsFullscreenController::waitForSettledLayout() const {
    // Without a frame waiter: the next turn of the event loop, after the pending layout and paint.
    auto frame = deps_.nextFrame ? deps_.nextFrame() : delay(std::chrono::milliseconds(0));
    auto settled = withTimeout(finished(std::move(frame)), kSettleLimit);
    const std::optional<bool> done = co_await settled;
    if (!done) throw std::runtime_error("Fullscreen: the layout did not settle within 2 s");
}

QCoro::Task<> WindowsFullscreenController::transition(std::shared_ptr<WindowsFullscreenController> self,
                                                      bool target, std::uint64_t generation) {
    if (self->disposed() || self->generation_ != generation) co_return;  // a later request wins
    if (self->applied_ == target) {
        self->setState(target);
        co_return;
    }
    const bool windowChanges = self->changesWindow();
    const auto service = self->deps_.service;
    bool begun = false;
    self->suspend(true);
    std::exception_ptr failure;
    try {
        if (windowChanges) {
            auto begin = service->beginFullscreenTransition(target);
            co_await begin;
            begun = true;
        }
        self->setState(target);
        if (!windowChanges) {
            auto settle = self->waitForSettledLayout();
            co_await settle;
        }
        if (self->wanted_ != target) {
            // The other state was asked for meanwhile: back to what was applied.
            if (windowChanges) {
                auto rollback = service->rollbackFullscreenTransition();
                co_await rollback;
                self->setState(self->applied_);
                auto commit = service->commitFullscreenTransition();
                co_await commit;
            } else {
                self->setState(self->applied_);
                auto settle = self->waitForSettledLayout();
                co_await settle;
            }
            self->suspend(false);
            co_return;
        }
        if (windowChanges) {
            auto commit = service->commitFullscreenTransition();
            co_await commit;
        }
        self->applied_ = target;
        self->suspend(false);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (begun) {
        bool closed = false;
        try {
            auto rollback = service->rollbackFullscreenTransition();
            co_await rollback;
            self->setState(self->applied_);
            auto commit = service->commitFullscreenTransition();
            co_await commit;
            closed = true;
        } catch (...) {
        }
        if (!closed) {
            try {
                auto abort = service->abortFullscreenTransition();
                co_await abort;
            } catch (...) {
            }
        }
    }
    self->setState(self->applied_);
    if (self->generation_ == generation) self->wanted_ = self->applied_;
    self->suspend(false);
    std::rethrow_exception(failure);
}

}  // namespace torvelina

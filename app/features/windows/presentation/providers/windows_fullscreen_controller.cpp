/*
 * Switches a fullscreen state on request, taking the window and the layout through the change
 * together. A request records the wish and hands a step to the coordinator; the step applies it,
 * undoes it if the wish has changed, or restores the old state after an error. wanted_ is the
 * latest wish, applied_ the last state fully reached, and generation_ tells a step whether a newer
 * request exists.
 */
#include "app/features/windows/presentation/providers/windows_fullscreen_controller.h"

#include "app/core/logging/ignored_failure.h"
#include "app/features/windows/presentation/next_rendered_frame.h"
#include "platform/state/async_tasks.h"

#include <stdexcept>
#include <string>

namespace torvelina {

namespace {

// Gives a plain task a value, so that the timeout's empty optional can be told from completion.
QCoro::Task<bool> finished(QCoro::Task<> task) {
    co_await task;
    co_return true;
}

}  // namespace

WindowsFullscreenController::WindowsFullscreenController(Dependencies dependencies)
    : Notifier(false), deps_(std::move(dependencies)) {
    if (!deps_.coordinator) deps_.coordinator = std::make_shared<WindowsFullscreenTransitionCoordinator>();
    // A service without a messenger succeeds without doing anything, so the controller also works
    // where no window channel exists.
    if (!deps_.service) deps_.service = std::make_shared<const WindowsWindowModeService>(nullptr);
}

WindowsFullscreenTransition WindowsFullscreenController::completedTransition() {
    WindowsFullscreenTransition done;
    done.complete();
    return done;
}

// A completed handle does not prove the target was reached: a step overtaken by a later request
// also ends normally.
WindowsFullscreenTransition WindowsFullscreenController::setFullscreen(bool target) {
    // The same wish again joins the change already queued for it.
    if (target == wanted_) return last_;
    wanted_ = target;
    const std::uint64_t generation = ++generation_;
    WindowsFullscreenTransition done;
    last_ = done;
    // The step owns a reference, so the controller outlives its place in the queue.
    auto self = std::static_pointer_cast<WindowsFullscreenController>(keepAlive());
    auto step = [self, target, generation] { return transition(self, target, generation); };
    startDetached(finish(deps_.coordinator->run(std::move(step)), done), "changing the fullscreen mode");
    return done;
}

QCoro::Task<> WindowsFullscreenController::finish(QCoro::Task<> run, WindowsFullscreenTransition done) {
    try {
        co_await run;
    } catch (...) {
        // The handle fails before the rethrow, so whoever holds it learns of the error too.
        done.fail(std::current_exception());
        throw;  // logged: the callers of the shell do not wait for it
    }
    done.complete();
}

bool WindowsFullscreenController::changesWindow() const {
    // EQ fullscreen over an application already fullscreen is a change of layout alone.
    return deps_.mode == Mode::application || !deps_.applicationFullscreen || !deps_.applicationFullscreen();
}

void WindowsFullscreenController::suspend(bool on) const {
    if (deps_.setVisualsSuspended) deps_.setVisualsSuspended(on);
}

QCoro::Task<> WindowsFullscreenController::waitForSettledLayout() const {
    auto frame = deps_.nextFrame ? deps_.nextFrame() : nextRenderedFrame();
    auto settled = withTimeout(finished(std::move(frame)), deps_.settleLimit);
    const std::optional<bool> done = co_await settled;
    if (!done)
        throw std::runtime_error("Fullscreen: the layout did not settle within " +
                                 std::to_string(deps_.settleLimit.count()) + " ms");
}

// self is held by value to keep the controller alive across the awaits.
QCoro::Task<> WindowsFullscreenController::transition(std::shared_ptr<WindowsFullscreenController> self,
                                                      bool target, std::uint64_t generation) {
    if (self->disposed() || self->generation_ != generation) co_return;  // a later request wins
    // Requests for on and then off, made before either step runs, end here: the first step is
    // outdated and the second finds applied_ already off.
    if (self->applied_ == target) {
        self->setState(target);
        co_return;
    }
    // Asked once, since the answer could change during an await and a begun window change must
    // still be closed.
    const bool windowChanges = self->changesWindow();
    const auto service = self->deps_.service;
    bool begun = false;
    // Each way out below has to lift this suspension again.
    self->suspend(true);
    std::exception_ptr failure;
    try {
        if (windowChanges) {
            auto begin = service->beginFullscreenTransition(target);
            co_await begin;
            begun = true;
        }
        // The layout changes after the window's begin and before its commit.
        self->setState(target);
        if (!windowChanges) {
            auto settle = self->waitForSettledLayout();
            co_await settle;
        }
        // If the wish went off and on again during the awaits, it equals the target once more and
        // the change is simply committed.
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
        // The error is only stored here because co_await is not allowed inside a catch handler;
        // the recovery needs it and so follows the block.
        failure = std::current_exception();
    }
    // True as well when the commit was what threw. The old layout is restored between rollback and
    // commit, mirroring the forward order.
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
            logIgnoredFailure(QStringLiteral("Fullscreen: rolling back a failed transition"),
                              QStringLiteral("the transition is aborted instead"));
        }
        if (!closed) {
            try {
                auto abort = service->abortFullscreenTransition();
                co_await abort;
            } catch (...) {
                logIgnoredFailure(QStringLiteral("Fullscreen: aborting a failed transition"),
                                  QStringLiteral("the window keeps the mode it really shows"));
            }
        }
    }
    self->setState(self->applied_);
    // A newer request owns wanted_ and last_, so they are left alone then. Otherwise, without this
    // reset, a retry of the same target would just get the failed handle back.
    if (self->generation_ == generation) {
        // The next toggle starts from what is really shown.
        self->wanted_ = self->applied_;
        self->last_ = completedTransition();
    }
    self->suspend(false);
    std::rethrow_exception(failure);
}

}  // namespace torvelina

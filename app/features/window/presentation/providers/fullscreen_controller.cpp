/*
 * Turns fullscreen wishes into queued changes and carries each through the host and the published
 * state. A request records the wish and a generation number, then hands a step to the coordinator;
 * when its turn comes, the step uses both to decide whether work is left. Three values are kept
 * apart: the wish, the published state and the last state a change completed with, which is what
 * failures and reversals return to. The coroutines are static and hold the controller by shared
 * pointer, so it stays alive while they are suspended.
 */
#include "app/features/window/presentation/providers/fullscreen_controller.h"

#include "app/core/logging/ignored_failure.h"
#include "app/features/window/presentation/next_rendered_frame.h"
#include "platform/state/async_tasks.h"

#include <string>

namespace torvelina {

namespace {

// Gives a task without a value a result, so that the timeout around it can tell completion (true)
// from running out of time (no value).
QCoro::Task<bool> finished(QCoro::Task<> task) {
    co_await task;
    co_return true;
}

}  // namespace

FullscreenController::FullscreenController(Dependencies dependencies)
    : Notifier(false), deps_(std::move(dependencies)) {
    // Without a shared coordinator, changes are queued only against this controller's own.
    if (!deps_.coordinator) deps_.coordinator = std::make_shared<FullscreenTransitionCoordinator>();
    // A service without a messenger answers success at once, so the steps below need no null
    // check.
    if (!deps_.service) deps_.service = std::make_shared<const WindowModeService>(nullptr);
}

// Stands for "nothing pending": asking for the state already wanted, such as off right after the
// start, returns an end that is already reached.
FullscreenTransition FullscreenController::completedTransition() {
    FullscreenTransition done;
    done.complete(Result<void>{});
    return done;
}

FullscreenTransition FullscreenController::setFullscreen(bool target) {
    // The same wish again joins the change already queued for it.
    if (target == wanted_) return last_;
    wanted_ = target;
    // Numbers the request so that its step can later tell whether it is still the newest.
    const std::uint64_t generation = ++generation_;
    FullscreenTransition done;
    // Kept so that a repeated wish gets the same end as the caller served here.
    last_ = done;
    auto self = std::static_pointer_cast<FullscreenController>(keepAlive());
    auto step = [self, target, generation] { return transition(self, target, generation); };
    // A failure is logged there too: the callers of the shell do not wait for it.
    startDetached(finish(deps_.coordinator->run(std::move(step)), done), "changing the fullscreen mode");
    return done;
}

QCoro::Task<Result<void>> FullscreenController::finish(QCoro::Task<Result<void>> run,
                                                       FullscreenTransition done) {
    Result<void> ended = co_await run;
    // Completes the callers' end first, then returns the same result to the detached task, where a
    // failure is logged.
    done.complete(ended);
    co_return ended;
}

// Application mode changes the window in every case; EQ mode does so too when it has no way to ask
// about the application's mode.
bool FullscreenController::changesWindow() const {
    // EQ fullscreen over an application already fullscreen is a change of layout alone.
    return deps_.mode == Mode::application || !deps_.applicationFullscreen || !deps_.applicationFullscreen();
}

void FullscreenController::suspend(bool on) const {
    if (deps_.setVisualsSuspended) deps_.setVisualsSuspended(on);
}

QCoro::Task<Result<void>> FullscreenController::waitForSettledLayout() const {
    auto frame = deps_.nextFrame ? deps_.nextFrame() : nextRenderedFrame();
    // The frame wait may take longer than a change should, so the controller's own limit, 2000 ms
    // by default, decides.
    auto settled = withTimeout(finished(std::move(frame)), deps_.settleLimit);
    const std::optional<bool> done = co_await settled;
    if (!done)
        co_return Result<void>::failure("Fullscreen: the layout did not settle within " +
                                        std::to_string(deps_.settleLimit.count()) + " ms");
    co_return Result<void>{};
}

QCoro::Task<Result<void>> FullscreenController::transition(std::shared_ptr<FullscreenController> self,
                                                           bool target, std::uint64_t generation) {
    // On, off, on within one turn gives generations 1, 2 and 3: the first two steps end here
    // successfully and only the third goes on.
    if (self->disposed() || self->generation_ != generation)
        co_return Result<void>{};  // a later request wins
    // Reached for instance when a reversed change has already restored this state; the host is not
    // asked again.
    if (self->applied_ == target) {
        self->setState(target);
        co_return Result<void>{};
    }
    // Lives in this coroutine's frame, which outlasts the awaited change that writes through the
    // pointer. It stays false when the host refused to begin or when only the layout changes, and
    // then there is nothing to undo on the host.
    bool begun = false;
    self->suspend(true);
    auto changing = change(self, target, self->changesWindow(), &begun);
    const Result<void> changed = co_await changing;
    if (!changed) {
        if (begun) {
            auto closing = closeFailedChange(self);
            co_await closing;
        }
        // Also covers the layout-only failure, where no host step restores the published state.
        self->setState(self->applied_);
        // With a newer request queued, the wish and its end belong to that request and must stay
        // as they are.
        if (self->generation_ == generation) {
            // The next toggle starts from what is really shown.
            self->wanted_ = self->applied_;
            // Otherwise asking for the state now shown would match the wish and hand back the
            // failed end.
            self->last_ = completedTransition();
        }
    }
    // Reached after success and failure alike; the early returns above come before the views were
    // held back, so each hold is released.
    self->suspend(false);
    co_return changed;
}

QCoro::Task<Result<void>> FullscreenController::change(std::shared_ptr<FullscreenController> self,
                                                       bool target, bool windowChanges, bool* begun) {
    const auto service = self->deps_.service;
    if (windowChanges) {
        auto begin = service->beginFullscreenTransition(target);
        TORVELINA_CO_TRY(co_await begin);
        *begun = true;
    }
    // Published between begin and commit, so the layout switches while the host holds the
    // transition open. Without a window change no host step follows, and the wait for a frame
    // takes the place of the commit.
    self->setState(target);
    if (!windowChanges) {
        auto settle = self->waitForSettledLayout();
        TORVELINA_CO_TRY(co_await settle);
    }
    // Example: applied is off, a change to on is under way and off is requested. The wish no
    // longer matches, so this change returns to off and reports success; the queued request then
    // finds off already applied.
    if (self->wanted_ != target) {
        // The other state was asked for meanwhile: back to what was applied.
        if (windowChanges) {
            auto rollback = service->rollbackFullscreenTransition();
            TORVELINA_CO_TRY(co_await rollback);
            self->setState(self->applied_);
            // A rollback is closed by a commit as well, after the old state has been published
            // again.
            auto commit = service->commitFullscreenTransition();
            TORVELINA_CO_TRY(co_await commit);
        } else {
            self->setState(self->applied_);
            auto settle = self->waitForSettledLayout();
            TORVELINA_CO_TRY(co_await settle);
        }
        co_return Result<void>{};
    }
    if (windowChanges) {
        auto commit = service->commitFullscreenTransition();
        TORVELINA_CO_TRY(co_await commit);
    }
    // Set only once every step has succeeded; until then a failure falls back to the old value.
    self->applied_ = target;
    co_return Result<void>{};
}

// Rollback, old state, commit: if either host call fails, the rest is skipped and the transition
// is aborted. Errors from here are only logged, so the caller still receives the failure that
// started it.
QCoro::Task<> FullscreenController::closeFailedChange(std::shared_ptr<FullscreenController> self) {
    const auto service = self->deps_.service;
    auto rollback = service->rollbackFullscreenTransition();
    Result<void> closed = co_await rollback;
    if (closed) {
        self->setState(self->applied_);
        auto commit = service->commitFullscreenTransition();
        closed = co_await commit;
    }
    if (closed) co_return;
    logIgnoredFailure(QStringLiteral("Fullscreen: rolling back a failed transition"),
                      QStringLiteral("the transition is aborted instead"), closed.error());
    auto abort = service->abortFullscreenTransition();
    if (const Result<void> aborted = co_await abort; !aborted)
        logIgnoredFailure(QStringLiteral("Fullscreen: aborting a failed transition"),
                          QStringLiteral("the window keeps the mode it really shows"), aborted.error());
}

}  // namespace torvelina

/*
 * Runs a fullscreen change as a small state machine over the window host, one transition at a
 * time. begin records the starting form, puts up the overlay and switches the window; commit holds
 * its answer until the next frame or the timer reaches finish, whichever comes first. rollback
 * restores the starting form but leaves the transition open, while abort and the destructor close
 * it. Generation numbers and timer ids let late callbacks be recognised as stale.
 */
#include "host/window_mode_bridge.h"

namespace host {
namespace errors = window_mode_errors;

namespace {
// Commit timer ids count up from a fixed base so they never collide with other timers.
constexpr std::uint64_t kTimerIdBase = 0x7A11;
}  // namespace

WindowModeBridge::WindowModeBridge(WindowModeHost& host)
    : host_(host), callbackState_(std::make_shared<CallbackState>()) {
    callbackState_->bridge = this;
}

WindowModeBridge::~WindowModeBridge() {
    // Frame and timer callbacks look at this pointer before calling in, so it is cleared before
    // anything else is torn down.
    callbackState_->bridge = nullptr;
    stopCommitTimer();
    if (active_) {
        answerPending(errors::kTransitionAborted);
        if (!rolledBack_) (void)restoreStartForm();
        active_ = false;
    }
    host_.removeOverlay();
}

bool WindowModeBridge::handle(std::string_view method, std::optional<bool> enterArgument,
                              WindowModeAnswer answer) {
    // Only commit takes the answer over, because it may have to keep it after this call returns.
    // For an unknown name no answer is sent, and the caller has to reply.
    if (method == "commitFullscreenTransition")
        commit(std::move(answer));
    else if (method == "rollbackFullscreenTransition")
        rollback(answer);
    else if (method == "abortFullscreenTransition")
        abort(answer);
    else if (method == "showAndFocus")
        showAndFocus(answer);
    else if (method == "beginFullscreenTransition")
        begin(enterArgument, answer);
    else
        return false;
    return true;
}

void WindowModeBridge::begin(std::optional<bool> enter, const WindowModeAnswer& answer) {
    if (!enter) return answer(errors::kInvalidArgument);
    // A frame still owed to an earlier commit also blocks a new transition, even when that commit
    // was cancelled.
    if (!host_.hasWindow() || active_ || frameOutstanding_) return answer(errors::kBeginFailed);

    const auto form = host_.readForm();
    if (!form) return answer(errors::kBeginFailed);
    startForm_ = *form;
    startFullscreen_ = fullscreen_;
    // Saved only when entering from windowed, so a repeated enter cannot overwrite the form that
    // leaving returns to.
    if (*enter && !fullscreen_) savedWindowedForm_ = startForm_;

    if (!host_.showOverlay()) return answer(errors::kBeginFailed);
    active_ = true;
    rolledBack_ = false;
    if (*enter == fullscreen_) return answer(std::nullopt);  // nothing to change; overlay stays until commit

    if (savedWindowedForm_) {
        if (*enter && host_.enterFullscreen()) {
            fullscreen_ = true;
            return answer(std::nullopt);
        }
        if (!*enter && host_.leaveFullscreen(*savedWindowedForm_)) {
            fullscreen_ = false;
            return answer(std::nullopt);
        }
    }
    (void)restoreStartForm();
    active_ = false;
    host_.removeOverlay();
    answer(errors::kBeginFailed);
}

void WindowModeBridge::commit(WindowModeAnswer answer) {
    if (!host_.hasWindow() || !active_ || commitPending_ || frameOutstanding_)
        return answer(errors::kCommitFailed);
    commitPending_ = true;
    frameOutstanding_ = true;
    heldCommit_ = std::move(answer);
    const std::uint64_t generation = ++generation_;
    lastCommitGeneration_ = generation;

    // Ids run 31249, 31250 and so on, and restart at the base before they could wrap to 0, which
    // means no timer.
    lastTimerId_ = lastTimerId_ == 0 || lastTimerId_ == UINT64_MAX ? kTimerIdBase : lastTimerId_ + 1;
    const std::uint64_t timerId = lastTimerId_;
    commitTimerId_ = timerId;
    std::weak_ptr<CallbackState> state = callbackState_;
    const bool timerStarted = host_.startTimer(kCommitTimeoutMs, [state, timerId] {
        if (auto s = state.lock(); s && s->bridge) s->bridge->onTimer(timerId);
    });
    if (!timerStarted) {
        commitTimerId_ = 0;
        // Without a timer nothing would bound the wait for a frame, so the commit completes at
        // once.
        return finish(generation);
    }
    std::shared_ptr<CallbackState> shared = callbackState_;
    host_.requestNextFrame([shared, generation] {
        if (shared->bridge) shared->bridge->finish(generation);
    });
}

void WindowModeBridge::finish(std::uint64_t generation) {
    // After a timeout, the old frame may arrive during a newer commit; it must not clear the mark
    // that belongs to the newer one.
    if (generation == lastCommitGeneration_) frameOutstanding_ = false;
    if (active_ && commitPending_ && generation == generation_) {
        stopCommitTimer();
        commitPending_ = false;
        rolledBack_ = false;
        active_ = false;
        host_.removeOverlay();
        // The transition is already closed when the answer runs, so an answer that calls begin
        // again is not refused as still active.
        auto answer = std::move(heldCommit_);
        heldCommit_ = nullptr;
        if (answer) answer(std::nullopt);
    }
}

void WindowModeBridge::onTimer(std::uint64_t timerId) {
    if (timerId != commitTimerId_) return;
    stopCommitTimer();
    if (commitPending_) finish(generation_);
}

void WindowModeBridge::rollback(const WindowModeAnswer& answer) {
    if (host_.hasWindow() && active_) {
        answerPending(errors::kPresentationCancelled);
        // A repeated rollback succeeds without touching the window again.
        if (rolledBack_) return answer(std::nullopt);
        if (restoreStartForm()) {
            rolledBack_ = true;
            return answer(std::nullopt);
        }
    }
    answer(errors::kRollbackFailed);
}

void WindowModeBridge::abort(const WindowModeAnswer& answer) {
    if (active_) {
        answerPending(errors::kTransitionAborted);
        if (!rolledBack_) (void)restoreStartForm();
        active_ = false;
    } else {
        stopCommitTimer();
    }
    host_.removeOverlay();
    answer(std::nullopt);
}

void WindowModeBridge::showAndFocus(const WindowModeAnswer& answer) {
    if (host_.hasWindow() && !host_.showAndActivate()) host_.requestAttention();
    answer(std::nullopt);
}

void WindowModeBridge::answerPending(const WindowModeError& error) {
    stopCommitTimer();
    // If commit 1 is cancelled, generation_ becomes 2 while lastCommitGeneration_ stays 1, so its
    // late frame passes the first test in finish and fails the second.
    if (commitPending_ || heldCommit_) {
        ++generation_;  // a late frame of that commit now only clears the outstanding mark
        commitPending_ = false;
        auto answer = std::move(heldCommit_);
        heldCommit_ = nullptr;
        if (answer) answer(error);
    }
}

bool WindowModeBridge::restoreStartForm() {
    const bool restored = host_.restoreForm(startForm_);
    fullscreen_ = startFullscreen_;
    return restored;
}

void WindowModeBridge::stopCommitTimer() {
    if (commitTimerId_ != 0) host_.stopTimer();
    commitTimerId_ = 0;
}

}  // namespace host

#pragma once
// The two fullscreen modes of the desktop: application fullscreen (the window covers its
// monitor without a frame) and EQ fullscreen (the home shows the equalizer page alone, the
// window going fullscreen too unless it already is). The published state is whether the mode is
// shown. Changes run one at a time through one chain shared by both modes; of several queued
// requests only the latest does any work, and a failed change is undone on the host and in the
// published state. While a change runs, animated views are told to hold back.

#include "app/audio_player/completer.h"
#include "app/features/window/data/window_mode_service.h"
#include "app/features/window/presentation/providers/fullscreen_transition_coordinator.h"
#include "platform/base/result.h"
#include "platform/state/notifier.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace torvelina {

// The end of one fullscreen change: awaited by as many as like, failed with the host's error or
// with a layout that did not settle.
using FullscreenTransition = audio::Completer<Result<void>>;

class FullscreenController : public Notifier<bool> {
public:
    enum class Mode { application, equalizer };
    using FrameWaiter = std::function<QCoro::Task<>()>;

    struct Dependencies {
        Mode mode = Mode::application;
        std::shared_ptr<const WindowModeService> service;
        std::shared_ptr<FullscreenTransitionCoordinator> coordinator;  // shared by both modes
        std::function<void(bool)> setVisualsSuspended;
        std::function<bool()> applicationFullscreen;  // EQ mode: whether the window already is
        FrameWaiter nextFrame;                        // none: the windows' next rendered frame
        // A layout that has not settled by then counts as a failed change.
        std::chrono::milliseconds settleLimit{2000};
    };

    explicit FullscreenController(Dependencies dependencies);

    // Starts the change towards `target` and returns its end; the same wish again returns the
    // change already queued for it. Callers need not wait: a failure nobody awaits is logged.
    FullscreenTransition setFullscreen(bool target);
    FullscreenTransition toggle() { return setFullscreen(!wanted_); }

    bool wanted() const { return wanted_; }
    bool applied() const { return applied_; }

private:
    static QCoro::Task<Result<void>> finish(QCoro::Task<Result<void>> run, FullscreenTransition done);
    static QCoro::Task<Result<void>> transition(std::shared_ptr<FullscreenController> self, bool target,
                                                std::uint64_t generation);
    // The steps of one change; `begun` tells whether the host has begun it.
    static QCoro::Task<Result<void>> change(std::shared_ptr<FullscreenController> self, bool target,
                                            bool windowChanges, bool* begun);
    // Undoes a change the host had begun when it failed: rolled back, else aborted.
    static QCoro::Task<> closeFailedChange(std::shared_ptr<FullscreenController> self);
    QCoro::Task<Result<void>> waitForSettledLayout() const;
    bool changesWindow() const;
    void suspend(bool on) const;

    Dependencies deps_;
    bool wanted_ = false;
    bool applied_ = false;
    std::uint64_t generation_ = 0;
    FullscreenTransition last_ = completedTransition();

    static FullscreenTransition completedTransition();
};

}  // namespace torvelina

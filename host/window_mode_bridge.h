#pragma once
// Fullscreen transitions in two or three calls (begin, then commit — answered once the view has
// drawn a frame in the new size, or after 96 ms — or rollback and abort), with the picture frozen
// under an overlay meanwhile; and bringing the window to the front.

#include "host/window_mode_host.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct WindowModeError {
    std::string code;
    std::string message;
    bool operator==(const WindowModeError&) const = default;
};

namespace window_mode_errors {
inline const WindowModeError kInvalidArgument{"invalid_argument", "Expected a boolean value"};
inline const WindowModeError kBeginFailed{"window_mode_begin_failed",
                                          "The window system could not begin the window transition"};
inline const WindowModeError kCommitFailed{"window_mode_commit_failed",
                                           "The window system could not commit the window transition"};
inline const WindowModeError kRollbackFailed{"window_mode_rollback_failed",
                                             "The window system could not roll back the window transition"};
inline const WindowModeError kPresentationCancelled{"window_mode_presentation_cancelled",
                                                    "Window presentation was cancelled for rollback"};
inline const WindowModeError kTransitionAborted{"window_mode_transition_aborted",
                                                "Window transition was aborted"};
}  // namespace window_mode_errors

// The answer to one call: no error means success (null).
using WindowModeAnswer = std::function<void(std::optional<WindowModeError>)>;

class WindowModeBridge {
public:
    static constexpr int kCommitTimeoutMs = 96;

    explicit WindowModeBridge(WindowModeHost& host);
    ~WindowModeBridge();
    WindowModeBridge(const WindowModeBridge&) = delete;
    WindowModeBridge& operator=(const WindowModeBridge&) = delete;

    // Dispatches one call by exact method name; false when the name is unknown (not implemented).
    // `enterArgument` is the call's argument when it is a boolean, else empty.
    bool handle(std::string_view method, std::optional<bool> enterArgument, WindowModeAnswer answer);

    void begin(std::optional<bool> enter, const WindowModeAnswer& answer);
    void commit(WindowModeAnswer answer);
    void rollback(const WindowModeAnswer& answer);
    void abort(const WindowModeAnswer& answer);
    void showAndFocus(const WindowModeAnswer& answer);

    bool fullscreen() const { return fullscreen_; }
    bool active() const { return active_; }
    bool commitPending() const { return commitPending_; }
    bool frameOutstanding() const { return frameOutstanding_; }

private:
    struct CallbackState {
        WindowModeBridge* bridge = nullptr;
    };

    void finish(std::uint64_t generation);
    void onTimer(std::uint64_t timerId);
    void answerPending(const WindowModeError& error);
    bool restoreStartForm();
    void stopCommitTimer();

    WindowModeHost& host_;
    std::shared_ptr<CallbackState> callbackState_;
    bool fullscreen_ = false;
    bool active_ = false;
    bool rolledBack_ = false;
    bool commitPending_ = false;
    bool frameOutstanding_ = false;
    WindowModeAnswer heldCommit_;
    WindowForm startForm_;
    bool startFullscreen_ = false;
    std::optional<WindowForm> savedWindowedForm_;
    std::uint64_t generation_ = 0;
    std::uint64_t lastCommitGeneration_ = 0;
    std::uint64_t commitTimerId_ = 0;  // 0: no timer
    std::uint64_t lastTimerId_ = 0;
};

}  // namespace host

#pragma once
// What the window-mode bridge needs of the window system: the window's form, fullscreen and
// windowed forms, the frozen-picture overlay, a one-shot timer, the view's next frame and focus.
// The real one works on the main window; tests use a fake.

#include <QRect>

#include <functional>
#include <optional>

namespace host {

// The window's form as the bridge saves and restores it.
struct WindowForm {
    QRect normalRect;
    bool maximized = false;
    bool minimized = false;
    bool fullscreen = false;
    bool operator==(const WindowForm&) const = default;
};

class WindowModeHost {
public:
    virtual ~WindowModeHost() = default;

    virtual bool hasWindow() const = 0;
    virtual std::optional<WindowForm> readForm() const = 0;
    virtual bool restoreForm(const WindowForm& form) = 0;
    // Fills the monitor nearest to the window, without frame.
    virtual bool enterFullscreen() = 0;
    // Back to the saved windowed form.
    virtual bool leaveFullscreen(const WindowForm& windowed) = 0;

    virtual bool showOverlay() = 0;  // succeeds at once when one is already up
    virtual void removeOverlay() = 0;
    virtual bool hasOverlay() const = 0;

    // One-shot timer; returns false when it cannot be started. `onFire` runs on the UI thread.
    virtual bool startTimer(int intervalMs, std::function<void()> onFire) = 0;
    virtual void stopTimer() = 0;

    // Calls back (on the UI thread) once the view has drawn its next frame, and asks for that frame.
    virtual bool requestNextFrame(std::function<void()> onFrame) = 0;

    // Restores or shows the window, raises it and asks for activation; returns false when the
    // window system refused the activation (the caller then asks for attention).
    virtual bool showAndActivate() = 0;
    virtual void requestAttention() = 0;
};

}  // namespace host

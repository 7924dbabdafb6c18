#pragma once
// The window-mode bridge's window system on Qt: the main window's states, a frameless topmost
// overlay showing a screenshot of the window's monitor, a single-shot timer, the toolkit's
// next-frame callback, and activation with an attention request when it is refused.

#include "host/window_mode_host.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace toolkit {
class ToolkitEngine;
}

namespace host {

class QtWindowModeHost : public WindowModeHost {
public:
    QtWindowModeHost(QWidget* window, toolkit::ToolkitEngine* engine);
    ~QtWindowModeHost() override;

    bool hasWindow() const override { return window_ != nullptr; }
    std::optional<WindowForm> readForm() const override;
    bool restoreForm(const WindowForm& form) override;
    bool enterFullscreen() override;
    bool leaveFullscreen(const WindowForm& windowed) override;
    bool showOverlay() override;
    void removeOverlay() override;
    bool hasOverlay() const override { return overlay_ != nullptr; }
    bool startTimer(int intervalMs, std::function<void()> onFire) override;
    void stopTimer() override;
    bool requestNextFrame(std::function<void()> onFrame) override;
    bool showAndActivate() override;
    void requestAttention() override;

private:
    QPointer<QWidget> window_;
    toolkit::ToolkitEngine* engine_;
    std::unique_ptr<QWidget> overlay_;
    QTimer timer_;
};

}  // namespace host

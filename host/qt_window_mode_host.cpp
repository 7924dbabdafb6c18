/*
 * Carries out window-mode steps on a Qt window that may disappear at any time, so the methods
 * check the guarded pointer before using it. A caller reads the form before going fullscreen and
 * gives it back to leave; the overlay can cover the screen in between, while the timer and the
 * next-frame callback tell the caller when to go on. Overlay and timer belong to this object, the
 * window and the engine do not.
 */
#include "host/qt_window_mode_host.h"

#include "platform/toolkit/toolkit_engine.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

namespace host {

QtWindowModeHost::QtWindowModeHost(QWidget* window, toolkit::ToolkitEngine* engine)
    : window_(window), engine_(engine) {
    timer_.setSingleShot(true);
}

QtWindowModeHost::~QtWindowModeHost() = default;

std::optional<WindowForm> QtWindowModeHost::readForm() const {
    if (!window_) return std::nullopt;
    WindowForm form;
    // When maximized or fullscreen, geometry() is the enlarged rectangle, so the size to return to
    // comes from normalGeometry().
    const bool framed = !window_->isFullScreen() && !window_->isMaximized();
    form.normalRect = framed ? window_->geometry() : window_->normalGeometry();
    form.maximized = window_->isMaximized();
    form.minimized = window_->isMinimized();
    form.fullscreen = window_->isFullScreen();
    return form;
}

bool QtWindowModeHost::restoreForm(const WindowForm& form) {
    if (!window_) return false;
    if (form.fullscreen) {
        window_->showFullScreen();
        return true;
    }
    // The normal state comes first so that the rectangle applies to the unmaximized window. A form
    // with an 800x600 rectangle and `maximized` set is sized to 800x600 and then maximized, which
    // leaves 800x600 as the size to return to.
    window_->showNormal();
    if (form.normalRect.isValid()) window_->setGeometry(form.normalRect);
    if (form.maximized) window_->showMaximized();
    if (form.minimized) window_->showMinimized();
    return true;
}

bool QtWindowModeHost::enterFullscreen() {
    if (!window_) return false;
    window_->showFullScreen();
    return true;
}

bool QtWindowModeHost::leaveFullscreen(const WindowForm& windowed) {
    WindowForm form = windowed;
    // Without this, a form saved as fullscreen would send restoreForm() straight back to
    // fullscreen.
    form.fullscreen = false;
    return restoreForm(form);
}

bool QtWindowModeHost::showOverlay() {
    if (overlay_) return true;
    if (!window_) return false;
    QScreen* screen = window_->screen();
    if (!screen) return false;
    const QRect area = screen->geometry();
    if (area.width() <= 0 || area.height() <= 0) return false;
    const QPixmap picture = screen->grabWindow(0, 0, 0, area.width(), area.height());
    if (picture.isNull()) return false;
    auto overlay = std::make_unique<QLabel>();
    // These flags and the attribute below keep the overlay from taking activation or focus away
    // from the main window.
    overlay->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                            Qt::WindowDoesNotAcceptFocus);
    overlay->setAttribute(Qt::WA_ShowWithoutActivating);
    overlay->setPixmap(picture);
    overlay->setGeometry(area);
    overlay->show();
    // Paints at once instead of waiting for the event loop.
    overlay->repaint();
    overlay_ = std::move(overlay);
    return true;
}

void QtWindowModeHost::removeOverlay() {
    // The window is repainted while still covered, so current content lies beneath when the
    // overlay goes.
    if (window_ && overlay_) window_->repaint();
    overlay_.reset();
}

bool QtWindowModeHost::startTimer(int intervalMs, std::function<void()> onFire) {
    // Drops the previous callback; otherwise a second start would run both when the timer fires.
    timer_.disconnect();
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [onFire = std::move(onFire)] { onFire(); });
    timer_.start(intervalMs);
    return timer_.isActive();
}

void QtWindowModeHost::stopTimer() {
    timer_.stop();
    timer_.disconnect();
}

bool QtWindowModeHost::requestNextFrame(std::function<void()> onFrame) {
    if (!engine_ || !engine_->view()) return false;
    // Registered before the update is requested, so that the callback is in place for the
    // resulting frame.
    engine_->setNextFrameCallback(std::move(onFrame));
    engine_->view()->update();
    return true;
}

bool QtWindowModeHost::showAndActivate() {
    // No window counts as success, so the caller sees no refused activation.
    if (!window_) return true;
    if (window_->isMinimized())
        window_->showNormal();
    else
        window_->show();
    window_->raise();
    window_->activateWindow();
    if (engine_ && engine_->view()) engine_->view()->setFocus();
    // activateWindow() is a request the window system can refuse, hence the check of the actual
    // state.
    return window_->isActiveWindow();
}

void QtWindowModeHost::requestAttention() {
    // A duration of 0 keeps the alert going until the window becomes active.
    if (window_) QApplication::alert(window_, 0);
}

}  // namespace host

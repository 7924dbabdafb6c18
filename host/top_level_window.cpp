/*
 * Manages a top-level window from creation to teardown around one hosted widget. create() sets the
 * geometry and runs onCreate(), showWindow() then applies the remembered maximized state, and
 * closing leads to destroyWindow(), which saves the placement before onDestroy() runs. The
 * created_ flag ties these together, so one teardown follows each creation.
 */
#include "host/top_level_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>

namespace host {

TopLevelWindow::TopLevelWindow(WindowPlacementStore placementStore)
    : placementStore_(std::move(placementStore)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

TopLevelWindow::~TopLevelWindow() = default;

torvelina::Result<void> TopLevelWindow::create(const QString& title, QPoint origin, QSize size) {
    if (created_) destroyWindow();
    setWindowTitle(title);
    // Qt's geometry is already in logical units; the scale is applied by the platform.
    setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
    // The callback lets the store ask whether a point lies on a screen that is present now.
    const auto saved =
        placementStore_.load([](QPoint point) { return QGuiApplication::screenAt(point) != nullptr; });
    // A saved placement takes precedence over the origin and size passed in.
    if (saved) {
        setGeometry(saved->normalRect);
        restoreMaximized_ = saved->maximized;
    } else {
        restoreMaximized_ = false;
        move(origin);
        resize(size);
    }
    // Set before the hook, so that destroyWindow() still runs its teardown if onCreate() reports
    // an error.
    created_ = true;
    return onCreate();
}

void TopLevelWindow::showWindow() {
    if (restoreMaximized_)
        showMaximized();
    else
        show();
}

void TopLevelWindow::setChildContent(QWidget* content) {
    if (content_ == content) return;
    content_ = content;
    if (!content) return;
    content->setParent(this);
    layout()->addWidget(content);
    content->setFocus();
}

void TopLevelWindow::savePlacement() {
    WindowPlacement placement;
    // Saving the enlarged rectangle would lose the size the window has when it is neither
    // maximized nor fullscreen.
    placement.normalRect = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    placement.maximized = isMaximized();
    // The next start opens where the window was last saved successfully.
    if (auto saved = placementStore_.save(placement); !saved) {
        std::fprintf(stderr, "torvelina_audio: window placement not saved: %s\n",
                     saved.errorMessage().c_str());
    }
}

void TopLevelWindow::destroyWindow() {
    if (!created_) return;
    // Cleared first, so a close event arriving during or after the teardown does not save or run
    // the hook again.
    created_ = false;
    savePlacement();
    onDestroy();
    if (quitOnClose_) QCoreApplication::quit();
}

void TopLevelWindow::closeEvent(QCloseEvent* event) {
    destroyWindow();
    event->accept();
}

void TopLevelWindow::changeEvent(QEvent* event) {
    // Activation can leave the focus on the frame widget, so it is passed on to the content for
    // keyboard input.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && content_) content_->setFocus();
    QWidget::changeEvent(event);
}

}  // namespace host

#include "app/features/window/presentation/next_rendered_frame.h"

#include "app/audio_player/completer.h"
#include "platform/state/async_tasks.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace torvelina {

namespace {

// Sees a window's frame being drawn and completes once that drawing has been handled.
class FrameWatch : public QObject {
public:
    FrameWatch() {
        // The wait ends even when no frame ever comes (a window hidden meanwhile), so nothing
        // stays suspended; callers put their own, shorter limit on it.
        fallback_.setSingleShot(true);
        connect(&fallback_, &QTimer::timeout, this, [this] { done.complete(); });
        fallback_.start(std::chrono::seconds(5));
    }

    audio::Completer<> done;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (!fired_ && (type == QEvent::UpdateRequest || type == QEvent::Paint)) {
            fired_ = true;
            // Queued: the frame counts once its painting is over, not when it begins.
            QMetaObject::invokeMethod(
                this, [this] { done.complete(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer fallback_;
    bool fired_ = false;
};

bool drawsFrames(const QWidget* window) {
    // Overlays, tool tips and pop-ups above the main window are not the frame being waited for.
    const auto type = window->windowType();
    return window->isVisible() && (type == Qt::Window || type == Qt::Dialog);
}

}  // namespace

QCoro::Task<> nextRenderedFrame() {
    auto watch = std::make_unique<FrameWatch>();
    bool watching = false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!drawsFrames(window)) continue;
        window->installEventFilter(watch.get());
        if (QWindow* handle = window->windowHandle()) handle->installEventFilter(watch.get());
        window->update();
        watching = true;
    }
    if (!watching) {
        auto turn = delay(std::chrono::milliseconds(0));
        co_await turn;
        co_return;
    }
    const audio::Completer<> done = watch->done;
    co_await done;
}

}  // namespace torvelina

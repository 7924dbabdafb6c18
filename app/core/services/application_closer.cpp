/*
 * Sets the approval before posting the close, so it already stands when the window receives the
 * request.
 */
#include "app/core/services/application_closer.h"

#include <QMetaObject>

namespace torvelina {

void ApplicationCloser::closeApplication() {
    approved_ = true;
    exitStarted_ = true;
    // Without a living root only the flags change.
    if (!root_) return;
    QPointer<QWidget> window = root_->window();
    QMetaObject::invokeMethod(
        window,
        [window] {
            if (window) window->close();
        },
        Qt::QueuedConnection);
}

}  // namespace torvelina

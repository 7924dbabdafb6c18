/*
 * Writes the failures of detached tasks to Qt's warning log and provides the timer-based wait for
 * coroutines.
 */
#include "platform/state/async_tasks.h"

#include "platform/state/async_value.h"

#include <QDebug>

namespace torvelina {

namespace detail {

void logDetachedFailure(const std::string& what, const std::exception_ptr& failure) {
    // noquote() stops QDebug from putting quotes around each QString.
    qWarning().noquote() << "Background task failed:" << QString::fromStdString(what) << "-"
                         << QString::fromStdString(describeException(failure));
}

void logDetachedError(const std::string& what, const std::string& error) {
    qWarning().noquote() << "Background task failed:" << QString::fromStdString(what) << "-"
                         << QString::fromStdString(error);
}

}  // namespace detail

QCoro::Task<> delay(std::chrono::milliseconds duration) {
    // The timer lives in the coroutine's frame, so it survives the suspension; it fires only if
    // the thread runs an event loop.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(duration);
    co_await timer;
}

}  // namespace torvelina

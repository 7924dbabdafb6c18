/*
 * Notes the time of each wheel or touch move on the area's viewport and answers from that and the
 * scroll bar's handle. Events are only observed and pass on; the watch is the area's child and
 * dies with it.
 */
#include "app/features/library/presentation/utils/user_scroll_watch.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace torvelina::library {

UserScrollWatch::UserScrollWatch(QAbstractScrollArea* area) : QObject(area), area_(area) {
    area_->viewport()->installEventFilter(this);
}

bool UserScrollWatch::scrolling() const {
    if (area_->verticalScrollBar()->isSliderDown()) return true;
    // Before the first wheel event the timer is invalid and its elapsed time means nothing, hence
    // the validity test first.
    return lastWheel_.isValid() && lastWheel_.elapsed() < kWheelSettleMs;
}

bool UserScrollWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel || event->type() == QEvent::TouchUpdate) lastWheel_.start();
    return QObject::eventFilter(watched, event);
}

}  // namespace torvelina::library

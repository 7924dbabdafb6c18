/*
 * Scrolls a view by a fixed step per frame, timing each move with its event pass in UI-thread CPU
 * time, and returns the 95th percentile.
 */
#include "bench/ui/scroll_frames.h"

#include "bench/support/measure.h"

#include <QApplication>
#include <QScrollBar>

#include <vector>

namespace torvelina::bench {

double scrollFrameP95(QAbstractScrollArea& view, int step, int frames) {
    QScrollBar* bar = view.verticalScrollBar();
    QApplication::processEvents();  // the first frame is not a scroll frame
    std::vector<double> ms;
    ms.reserve(std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const double start = threadCpuSeconds();
        // QScrollBar clamps at its maximum, so each frame moves only while `step * frames` pixels
        // of travel remain.
        bar->setValue(bar->value() + step);
        QApplication::processEvents();
        ms.push_back((threadCpuSeconds() - start) * 1000.0);
    }
    return percentile95(std::move(ms));
}

}  // namespace torvelina::bench

#pragma once
// Waits for the end of the next frame the program's windows draw, asking for one first (a
// window that has nothing to redraw would otherwise never draw again). Without a window on
// screen there is nothing to wait for: it ends on the next turn of the event loop.

#include <QCoroTask>

namespace torvelina {

QCoro::Task<> nextRenderedFrame();

}  // namespace torvelina

#pragma once
// Runs the fullscreen changes of both modes one at a time, in request order. A failed change
// never blocks the next one; its error reaches the one who asked for it.

#include "platform/base/result.h"
#include "platform/state/serial_chain.h"

#include <QCoroTask>

#include <functional>

namespace torvelina {

class FullscreenTransitionCoordinator {
public:
    using Task = std::function<QCoro::Task<Result<void>>()>;

    QCoro::Task<Result<void>> run(Task task);

private:
    static QCoro::Task<Result<void>> afterThisTurn(Task task);

    SerialChain chain_;
};

}  // namespace torvelina

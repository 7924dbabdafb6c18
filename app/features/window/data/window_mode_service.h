#pragma once
// The client of the window-mode channel: the host's four steps of a fullscreen change, and bringing
// the window to the front (a ringing alarm asks for it). Each
// call completes when the host answers and fails with the host's error (code and text). Without
// a host (screens built alone) every step succeeds at once: there is no window to change.

#include "platform/base/result.h"
#include "platform/toolkit/binary_messenger.h"
#include "platform/toolkit/encodable_value.h"

#include <QCoroTask>
#include <QPointer>

namespace torvelina {

class WindowModeService {
public:
    static constexpr const char* kChannel = "torvelina.audio/window_mode";

    explicit WindowModeService(toolkit::BinaryMessenger* messenger) : messenger_(messenger) {}

    QCoro::Task<Result<void>> beginFullscreenTransition(bool fullscreen) const;
    QCoro::Task<Result<void>> commitFullscreenTransition() const;
    QCoro::Task<Result<void>> rollbackFullscreenTransition() const;
    QCoro::Task<Result<void>> abortFullscreenTransition() const;
    // Restores the window when minimized, raises it and gives it the focus; where the window
    // manager refuses the focus the host asks for the user's attention instead.
    QCoro::Task<Result<void>> showAndFocus() const;

private:
    QCoro::Task<Result<void>> call(std::string method, toolkit::EncodableValue argument) const;

    QPointer<toolkit::BinaryMessenger> messenger_;
};

}  // namespace torvelina

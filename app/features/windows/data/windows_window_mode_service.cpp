/*
 * Sends the steps of a fullscreen change to the window's side over a method channel. The four
 * public methods differ only in method name and argument, and share one call path; their order is
 * the caller's business.
 */
#include "app/features/windows/data/windows_window_mode_service.h"

#include "platform/toolkit/method_channel.h"

namespace torvelina {

// Both parameters are taken by value so that they live in the coroutine's frame while the answer
// is awaited.
QCoro::Task<Result<void>> WindowsWindowModeService::call(std::string method,
                                                         toolkit::EncodableValue argument) const {
    const QPointer<toolkit::BinaryMessenger> messenger = messenger_;
    // Without a messenger there is no window to tell, and the call counts as a success.
    if (!messenger) co_return Result<void>{};
    toolkit::MethodChannel channel(*messenger, QString::fromLatin1(kChannel));
    auto answer = channel.invokeMethod(method, std::move(argument));
    toolkit::MethodCallOutcome outcome = co_await answer;
    TORVELINA_CO_TRY(std::move(outcome).valueOrError(method, kChannel));
    co_return Result<void>{};
}

QCoro::Task<Result<void>> WindowsWindowModeService::beginFullscreenTransition(bool fullscreen) const {
    // The wanted state goes as a bare boolean, not in a map.
    return call("beginFullscreenTransition", toolkit::EncodableValue(fullscreen));
}

QCoro::Task<Result<void>> WindowsWindowModeService::commitFullscreenTransition() const {
    return call("commitFullscreenTransition", {});
}

QCoro::Task<Result<void>> WindowsWindowModeService::rollbackFullscreenTransition() const {
    return call("rollbackFullscreenTransition", {});
}

QCoro::Task<Result<void>> WindowsWindowModeService::abortFullscreenTransition() const {
    return call("abortFullscreenTransition", {});
}

}  // namespace torvelina

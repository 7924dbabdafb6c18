#include "app/features/windows/data/windows_window_mode_service.h"

#include "platform/toolkit/method_channel.h"

namespace torvelina {

QCoro::Task<> WindowsWindowModeService::call(std::string method, toolkit::EncodableValue argument) const {
    const QPointer<toolkit::BinaryMessenger> messenger = messenger_;
    if (!messenger) co_return;
    toolkit::MethodChannel channel(*messenger, QString::fromLatin1(kChannel));
    auto answer = channel.invokeMethodOrThrow(std::move(method), std::move(argument));
    co_await answer;
}

QCoro::Task<> WindowsWindowModeService::beginFullscreenTransition(bool fullscreen) const {
    // The wanted state goes as a bare boolean, not in a map.
    return call("beginFullscreenTransition", toolkit::EncodableValue(fullscreen));
}

QCoro::Task<> WindowsWindowModeService::commitFullscreenTransition() const {
    return call("commitFullscreenTransition", {});
}

QCoro::Task<> WindowsWindowModeService::rollbackFullscreenTransition() const {
    return call("rollbackFullscreenTransition", {});
}

QCoro::Task<> WindowsWindowModeService::abortFullscreenTransition() const {
    return call("abortFullscreenTransition", {});
}

}  // namespace torvelina

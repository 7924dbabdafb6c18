/*
 * Sends each window request over the method channel and keeps only whether it succeeded. The
 * public methods add no waiting of their own: each hands back the task of the shared private
 * coroutine, which does the messenger check, the invocation and the error handling.
 */
#include "app/features/window/data/window_mode_service.h"

#include "platform/toolkit/method_channel.h"

namespace torvelina {

QCoro::Task<Result<void>> WindowModeService::call(std::string method,
                                                  toolkit::EncodableValue argument) const {
    // The messenger is held weakly, so one destroyed since construction reads as null here and
    // takes the path without a host.
    const QPointer<toolkit::BinaryMessenger> messenger = messenger_;
    if (!messenger) co_return Result<void>{};
    // The channel is a local of the coroutine and so lives until the host's answer has arrived.
    toolkit::MethodChannel channel(*messenger, QString::fromLatin1(kChannel));
    auto call = channel.invokeMethodForValue(std::move(method), std::move(argument));
    Result<toolkit::EncodableValue> answer = co_await call;
    // A host error leaves here as this call's result; the value of a successful answer is dropped.
    TORVELINA_CO_TRY(answer);
    co_return Result<void>{};
}

QCoro::Task<Result<void>> WindowModeService::beginFullscreenTransition(bool fullscreen) const {
    // The wanted state goes as a bare boolean, not in a map.
    return call("beginFullscreenTransition", toolkit::EncodableValue(fullscreen));
}

QCoro::Task<Result<void>> WindowModeService::commitFullscreenTransition() const {
    return call("commitFullscreenTransition", {});
}

QCoro::Task<Result<void>> WindowModeService::rollbackFullscreenTransition() const {
    return call("rollbackFullscreenTransition", {});
}

QCoro::Task<Result<void>> WindowModeService::abortFullscreenTransition() const {
    return call("abortFullscreenTransition", {});
}

QCoro::Task<Result<void>> WindowModeService::showAndFocus() const { return call("showAndFocus", {}); }

}  // namespace torvelina

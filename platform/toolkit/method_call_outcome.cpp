#include "platform/toolkit/method_call_outcome.h"

namespace toolkit {

namespace {

std::string missingPluginText(std::string_view method, std::string_view channel) {
    return "MissingPluginException(No implementation found for method " + std::string(method) +
           " on channel " + std::string(channel) + ")";
}

}  // namespace

std::string describeMethodError(const MethodError& error) {
    return "PlatformException(" + error.code + ", " + error.message.value_or("null") + ", " +
           toDebugString(error.details) + ")";
}

PlatformException::PlatformException(MethodError error)
    : std::runtime_error(describeMethodError(error)), error_(std::move(error)) {}

EncodableValue MethodCallOutcome::valueOrThrow(std::string_view method, std::string_view channel) && {
    if (isError()) throw PlatformException(std::get<1>(std::move(state_)));
    if (isNotImplemented()) throw MissingPluginException(missingPluginText(method, channel));
    return std::get<0>(std::move(state_));
}

torvelina::Result<EncodableValue> MethodCallOutcome::valueOrError(std::string_view method,
                                                                  std::string_view channel) && {
    if (isError())
        return torvelina::Result<EncodableValue>(
            torvelina::Error(describeMethodError(error()), 0, error().message));
    if (isNotImplemented())
        return torvelina::Result<EncodableValue>::failure(missingPluginText(method, channel));
    return std::get<0>(std::move(state_));
}

}  // namespace toolkit

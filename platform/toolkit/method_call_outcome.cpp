/*
 * Turns a finished call into either its success value or an error whose text tells a refusal from
 * a call nobody handled.
 */
#include "platform/toolkit/method_call_outcome.h"

namespace toolkit {

namespace {

std::string missingPluginText(std::string_view method, std::string_view channel) {
    return "MissingPluginException(No implementation found for method " + std::string(method) +
           " on channel " + std::string(channel) + ")";
}

}  // namespace

std::string describeMethodError(const MethodError& error) {
    // A missing message is spelled null in this text, while valueOrError also passes it on as
    // absent.
    return "PlatformException(" + error.code + ", " + error.message.value_or("null") + ", " +
           toDebugString(error.details) + ")";
}

// Both failure cases return first, so the get<0> at the end finds the success value and can move
// it out.
torvelina::Result<EncodableValue> MethodCallOutcome::valueOrError(std::string_view method,
                                                                  std::string_view channel) && {
    if (isError())
        return torvelina::Result<EncodableValue>(
            torvelina::Error(describeMethodError(error()), 0, error().message));
    if (isNotImplemented())
        return torvelina::Result<EncodableValue>(
            torvelina::Error(missingPluginText(method, channel), kNoImplementationCode));
    return std::get<0>(std::move(state_));
}

}  // namespace toolkit

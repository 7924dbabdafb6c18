#pragma once
// How a method call ended, as its caller sees it: a success value, an error the handler
// answered (code, optional message, details), or no implementation (nobody handles the
// channel, the handler declined the method, or the call could not be decoded). A reply that
// cannot be decoded arrives as the error "malformed_reply" with the decoder's text.

#include "platform/base/result.h"
#include "platform/toolkit/encodable_value.h"

#include <optional>
#include <string>
#include <variant>

namespace toolkit {

struct MethodError {
    std::string code;
    std::optional<std::string> message;
    EncodableValue details;
    bool operator==(const MethodError&) const = default;
};

// The error code of a call nobody handles (the channel is gone or never came), for callers that
// take that as "nothing there" rather than as a failure.
inline constexpr int kNoImplementationCode = 0x4E4F494D;

struct MethodNotImplemented {
    bool operator==(const MethodNotImplemented&) const = default;
};

class MethodCallOutcome {
public:
    MethodCallOutcome() = default;  // success with null
    MethodCallOutcome(EncodableValue value) : state_(std::move(value)) {}
    MethodCallOutcome(MethodError error) : state_(std::move(error)) {}
    MethodCallOutcome(MethodNotImplemented) : state_(MethodNotImplemented{}) {}

    bool isSuccess() const { return state_.index() == 0; }
    bool isError() const { return state_.index() == 1; }
    bool isNotImplemented() const { return state_.index() == 2; }

    const EncodableValue& value() const { return std::get<0>(state_); }
    EncodableValue&& takeValue() && { return std::get<0>(std::move(state_)); }
    const MethodError& error() const { return std::get<1>(state_); }

    // The success value as a Result. An error fails with describeMethodError's text and the
    // handler's own message, if it gave one, as the error's reason; no implementation fails with
    // "MissingPluginException(No implementation found for method <method> on channel <channel>)".
    torvelina::Result<EncodableValue> valueOrError(std::string_view method, std::string_view channel) &&;

    bool operator==(const MethodCallOutcome&) const = default;

private:
    std::variant<EncodableValue, MethodError, MethodNotImplemented> state_;
};

// The text of a refused call: "PlatformException(<code>, <message>, <details>)".
std::string describeMethodError(const MethodError& error);

}  // namespace toolkit

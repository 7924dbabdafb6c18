#pragma once
// How a method call ended, as its caller sees it: a success value, an error the handler
// answered (code, optional message, details), or no implementation (nobody handles the
// channel, the handler declined the method, or the call could not be decoded). A reply that
// cannot be decoded arrives as the error "malformed_reply" with the decoder's text.
// The throwing form turns the last two into exceptions; they stay inside application code.

#include "platform/base/result.h"
#include "platform/toolkit/encodable_value.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace toolkit {

struct MethodError {
    std::string code;
    std::optional<std::string> message;
    EncodableValue details;
    bool operator==(const MethodError&) const = default;
};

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

    // The success value; an error throws PlatformException, no implementation throws
    // MissingPluginException naming the method and channel.
    EncodableValue valueOrThrow(std::string_view method, std::string_view channel) &&;
    // The same as a Result: the failure carries the text the exception would have said, and the
    // handler's own message, if it gave one, as the error's reason.
    torvelina::Result<EncodableValue> valueOrError(std::string_view method, std::string_view channel) &&;

    bool operator==(const MethodCallOutcome&) const = default;

private:
    std::variant<EncodableValue, MethodError, MethodNotImplemented> state_;
};

// The text a PlatformException of `error` says: "PlatformException(<code>, <message>, <details>)".
std::string describeMethodError(const MethodError& error);

class PlatformException : public std::runtime_error {
public:
    explicit PlatformException(MethodError error);
    const std::string& code() const { return error_.code; }
    const std::optional<std::string>& message() const { return error_.message; }
    const EncodableValue& details() const { return error_.details; }

private:
    MethodError error_;
};

class MissingPluginException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace toolkit

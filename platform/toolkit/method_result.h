#pragma once
// The answer a method-call handler owes its caller. It may be completed later and from any
// thread: the reply is posted back to the messenger's (UI) thread. Only the first answer counts;
// a result dropped unanswered answers "not implemented", so no caller waits forever.

#include "platform/toolkit/binary_messenger.h"
#include "platform/toolkit/encodable_value.h"

#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

class MethodResult {
public:
    explicit MethodResult(BinaryReply reply) : reply_(std::move(reply)) {}
    ~MethodResult();
    MethodResult(const MethodResult&) = delete;
    MethodResult& operator=(const MethodResult&) = delete;

    void success(const EncodableValue& value = {});
    void error(std::string_view code, std::optional<std::string> message = std::nullopt,
               const EncodableValue& details = {});
    void notImplemented();

private:
    BinaryReply reply_;
};

}  // namespace toolkit

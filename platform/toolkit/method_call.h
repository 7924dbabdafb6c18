#pragma once
// One call on a method channel: the method's name and its single arguments value.

#include "platform/toolkit/encodable_value.h"

#include <string>

namespace toolkit {

struct MethodCall {
    std::string method;  // UTF-8, compared exactly
    EncodableValue arguments;
    bool operator==(const MethodCall&) const = default;
};

}  // namespace toolkit

#pragma once
// The text of a refused operation, "" when it succeeded: one comparison checks both the outcome
// and the words.

#include <string>

#include "platform/base/result.h"

namespace torvelina::engine::testing {

template <class T>
std::string failureText(const Result<T>& outcome) {
    return outcome.ok() ? std::string() : outcome.errorMessage();
}

}  // namespace torvelina::engine::testing

#pragma once
// A gtest assertion on a Result: EXPECT_TRUE(succeeded(result)) reports a failure with its text.

#include "platform/base/result.h"

#include <gtest/gtest.h>

namespace testing_support {

template <class T>
::testing::AssertionResult succeeded(const torvelina::Result<T>& result) {
    if (result.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "failed: " << result.errorMessage();
}

}  // namespace testing_support

/*
 * Checks how a Result carries either a value or an error from the place of failure up to the
 * caller. The failure starts in parsePositive, and small functions around it pass it on through
 * the TRY macros into other result types, first in plain functions and then in coroutines run by
 * runTask. Text and code -22 are compared at the far end, so an error altered on the way would
 * show. The last tests cover prefixes and the process stop on reading the wrong side.
 */
#include "platform/base/result.h"

#include "support/run_task.h"

#include <gtest/gtest.h>
#include <QCoroTask>

#include <memory>
#include <string>
#include <vector>

namespace torvelina {
namespace {

using testing_support::runTask;

Result<int> parsePositive(int n) {
    if (n <= 0) return Result<int>::failure("Parser: not positive", -22);
    return n;
}

Result<void> check(int n) {
    TORVELINA_TRY(parsePositive(n));
    return {};
}

Result<std::string> describe(int n) {
    // Only the error can cross from Result<int> to Result<std::string>; a success is unpacked
    // first, so 4 becomes "8".
    TORVELINA_TRY_ASSIGN(const int value, parsePositive(n));
    return std::to_string(value * 2);
}

// A unique_ptr cannot be copied, so this works only if Result can be built from a moved value.
Result<std::unique_ptr<int>> boxed(int n) {
    TORVELINA_TRY_ASSIGN(auto value, parsePositive(n));
    return std::make_unique<int>(value);
}

TEST(ResultTest, TryHandsTheFirstErrorToTheCallerWithItsCode) {
    EXPECT_TRUE(check(3).ok());
    const Result<void> failed = check(0);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), (Error{"Parser: not positive", -22}));

    EXPECT_EQ(describe(4).value(), "8");
    EXPECT_EQ(describe(-1).errorMessage(), "Parser: not positive");
    EXPECT_EQ(*boxed(5).value(), 5);
    EXPECT_FALSE(boxed(0).ok());
}

QCoro::Task<Result<int>> parsedLater(int n) { co_return parsePositive(n); }

QCoro::Task<Result<void>> checkLater(int n, std::vector<int>* reached) {
    TORVELINA_CO_TRY(co_await parsedLater(n));
    // Records only the calls that got past the macro: 2 is noted, while -3 has already returned
    // its error.
    reached->push_back(n);
    co_return Result<void>::success();
}

QCoro::Task<Result<std::string>> describeLater(int n) {
    TORVELINA_CO_TRY_ASSIGN(auto value, co_await parsedLater(n));
    co_return std::to_string(value + 1);
}

TEST(ResultTest, CoroutineTryReturnsTheAwaitedErrorAndStopsThere) {
    std::vector<int> reached;
    EXPECT_TRUE(runTask(checkLater(2, &reached)).ok());
    const Result<void> failed = runTask(checkLater(-3, &reached));
    EXPECT_EQ(failed.error(), (Error{"Parser: not positive", -22}));
    EXPECT_EQ(reached, std::vector<int>{2});

    EXPECT_EQ(runTask(describeLater(9)).value(), "10");
    EXPECT_EQ(runTask(describeLater(0)).errorMessage(), "Parser: not positive");
}

TEST(ResultTest, PrefixedChangesOnlyAFailure) {
    EXPECT_EQ(parsePositive(0).prefixed("Load: ").errorMessage(), "Load: Parser: not positive");
    EXPECT_EQ(parsePositive(0).prefixed("Load: ").error().code, -22);
    EXPECT_EQ(parsePositive(7).prefixed("Load: ").value(), 7);
    EXPECT_TRUE(Result<void>::success().prefixed("x").ok());
    // The prefix is joined without a separator, so callers include their own, as "Load: " does.
    EXPECT_EQ(Result<void>::failure("b").prefixed("a").errorMessage(), "ab");
}

TEST(ResultDeathTest, ReadingTheWrongSideStopsWithTheMessage) {
    // This style runs the test program afresh for each death check instead of only forking it,
    // which matters once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, so the parentheses are escaped.
    EXPECT_DEATH((void)parsePositive(0).value(), "value\\(\\) of a failed Result: Parser: not positive");
    EXPECT_DEATH((void)parsePositive(1).error(), "error\\(\\) of a successful Result");
    EXPECT_DEATH((void)Result<void>::success().errorMessage(), "error\\(\\) of a successful Result");
}

}  // namespace
}  // namespace torvelina

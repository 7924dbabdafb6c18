// A question put to the user answers exactly once, even when nobody answers it.

#include "platform/state/once_answer.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

using namespace torvelina;

TEST(OnceAnswer, TheFirstAnswerWinsAndLaterOnesChangeNothing) {
    // The constructor argument is the value a dismissal would answer with, here -1.
    OnceAnswer<int> answer(-1);
    const QFuture<int> future = answer.future();
    EXPECT_FALSE(future.isFinished());
    EXPECT_FALSE(answer.isGiven());

    // The return value tells whether this call supplied the answer: 2 is taken, then 3 and the
    // dismissal are refused.
    EXPECT_TRUE(answer.give(2));
    EXPECT_FALSE(answer.give(3));
    EXPECT_FALSE(answer.giveDismissed());

    EXPECT_TRUE(answer.isGiven());
    ASSERT_TRUE(future.isFinished());
    // A refused answer must not be added to the future as a second result either.
    EXPECT_EQ(future.resultCount(), 1);
    EXPECT_EQ(future.result(), 2);
}

TEST(OnceAnswer, TornDownUnansweredItAnswersDismissed) {
    // Declared outside the block so that it outlives the OnceAnswer, whose destructor has to
    // finish it.
    QFuture<std::optional<QString>> future;
    {
        OnceAnswer<std::optional<QString>> answer(std::nullopt);
        future = answer.future();
    }
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.resultCount(), 1);
    EXPECT_EQ(future.result(), std::nullopt);
}

TEST(OnceAnswer, TornDownAfterAnAnswerItKeepsThatAnswer) {
    QFuture<QString> future;
    {
        OnceAnswer<QString> answer{QString()};
        future = answer.future();
        answer.give(QStringLiteral("name"));
    }
    // One result means the destructor added no dismissed value after "name".
    EXPECT_EQ(future.resultCount(), 1);
    EXPECT_EQ(future.result(), QStringLiteral("name"));
}

TEST(OnceAnswer, DismissingAnswersTheDismissedValue) {
    OnceAnswer<bool> answer(false);
    EXPECT_TRUE(answer.giveDismissed());
    EXPECT_FALSE(answer.future().result());
}

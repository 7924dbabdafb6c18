#include "host/termination_signals.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>

namespace {

// Runs the event loop until `count` requests arrived, or a few seconds passed.
bool waitForRequests(const int& seen, int count) {
    QElapsedTimer timer;
    timer.start();
    while (seen < count && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return seen == count;
}

TEST(TerminationSignals, EachPoliteRequestToEndReachesTheUiThread) {
    int requests = 0;
    {
        host::TerminationSignals termination([&requests] { ++requests; });
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(waitForRequests(requests, 1));
        ASSERT_EQ(std::raise(SIGINT), 0);
        ASSERT_EQ(std::raise(SIGHUP), 0);
        EXPECT_TRUE(waitForRequests(requests, 3));
    }
    // Once it is gone, the signals have their default meaning again.
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace

#pragma once
// Runs the event loop a few rounds, enough for queued replies that queue further work to settle.

#include <QCoreApplication>
#include <QEventLoop>

namespace testing_support {

inline void drainEvents() {
    constexpr int kRounds = 6;
    for (int i = 0; i < kRounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace testing_support

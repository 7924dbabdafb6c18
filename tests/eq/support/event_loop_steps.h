#pragma once
// Running the event loop in the screen tests: a few rounds, or until a condition holds (about a
// second at most).

#include <QCoreApplication>
#include <QTest>

namespace eq_test {

inline void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

template <class Done>
bool settleUntil(Done done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        settle();
        QTest::qWait(5);
    }
    return done();
}

}  // namespace eq_test

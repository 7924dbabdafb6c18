// Stepping through stations from the transport bar.

#include "app/features/radio/presentation/providers/radio_state.h"
#include "app/features/radio/presentation/radio_stepper.h"
#include "platform/state/manual_clock.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using radio::RadioState;
using radio::RadioStation;

// Looks up radio stations by track id, finds the list a station is stepped through, and checks
// that a stepper lets one switch finish before it starts another. Four fixed stations serve as
// data: a, b and c fill the first list of a state, and fav stands alone in the second. The stepper
// test supplies the switch as a coroutine waiting on a hand-advanced clock, so the test decides
// when a switch ends.
const RadioStation a{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("http://a")};
const RadioStation b{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("http://b")};
const RadioStation c{QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("http://c")};
const RadioStation fav{QStringLiteral("f"), QStringLiteral("F"), QStringLiteral("http://f")};

TEST(RadioSteppingTest, TheStationOfATrackIsLookedUpByTheIdAfterItsPrefix) {
    // Both lists are searched: "radio_b" is found in the first and "radio_f" in the second. A
    // prefixed id that matches no station, a plain file path and a missing id give no station.
    const RadioState state{{a, b}, {fav}, {}};
    EXPECT_EQ(radio::radioStationForTrackId(QStringLiteral("radio_b"), state), b);
    EXPECT_EQ(radio::radioStationForTrackId(QStringLiteral("radio_f"), state), fav);
    EXPECT_FALSE(radio::radioStationForTrackId(QStringLiteral("radio_https://x/live"), state));
    EXPECT_FALSE(radio::radioStationForTrackId(QStringLiteral("/m/a.flac"), state));
    EXPECT_FALSE(radio::radioStationForTrackId(std::nullopt, state));
}

TEST(RadioSteppingTest, CycleListsAndWrappingAtBothEnds) {
    const RadioState state{{a, b, c}, {fav}, {}};
    // A station cycles within the list that holds it, so stepping from fav does not lead to a, b
    // or c.
    EXPECT_EQ(radio::radioCycleListForStation(QStringLiteral("b"), state), (QList<RadioStation>{a, b, c}));
    EXPECT_EQ(radio::radioCycleListForStation(QStringLiteral("f"), state), QList<RadioStation>{fav});
    EXPECT_TRUE(radio::radioCycleListForStation(QStringLiteral("zz"), state).isEmpty());
    const QList<RadioStation> list{a, b, c};
    // The list is a ring: index 0 minus 1 wraps to c at index 2, and index 2 plus 1 wraps to a at
    // index 0.
    EXPECT_EQ(radio::adjacentRadioStation(a, list, -1), c);
    EXPECT_EQ(radio::adjacentRadioStation(c, list, +1), a);
    EXPECT_EQ(radio::adjacentRadioStation(b, list, +1), c);
    // A station alone in its list has nowhere to go, and one absent from the list has no
    // neighbour.
    EXPECT_FALSE(radio::adjacentRadioStation(fav, QList<RadioStation>{fav}, +1));
    EXPECT_FALSE(radio::adjacentRadioStation(fav, list, +1));
}

TEST(RadioSteppingTest, ThreeQuickPressesStartOnlyTheFirstSwitch) {
    ManualClock clock;
    QList<QString> started;
    RadioStepper stepper([&](RadioStation next) -> QCoro::Task<bool> {
        started << next.id;
        // The clock is passed as a parameter because the coroutine's frame keeps parameters, while
        // captures would die with this temporary lambda at its first suspension.
        return [](ManualClock* c) -> QCoro::Task<bool> {
            auto wait = c->delay(500ms);
            co_await wait;
            co_return true;
        }(&clock);
    });
    const QList<RadioStation> list{a, b, c};
    stepper.step(a, list, +1);
    // These presses arrive while the first switch still waits on the clock, so they are dropped,
    // not queued.
    stepper.step(a, list, +1);
    stepper.step(a, list, +1);
    EXPECT_EQ(started, QList<QString>{QStringLiteral("b")});
    EXPECT_TRUE(stepper.switching());
    clock.advance(500ms);
    EXPECT_FALSE(stepper.switching());
    stepper.step(a, list, -1);
    EXPECT_EQ(started, (QList<QString>{QStringLiteral("b"), QStringLiteral("c")}));
    clock.advance(500ms);  // the second switch ends: nothing is left waiting
    EXPECT_FALSE(stepper.switching());
}

TEST(RadioSteppingTest, AFailedSwitchEndsTheSwitch) {
    RadioStepper stepper([](RadioStation) -> QCoro::Task<bool> {
        // The co_return below is never reached, but it makes the lambda a coroutine, so the
        // exception is carried by the task and not thrown out of the call.
        throw std::runtime_error("no stream");
        co_return false;
    });
    stepper.step(a, {a, b}, +1);
    EXPECT_FALSE(stepper.switching());
}

}  // namespace
}  // namespace torvelina

// The stream layer: subjects, distinct, combineLatest, switchMap and RAII subscriptions.

#include "platform/state/stream.h"
#include "platform/state/combine_latest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace torvelina;

// Checks what listeners receive, and in which order, by pushing values into sources by hand and
// recording them in vectors. Values arrive during add, so the expectations follow directly without
// running an event loop. BehaviorSubject sources replay their latest value on listen while
// StreamController sources do not, and the combineLatest and switchMap results depend on that
// difference.
TEST(Stream, BehaviorSubjectReplaysItsLatestValueAndBroadcastDoesNot) {
    BehaviorSubject<int> subject;
    StreamController<int> broadcast;
    subject.add(1);
    subject.add(2);
    broadcast.add(1);
    std::vector<int> fromSubject;
    std::vector<int> fromBroadcast;
    Subscription a = subject.stream().listen([&](int v) { fromSubject.push_back(v); });
    Subscription b = broadcast.stream().listen([&](int v) { fromBroadcast.push_back(v); });
    Subscription c = broadcast.stream().listen([&](int v) { fromBroadcast.push_back(v * 10); });
    subject.add(3);
    broadcast.add(2);
    EXPECT_EQ(fromSubject, (std::vector<int>{2, 3}));
    EXPECT_EQ(fromBroadcast, (std::vector<int>{2, 20}));
    EXPECT_EQ(subject.value(), 3);
}

TEST(Stream, CancelledSubscriptionHearsNothingAndMayOutliveItsSource) {
    std::vector<int> heard;
    Subscription subscription;
    {
        BehaviorSubject<int> subject(1);
        subscription = subject.stream().listen([&](int v) { heard.push_back(v); });
        subject.add(2);
        subscription.cancel();
        subject.add(3);
        // Listening again replays the latest value, so the 3 added while nobody listened is heard
        // here and completes 1, 2, 3.
        subscription = subject.stream().listen([&](int v) { heard.push_back(v); });
    }
    subscription.cancel();  // the subject is gone: nothing to do, nothing to crash
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3}));
}

TEST(Stream, DistinctAndMapDropRepeats) {
    StreamController<int> source;
    std::vector<std::string> heard;
    Subscription subscription = source.stream()
                                    .map([](int v) { return v / 10; })
                                    .distinct()
                                    .map([](int v) { return std::to_string(v); })
                                    .listen([&](const std::string& v) { heard.push_back(v); });
    // Division by ten gives 1, 1, 1, 2, 2, 1. distinct compares a value with the one just before
    // it, not with all earlier ones, so the last 1 passes again.
    for (int v : {10, 11, 12, 20, 21, 10}) source.add(v);
    EXPECT_EQ(heard, (std::vector<std::string>{"1", "2", "1"}));
}

TEST(Stream, CombineLatestWaitsForEveryStreamThenCombinesEachChange) {
    BehaviorSubject<int> position;
    StreamController<int> duration;
    BehaviorSubject<std::string> title(std::string("a"));
    std::vector<std::string> heard;
    Subscription subscription = combineLatest(position.stream(), duration.stream(), title.stream(),
                                              [](int p, int d, const std::string& t) {
                                                  return t + std::to_string(p) + "/" + std::to_string(d);
                                              })
                                    .listen([&](const std::string& v) { heard.push_back(v); });
    // title already has "a" and position now has 1, but duration has sent nothing yet, so no
    // combination can be formed.
    position.add(1);
    EXPECT_TRUE(heard.empty());
    // Completes the set and emits "a1/100"; from here each change of one stream emits once with
    // the latest values of the others.
    duration.add(100);
    position.add(2);
    title.add("b");
    subscription.cancel();
    position.add(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1/100", "a2/100", "b2/100"}));
}

TEST(Stream, SwitchMapFollowsOnlyTheLatestPickedStream) {
    BehaviorSubject<bool> nativePath(false);
    BehaviorSubject<int> nativePosition(100);
    BehaviorSubject<int> playerPosition(5);
    std::vector<int> heard;
    Subscription subscription = nativePath.stream()
                                    .switchMap([&](bool native) {
                                        return native ? nativePosition.stream() : playerPosition.stream();
                                    })
                                    .listen([&](int v) { heard.push_back(v); });
    playerPosition.add(6);
    // Switching replays the native subject's current 100 at once, which is why it is heard between
    // 6 and 101 without a new add.
    nativePath.add(true);
    playerPosition.add(7);  // no longer followed
    nativePosition.add(101);
    subscription.cancel();
    nativePosition.add(102);
    EXPECT_EQ(heard, (std::vector<int>{5, 6, 100, 101}));
}

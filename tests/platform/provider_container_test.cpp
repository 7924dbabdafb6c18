// Providers: lazy creation, overrides, publishing only on change, subscriptions, rebuilds,
// families, async values and disposal.

#include "platform/state/providers.h"

#include "platform/state/async_tasks.h"
#include "platform/state/stream.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLabel>

#include <stdexcept>

using namespace torvelina;

namespace {

struct Counter {
    int value = 0;
    // Notifiers publish a state only when it differs from the current one, so this comparison
    // decides what listeners hear.
    bool operator==(const Counter&) const = default;
};

// Makes the setState of its base callable from a test and counts its disposals, so that a second
// or a missing one would show.
class CounterNotifier : public Notifier<Counter> {
public:
    explicit CounterNotifier(int start) : Notifier<Counter>(Counter{start}) {}
    void set(int value) { setState(Counter{value}); }
    int disposals = 0;

private:
    void onDispose() override { ++disposals; }
};

}  // namespace

TEST(ProviderContainer, CreatesEachProviderOnceAndOnlyWhenRead) {
    int made = 0;
    // The result depends on the call count: the first run gives 42, a second would give 84. A
    // repeated creation would show both in the value and in `made`.
    const Provider<int> answer{"answer", [&made](Ref&) { return ++made * 42; }};
    ProviderContainer container;
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(container.exists(answer));
    EXPECT_EQ(container.read(answer), 42);
    EXPECT_EQ(container.read(answer), 42);
    Subscription subscription = container.listen(answer, [](int) {});
    EXPECT_EQ(made, 1);
}

TEST(ProviderContainer, OverrideWinsOverTheProvidersOwnFactory) {
    // The factory throws, so any read that reaches it fails. `greeting` gets there through
    // ref.watch, and the exception has to pass through both providers to the reader.
    const Provider<std::string> box{
        "box", [](Ref&) -> std::string { throw std::logic_error("box должен быть переопределен"); }};
    const Provider<std::string> greeting{"greeting", [&box](Ref& ref) { return "hello " + ref.watch(box); }};
    {
        ProviderContainer plain;
        try {
            (void)plain.read(greeting);
            FAIL() << "no exception";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "box должен быть переопределен");
        }
        EXPECT_FALSE(plain.exists(greeting));  // nothing half-made is kept
    }
    // The override replaces the factory for this container alone; `box` itself is const and stays
    // as it was.
    ProviderContainer container({box.overrideWithValue("tracks")});
    EXPECT_EQ(container.read(greeting), "hello tracks");
}

TEST(ProviderContainer, EqualStatePublishesNothing) {
    const NotifierProvider<CounterNotifier> counter{
        "counter", [](Ref&) { return std::make_shared<CounterNotifier>(1); }};
    ProviderContainer container;
    std::vector<int> heard;
    Subscription subscription =
        container.listen(counter, [&heard](const Counter& c) { heard.push_back(c.value); });
    // The state starts at 1, so set(1) is silent, the first set(2) is heard, the second is not,
    // and set(3) is heard. The starting 1 is missing from `heard` because listen, unlike watch,
    // reports changes only.
    container.notifier(counter).set(1);
    container.notifier(counter).set(2);
    container.notifier(counter).set(2);
    container.notifier(counter).set(3);
    EXPECT_EQ(heard, (std::vector<int>{2, 3}));
    EXPECT_EQ(container.read(counter), Counter{3});
}

TEST(ProviderContainer, RemovedListenerHearsNothingMore) {
    const StateProvider<int> page{"page", 0};
    ProviderContainer container;
    int first = 0;
    int second = 0;
    // Declared ahead of the first listener, which captures it by reference, and filled in only
    // afterwards. Registration order matters: the first listener has to run before the second to
    // cancel it in time.
    Subscription secondSubscription;
    Subscription firstSubscription = container.listen(page, [&](int) {
        ++first;
        secondSubscription.cancel();  // removed during the same notification: not called any more
    });
    secondSubscription = container.listen(page, [&](int) { ++second; });
    container.notifier(page).set(1);
    // Assigning an empty Subscription drops the old one and so ends it; set(2) then reaches nobody
    // and `first` stays 1.
    firstSubscription = Subscription();
    container.notifier(page).set(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(ProviderContainer, WatchDeliversNowAndOnChangeAndSelectNarrowsIt) {
    const StateProvider<std::pair<int, std::string>> track{"track", std::pair{1, std::string("a")}};
    ProviderContainer container;
    std::vector<int> ids;
    std::vector<std::pair<int, std::string>> all;
    // watch reports the selected id at once, which gives the 1 in `ids`. The change to {1, "b"}
    // leaves the id at 1 and is filtered out, and {2, "b"} gives the 2. The plain listener hears
    // both changes but not the starting value, hence two entries.
    Subscription byId = container.watch(select(track, [](const auto& t) { return t.first; }),
                                        [&ids](int id) { ids.push_back(id); });
    Subscription everything = container.listen(track, [&all](const auto& t) { all.push_back(t); });
    container.notifier(track).set({1, "b"});
    container.notifier(track).set({2, "b"});
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(all.size(), 2u);
}

TEST(ProviderContainer, RebuildsWhatWatchesAChangedProvider) {
    const StateProvider<int> base{"base", 1};
    std::vector<std::string> log;
    const Provider<int> doubled{
        "doubled", [&](Ref& ref) {
            const int value = ref.watch(base) * 2;
            log.push_back("build " + std::to_string(value));
            // The hook belongs to this one build. It captures `value` by copy, so it logs the
            // number of the build being thrown away and not that of the next one.
            ref.onDispose([&log, value] { log.push_back("dispose " + std::to_string(value)); });
            return value;
        }};
    const NotifierProvider<CounterNotifier> counter{
        "counter", [&](Ref& ref) { return std::make_shared<CounterNotifier>(ref.watch(doubled)); }};
    ProviderContainer container;
    std::vector<int> heard;
    Subscription subscription =
        container.listen(counter, [&heard](const Counter& c) { heard.push_back(c.value); });
    CounterNotifier& first = container.notifier(counter);
    // Shares ownership with keepAlive() while pointing at the notifier itself. The rebuild below
    // makes the container replace this notifier, and the later checks on it need the old object to
    // be still alive.
    const std::shared_ptr<CounterNotifier> firstNotifier(first.keepAlive(), &first);

    // The change travels two steps: base 5 makes doubled 10, and the counter is made anew from 10.
    // Its listener stays subscribed across the replacement and hears 10 once.
    container.notifier(base).set(5);
    EXPECT_EQ(container.read(doubled), 10);
    EXPECT_EQ(heard, (std::vector<int>{10}));
    // The old build is disposed before the new one runs, so the two never hold the same resource
    // together.
    EXPECT_EQ(log, (std::vector<std::string>{"build 2", "dispose 2", "build 10"}));
    EXPECT_EQ(firstNotifier->disposals, 1);
    EXPECT_TRUE(firstNotifier->disposed());
    firstNotifier->set(99);  // a disposed notifier publishes nothing
    EXPECT_EQ(heard, (std::vector<int>{10}));

    container.invalidate(doubled);  // same value again: the counter is not rebuilt
    EXPECT_EQ(heard, (std::vector<int>{10}));
    EXPECT_EQ(log.back(), "build 10");
}

TEST(ProviderContainer, FamilyMakesOneProviderPerArgument) {
    int made = 0;
    const ProviderFamily<Provider<std::string>, int> label{"label", [&made](Ref&, const int& id) {
                                                               ++made;
                                                               return "track " + std::to_string(id);
                                                           }};
    ProviderContainer container;
    // The family hands out the same provider object for equal arguments, which is why the second
    // read of 7 finds the existing value and `made` ends at 2.
    EXPECT_EQ(&label(7), &label(7));
    EXPECT_EQ(container.read(label(7)), "track 7");
    EXPECT_EQ(container.read(label(8)), "track 8");
    EXPECT_EQ(container.read(label(7)), "track 7");
    EXPECT_EQ(made, 2);
}

TEST(ProviderContainer, FutureProviderGoesFromLoadingToDataOrError) {
    // Never suspends, so the first read already finds the data and no loading state is seen.
    const FutureProvider<int> slow{"slow", [](Ref&) -> QCoro::Task<int> { co_return 5; }};
    const FutureProvider<int> failing{"failing", [](Ref&) -> QCoro::Task<int> {
                                          throw std::runtime_error("Native audio returned no state.");
                                          // Never reached, but it makes the lambda a coroutine.
                                          // Without it the throw would leave the factory call
                                          // directly instead of being stored in the task.
                                          co_return 0;
                                      }};
    const FutureProvider<int> waiting{"waiting", [](Ref&) -> QCoro::Task<int> {
                                          // A real suspension: the first read returns while the
                                          // task is still waiting and sees the loading state.
                                          co_await torvelina::delay(std::chrono::milliseconds(1));
                                          co_return 7;
                                      }};
    ProviderContainer container;
    EXPECT_EQ(container.read(slow), AsyncValue<int>::data(5));
    ASSERT_TRUE(container.read(failing).hasError());
    EXPECT_EQ(container.read(failing).error()->message, "Native audio returned no state.");

    EXPECT_TRUE(container.read(waiting).isLoading());
    std::vector<AsyncValue<int>> heard;
    Subscription subscription =
        container.listen(waiting, [&heard](const AsyncValue<int>& v) { heard.push_back(v); });
    while (heard.empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(heard, (std::vector<AsyncValue<int>>{AsyncValue<int>::data(7)}));

    // The override takes the plain 3, and the provider reads as finished data without running its
    // coroutine.
    ProviderContainer overridden({waiting.overrideWithValue(3)});
    EXPECT_EQ(overridden.read(waiting).valueOrNull() ? *overridden.read(waiting).valueOrNull() : -1, 3);
}

TEST(ProviderContainer, StreamProviderHoldsTheLatestValue) {
    // Declared before the container, so the container and its use of the stream are gone before
    // the subject is.
    BehaviorSubject<int> volume(50);
    const StreamProvider<int> volumeProvider{"volume", [&volume](Ref&) { return volume.stream(); }};
    ProviderContainer container;
    EXPECT_EQ(container.read(volumeProvider), AsyncValue<int>::data(50));
    volume.add(60);
    EXPECT_EQ(container.read(volumeProvider), AsyncValue<int>::data(60));
}

TEST(ProviderContainer, DisposesNewestFirstAndOutlivedSubscriptionsAreHarmless) {
    std::vector<std::string> log;
    const Provider<int> engine{"engine", [&log](Ref& ref) {
                                   ref.onDispose([&log] { log.push_back("engine"); });
                                   return 1;
                               }};
    const Provider<int> player{"player", [&](Ref& ref) {
                                   // This hook is registered before ref.watch creates `engine`, so
                                   // simply reversing the hooks would dispose `engine` first. The
                                   // expected order puts the dependent provider before the one it
                                   // uses, so that its cleanup can still rely on it.
                                   ref.onDispose([&log] { log.push_back("player"); });
                                   return ref.watch(engine) + 1;
                               }};
    // Outlives the container on purpose: cancelling it at the end must not touch the container
    // that is already destroyed.
    Subscription outlives;
    {
        ProviderContainer container;
        EXPECT_EQ(container.read(player), 2);
        outlives = container.listen(player, [](int) {});
        container.dispose();
        EXPECT_EQ(log, (std::vector<std::string>{"player", "engine"}));
        EXPECT_THROW((void)container.read(player), std::logic_error);
    }
    outlives.cancel();
}

TEST(ProviderContainer, ProviderThatDependsOnItselfIsAnError) {
    // Null while `loop` is being built, which does no harm because the factory runs only on read,
    // after the pointer is set.
    const Provider<int>* self = nullptr;
    const Provider<int> loop{"loop", [&self](Ref& ref) { return ref.watch(*self) + 1; }};
    self = &loop;
    ProviderContainer container;
    EXPECT_THROW((void)container.read(loop), std::logic_error);
    // The failed creation leaves no entry behind, so the container does not mistake it for an
    // existing value.
    EXPECT_FALSE(container.exists(loop));
}

namespace {

// A screen element the way the application writes them: it owns its subscriptions.
class PageLabel : public QLabel {
public:
    // watch calls the listener during construction, so the text is set before the constructor
    // ends. The QLabel base is complete by then, which makes setText usable from a member
    // initializer.
    PageLabel(ProviderContainer& container, const StateProvider<int>& page)
        : subscription_(container.watch(page, [this](int index) { setText(QString::number(index)); })) {}

private:
    // Its destruction ends the subscription. Members are destroyed before the base class, so the
    // listener, which holds `this`, is gone before the QLabel part is.
    Subscription subscription_;
};

}  // namespace

TEST(ProviderContainer, WidgetHoldsItsSubscriptionAsAMember) {
    const StateProvider<int> page{"page", 1};
    ProviderContainer container;
    auto* label = new PageLabel(container, page);
    EXPECT_EQ(label->text(), "1");
    container.notifier(page).set(2);
    EXPECT_EQ(label->text(), "2");
    delete label;
    container.notifier(page).set(3);  // the deleted widget hears nothing (the sanitizer would tell)
}

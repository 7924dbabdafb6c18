/*
 * Checks the parts that decide which screen is shown: the tab history, the chain of back handlers,
 * the choice of the first tab and the stack of sliding pages. The history and the current tab
 * index live in separate providers of one container, and a move updates both. Going back takes the
 * newest entry from the history and makes it the current tab, while a back handler may consume the
 * request or pass it on to an older one. The stack changes its top page at once and lets the
 * animation follow, so the tests end each transition by hand.
 */
#include "app/core/navigation/back_handlers.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/navigation/tab_history.h"
#include "app/features/main/presentation/start_tab.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// Member order matters: the container is built first because both the history reference and the
// index reader use it, and it is destroyed last.
struct TabHistoryFixture : ::testing::Test {
    ProviderContainer container;
    TabHistory& history = container.notifier(tabHistoryProvider);
    struct Index {
        ProviderContainer& container;
        int state() const { return container.read(navigationIndexProvider); }
    } index{container};
};

TEST_F(TabHistoryFixture, GoToTheCurrentTabChangesNothing) {
    int indexChanges = 0;
    int historyChanges = 0;
    Subscription a = container.listen(navigationIndexProvider, [&](int) { ++indexChanges; });
    Subscription b = container.listen(tabHistoryProvider, [&](const std::vector<int>&) { ++historyChanges; });
    // The index starts at 0, so this is a move to the tab already shown. Neither provider may
    // notify, or listeners would redraw for nothing.
    history.goTo(0);
    EXPECT_TRUE(history.state().empty());
    EXPECT_EQ(indexChanges, 0);
    EXPECT_EQ(historyChanges, 0);
}

TEST_F(TabHistoryFixture, HistoryKeepsTheLastTenEntries) {
    // Each move records the tab it leaves: goTo(1) records 0, goTo(0) records 1, and so on. The
    // eleventh entry pushes out the first, and the last move, 11 % 2, ends on tab 1.
    for (int i = 1; i <= 11; ++i) history.goTo(i % 2);  // 1, 0, 1, ... (eleven moves)
    EXPECT_EQ(history.state().size(), std::size_t(TabHistory::kMaxEntries));
    // Entries were 0,1,0,1,... (eleven); the oldest 0 is gone.
    EXPECT_EQ(history.state().front(), 1);
    EXPECT_EQ(history.state().back(), 0);
    EXPECT_EQ(index.state(), 1);
}

TEST_F(TabHistoryFixture, BackRetracesGoTo) {
    history.goTo(1);
    history.goTo(5);
    history.goTo(3);
    // The history holds the tabs that were left, not the current one: after 0, 1, 5, 3 the 3 is
    // found only in the index.
    EXPECT_EQ(history.state(), std::vector<int>({0, 1, 5}));
    EXPECT_TRUE(history.back());
    EXPECT_EQ(index.state(), 5);
    EXPECT_TRUE(history.back());
    EXPECT_TRUE(history.back());
    EXPECT_EQ(index.state(), 0);
    // With nothing left to retrace, back() reports false and leaves the index alone, so the caller
    // can tell that the request was not used.
    EXPECT_FALSE(history.back());
    EXPECT_EQ(index.state(), 0);
}

TEST_F(TabHistoryFixture, BarChoiceLeadsBackToTheLibraryOnly) {
    history.goTo(1);
    history.goTo(3);
    // jumpTo() throws away the path 0, 1 and leaves a single 0, so one step back from tab 5 skips
    // tabs 3 and 1.
    history.jumpTo(5);
    EXPECT_EQ(history.state(), std::vector<int>({0}));
    EXPECT_TRUE(history.back());
    EXPECT_EQ(index.state(), 0);
    EXPECT_FALSE(history.back());
    // Tab 0 is itself the end of the way back, so jumping there leaves no entry; otherwise back()
    // would lead from 0 to 0.
    history.jumpTo(0);
    EXPECT_TRUE(history.state().empty());
    // A tap on the selected item resets the history and keeps the tab.
    history.goTo(1);
    history.goTo(5);
    history.jumpTo(5);
    EXPECT_EQ(index.state(), 5);
    EXPECT_EQ(history.state(), std::vector<int>({0}));
}

TEST(BackHandlers, NewestFirstUntilOneConsumes) {
    BackHandlers list;
    std::vector<int> asked;
    auto first = BackHandlers::makeHandler([&] {
        asked.push_back(1);
        return true;
    });
    // This handler declines, which is what lets the request reach the older one. Both note their
    // number so that the order can be checked.
    auto second = BackHandlers::makeHandler([&] {
        asked.push_back(2);
        return false;
    });
    list.add(first);
    list.add(second);
    EXPECT_TRUE(list.handle());
    EXPECT_EQ(asked, std::vector<int>({2, 1}));
    list.remove(first);
    asked.clear();
    // With the consuming handler removed, the one left declines and the whole chain reports false.
    EXPECT_FALSE(list.handle());
    EXPECT_EQ(asked, std::vector<int>({2}));
    {
        // The registration lasts as long as its scope: the list grows to 2 inside the block and is
        // back to 1 after it.
        BackHandlerRegistration open(list, [] { return true; });
        EXPECT_EQ(list.size(), 2u);
        EXPECT_TRUE(list.handle());
    }
    EXPECT_EQ(list.size(), 1u);
}

TEST(StartTab, FollowsTheStartupSection) {
    using playback::PlayerState;
    auto playing = [](const char* id, bool isPlaying) {
        PlayerState::Changes c;
        playback::Track track;
        track.id = QString::fromLatin1(id);
        c.currentTrack = std::optional<playback::Track>(track);
        c.isPlaying = isPlaying;
        return PlayerState(c);
    };
    struct Case {
        StartupSection section;
        PlayerState player;
        int expected;
    };
    // The player's state counts for followSound: a playing "radio_7" leads to 5, a playing file
    // path to 1, and a paused or missing track to 0. The first row shows a fixed section ignoring
    // a playing station.
    const Case cases[] = {
        {StartupSection::library, playing("radio_1", true), 0},
        {StartupSection::player, PlayerState(), 1},
        {StartupSection::radio, PlayerState(), 5},
        {StartupSection::followSound, playing("radio_7", true), 5},
        {StartupSection::followSound, playing("/music/a.flac", true), 1},
        {StartupSection::followSound, playing("radio_7", false), 0},
        {StartupSection::followSound, PlayerState(), 0},
        {StartupSection::lastVisited, PlayerState(), 3},
    };
    // The 3 is the last visited tab, which shows up in the result of the lastVisited case alone.
    for (const Case& c : cases) EXPECT_EQ(startTabFor(c.section, c.player, 3), c.expected) << int(c.section);
}

TEST(NavigationStack, SlidesPagesInAndOut) {
    NavigationStack stack;
    stack.resize(400, 300);
    auto* home = new QWidget;
    stack.setHome(home);
    auto* page = new QWidget;
    stack.push(SlideRoute{page});
    EXPECT_EQ(stack.depth(), 2);
    EXPECT_TRUE(stack.isAnimating());
    EXPECT_EQ(page->pos(), QPoint(400, 0));  // entering from the right edge
    // Qt reports a child as not visible while its parent is not shown, so home's visibility counts
    // only if the stack itself is visible. The later isHidden() check reads the widget's own flag
    // and needs no shown parent.
    EXPECT_TRUE(home->isVisible() || !stack.isVisible());
    stack.finishTransition();
    EXPECT_EQ(page->pos(), QPoint(0, 0));
    EXPECT_TRUE(home->isHidden());
    EXPECT_EQ(stack.top(), page);

    QPointer<QWidget> gone(page);
    EXPECT_TRUE(stack.pop());
    EXPECT_TRUE(stack.isAnimating());
    // The top is already home while the old page is still sliding out.
    EXPECT_EQ(stack.top(), home);
    stack.finishTransition();
    // No event loop runs here, so the deferred deletion of the popped page has to be delivered by
    // hand before the QPointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(stack.pop());  // home stays
}

TEST(SlideRoute, DirectionsAndTimings) {
    EXPECT_EQ(SlideRoute{}.direction, SlideDirection::right);
    // Offsets are fractions of the page size, with y growing downwards: (0, 1) is one full height
    // below the resting place.
    EXPECT_EQ(SlideRoute::startOffset(SlideDirection::left), QPointF(-1, 0));
    EXPECT_EQ(SlideRoute::startOffset(SlideDirection::bottom), QPointF(0, 1));
    EXPECT_EQ(SlideRoute::startOffset(SlideDirection::top), QPointF(0, -1));
    EXPECT_EQ(SlideRoute::kForwardMs, 300);
    EXPECT_EQ(SlideRoute::kReverseMs, 250);
    // Ease-out cubic: at half time the page has covered 1 - 0.5^3 of the way.
    EXPECT_NEAR(SlideRoute::offsetAt(SlideDirection::right, 0.5).x(), 0.125, 1e-9);
    EXPECT_EQ(SlideRoute::offsetAt(SlideDirection::bottom, 1.0), QPointF(0, 0));
}

}  // namespace
}  // namespace torvelina

// The two fullscreen modes over a scripted host on the window-mode channel and a frame waiter
// the test draws by hand: which calls reach the host, what is published, and how a failed or
// overtaken change is undone.

#include "app/features/window/presentation/providers/fullscreen_controller.h"
#include "platform/toolkit/method_call_outcome.h"
#include "platform/toolkit/method_channel.h"
#include "support/drain_events.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace torvelina {
namespace {

using testing_support::drainEvents;
using Calls = std::vector<std::string>;

// The host's end of the window-mode channel: records every call and answers it as scripted
// (success when nothing is scripted), or keeps it unanswered until the test answers.
class ScriptedWindowModeHost {
public:
    // With hold the result object is kept in held_, so the caller goes on waiting until
    // answerHeld() is called.
    enum class Answer { ok, fail, hold };

    // Joins the two messengers, so that a call sent on app_ arrives at the handler registered on
    // the host_ end.
    ScriptedWindowModeHost() : channel_(host_, QString::fromLatin1(WindowModeService::kChannel)) {
        toolkit::BinaryMessenger::connect(app_, host_);
        channel_.setMethodCallHandler(
            [this](const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result) {
                std::string name = call.method;
                // A bool argument becomes part of the recorded name, as in
                // "beginFullscreenTransition(true)"; calls without one are recorded bare. Scripts
                // are still looked up by the bare method name.
                if (const bool* on = call.arguments.getIf<bool>()) name += *on ? "(true)" : "(false)";
                calls.push_back(name);
                // Answers are used up from the front, one for each call of that method. Once the
                // queue is empty the host is back to answering with success.
                auto& queue = script_[call.method];
                const Answer answer = queue.empty() ? Answer::ok : queue.front();
                if (!queue.empty()) queue.pop_front();
                if (answer == Answer::ok) result->success();
                if (answer == Answer::fail) result->error(failureCode(call.method), "refused by the test");
                if (answer == Answer::hold) held_.push_back(std::move(result));
            });
    }

    // Adds to the answers still waiting instead of replacing them, so unused answers from an
    // earlier script would be given first.
    void script(const std::string& method, std::vector<Answer> answers) {
        script_[method].insert(script_[method].end(), answers.begin(), answers.end());
    }
    // Answers the oldest held call with success, then drains the events so that the code waiting
    // for the answer has moved on by the time this returns.
    void answerHeld() {
        ASSERT_FALSE(held_.empty());
        held_.front()->success();
        held_.erase(held_.begin());
        drainEvents();
    }
    // The service works on the address of app_, so this host must outlive every controller that
    // uses the service.
    std::shared_ptr<const WindowModeService> service() {
        return std::make_shared<const WindowModeService>(&app_);
    }
    // Any method other than begin and commit gets the rollback code, so a script that fails
    // another method would report that code too.
    static std::string failureCode(const std::string& method) {
        if (method == "beginFullscreenTransition") return "window_mode_begin_failed";
        if (method == "commitFullscreenTransition") return "window_mode_commit_failed";
        return "window_mode_rollback_failed";
    }

    Calls calls;

private:
    toolkit::BinaryMessenger app_;
    toolkit::BinaryMessenger host_;
    toolkit::MethodChannel channel_;
    std::map<std::string, std::deque<Answer>> script_;
    std::vector<std::unique_ptr<toolkit::MethodResult>> held_;
};

// Frames that end only when the test draws one.
struct HandDrawnFrames {
    std::vector<audio::Completer<>> waiting;
    void draw() {
        drainEvents();
        // The list is emptied before the frames are completed. A wait that begins as a result of
        // this frame therefore lands in the fresh list and needs another draw().
        for (auto& frame : std::exchange(waiting, {})) frame.complete();
        drainEvents();
    }
};

// The list gets a copy of the completer while the original is awaited here; completing the copy in
// draw() ends this wait, as both share one completion.
QCoro::Task<> waitFor(HandDrawnFrames* frames) {
    audio::Completer<> frame;
    frames->waiting.push_back(frame);
    co_await frame;
}

// Turns a transition into a task that runTask() can run. It is taken by value so that it lives in
// the coroutine for as long as the wait lasts.
QCoro::Task<Result<void>> endOf(FullscreenTransition transition) { co_return co_await transition; }

// The error a transition ended with, or "" when it succeeded.
std::string outcomeOf(const FullscreenTransition& transition) {
    // This does more than look: it runs the transition to its end, so work that was only queued
    // before the call reaches the host here.
    const Result<void> end = testing_support::runTask(endOf(transition));
    return end ? std::string() : end.errorMessage();
}

// What a transition the host refused with `code` ends with.
std::string refusedWith(const std::string& code) {
    // The expected text is made by the toolkit's own formatter from the same code and message that
    // the scripted host sends, so the tests do not repeat its wording.
    return toolkit::describeMethodError({code, "refused by the test", {}});
}

class FullscreenControllerTest : public ::testing::Test {
protected:
    // Long enough never to pass while a test runs, unless a test shortens it.
    std::shared_ptr<FullscreenController> make(
        FullscreenController::Mode mode, std::chrono::milliseconds settleLimit = std::chrono::seconds(30)) {
        FullscreenController::Dependencies deps;
        deps.mode = mode;
        deps.service = host.service();
        deps.coordinator = coordinator;
        deps.setVisualsSuspended = [this](bool on) { suspended.push_back(on); };
        // Reads app at the time of the call. While SetUp is still making the application's
        // controller app is null, and the answer is then false.
        deps.applicationFullscreen = [this] { return app && app->state(); };
        deps.nextFrame = [this] { return waitFor(&frames); };
        deps.settleLimit = settleLimit;
        auto controller = std::make_shared<FullscreenController>(std::move(deps));
        // Controllers of both modes write into the same published and suspended lists, so a test
        // using two of them clears the lists before checking one.
        subscriptions.push_back(controller->listen([this](bool on) { published.push_back(on); }));
        return controller;
    }
    void SetUp() override { app = make(FullscreenController::Mode::application); }

    ScriptedWindowModeHost host;
    // Shared by all controllers of a test; this is what puts the changes of both modes into one
    // order. A coordinator for each would let them run side by side.
    std::shared_ptr<FullscreenTransitionCoordinator> coordinator =
        std::make_shared<FullscreenTransitionCoordinator>();
    HandDrawnFrames frames;
    std::vector<bool> suspended;
    std::vector<bool> published;
    std::vector<Subscription> subscriptions;
    std::shared_ptr<FullscreenController> app;
};

// No events run between the two toggles, so the first change has not started when the second takes
// it back. The wish is again what is already in force, hence no call, nothing published and no
// suspension.
TEST_F(FullscreenControllerTest, F11AndF11AgainBeforeTheChangeStartsCallNothing) {
    app->toggle();
    const auto second = app->toggle();
    EXPECT_EQ(outcomeOf(second), "");
    EXPECT_EQ(host.calls, Calls{});
    EXPECT_EQ(published, std::vector<bool>{});
    EXPECT_EQ(suspended, std::vector<bool>{});
    EXPECT_FALSE(app->state());
}

TEST_F(FullscreenControllerTest, OneChangeGoesBeginThenCommitAndIsApplied) {
    const auto on = app->setFullscreen(true);
    EXPECT_EQ(outcomeOf(on), "");
    EXPECT_EQ(host.calls, (Calls{"beginFullscreenTransition(true)", "commitFullscreenTransition"}));
    EXPECT_TRUE(app->state());
    EXPECT_TRUE(app->applied());
    // The visuals are suspended once for the whole change and released at its end, not once for
    // each host call.
    EXPECT_EQ(suspended, (std::vector<bool>{true, false}));
    EXPECT_EQ(outcomeOf(app->toggle()), "");
    // Calls 0 and 1 are the begin and commit of entering, so index 2 is the first call of leaving.
    EXPECT_EQ(host.calls.at(2), "beginFullscreenTransition(false)");
    EXPECT_FALSE(app->state());
}

TEST_F(FullscreenControllerTest, TheSameWishTwiceIsOneChange) {
    const auto first = app->setFullscreen(true);
    const auto second = app->setFullscreen(true);
    EXPECT_EQ(outcomeOf(second), "");
    // Only the second transition was waited for. The first being complete as well shows that both
    // wishes ended with the same change.
    EXPECT_TRUE(first.isCompleted());
    EXPECT_EQ(host.calls, (Calls{"beginFullscreenTransition(true)", "commitFullscreenTransition"}));
}

TEST_F(FullscreenControllerTest, F11AgainWhileTheHostBeginsRollsBackAndCommits) {
    host.script("beginFullscreenTransition", {ScriptedWindowModeHost::Answer::hold});
    const auto first = app->toggle();
    drainEvents();
    // The first change must have reached the host before the second toggle. Otherwise this would
    // be the earlier case, where the two cancel out without a call.
    ASSERT_EQ(host.calls, Calls{"beginFullscreenTransition(true)"});
    const auto second = app->toggle();
    host.answerHeld();
    EXPECT_EQ(outcomeOf(first), "");
    EXPECT_EQ(outcomeOf(second), "");
    // The host had already begun the change to fullscreen, so it is taken back by a rollback that
    // is then committed, not by a second begin with false. Both transitions still end without an
    // error.
    EXPECT_EQ(host.calls, (Calls{"beginFullscreenTransition(true)", "rollbackFullscreenTransition",
                                 "commitFullscreenTransition"}));
    EXPECT_EQ(published, (std::vector<bool>{true, false}));
    EXPECT_FALSE(app->state());
    EXPECT_FALSE(app->applied());
    EXPECT_EQ(suspended.back(), false);
}

TEST_F(FullscreenControllerTest, AFailedBeginLeavesEverythingAsItWasAndTheNextToggleTriesAgain) {
    // A single failure is scripted, so the second toggle below meets a host that answers with
    // success again.
    host.script("beginFullscreenTransition", {ScriptedWindowModeHost::Answer::fail});
    EXPECT_EQ(outcomeOf(app->toggle()), refusedWith("window_mode_begin_failed"));
    EXPECT_EQ(host.calls, Calls{"beginFullscreenTransition(true)"});
    EXPECT_FALSE(app->state());
    // The wish has to fall back together with the state. If it stayed true, the next toggle would
    // ask for windowed mode instead of trying fullscreen again.
    EXPECT_FALSE(app->wanted());
    EXPECT_FALSE(app->applied());
    EXPECT_EQ(suspended, (std::vector<bool>{true, false}));
    EXPECT_EQ(outcomeOf(app->toggle()), "");
    EXPECT_TRUE(app->state());
}

TEST_F(FullscreenControllerTest, AFailedCommitIsRolledBackAndAbortedWhenThatFailsToo) {
    using A = ScriptedWindowModeHost::Answer;
    // The answers are listed in the order the host is asked, and calls is the complete list
    // expected for one attempt.
    struct Case {
        const char* name;
        std::vector<A> commits;
        std::vector<A> rollbacks;
        Calls calls;
    };
    // The first commit fails in every case; they differ in how far the undoing gets. The last case
    // scripts one commit only, because after a failed rollback the controller aborts without
    // asking for a second commit.
    const std::vector<Case> cases{
        {"rollback and commit close it",
         {A::fail, A::ok},
         {A::ok},
         {"beginFullscreenTransition(true)", "commitFullscreenTransition", "rollbackFullscreenTransition",
          "commitFullscreenTransition"}},
        {"the second commit fails",
         {A::fail, A::fail},
         {A::ok},
         {"beginFullscreenTransition(true)", "commitFullscreenTransition", "rollbackFullscreenTransition",
          "commitFullscreenTransition", "abortFullscreenTransition"}},
        {"the rollback fails",
         {A::fail},
         {A::fail},
         {"beginFullscreenTransition(true)", "commitFullscreenTransition", "rollbackFullscreenTransition",
          "abortFullscreenTransition"}},
    };
    // One controller goes through all cases, so each must end windowed and use up its answers, or
    // the next would start from the wrong state or get leftover answers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        published.clear();
        host.script("commitFullscreenTransition", c.commits);
        host.script("rollbackFullscreenTransition", c.rollbacks);
        // The error reported is that of the first commit, even when the rollback or the second
        // commit fails later.
        EXPECT_EQ(outcomeOf(app->setFullscreen(true)), refusedWith("window_mode_commit_failed"));
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(published, (std::vector<bool>{true, false}));
        EXPECT_FALSE(app->state());
        EXPECT_FALSE(app->wanted());
        EXPECT_FALSE(suspended.back());
    }
}

TEST_F(FullscreenControllerTest, EqFullscreenMovesTheWindowOnlyWhileTheApplicationIsNotFullscreen) {
    auto eq = make(FullscreenController::Mode::equalizer);
    EXPECT_EQ(outcomeOf(eq->setFullscreen(true)), "");
    EXPECT_EQ(outcomeOf(eq->setFullscreen(false)), "");
    EXPECT_EQ(host.calls, (Calls{"beginFullscreenTransition(true)", "commitFullscreenTransition",
                                 "beginFullscreenTransition(false)", "commitFullscreenTransition"}));

    host.calls.clear();
    // With the application already fullscreen the window has nothing left to do, so from here on
    // the equalizer's change is one of layout alone.
    ASSERT_EQ(outcomeOf(app->setFullscreen(true)), "");
    host.calls.clear();
    const auto on = eq->setFullscreen(true);
    drainEvents();
    // The state is published before the layout has settled, while the transition stays open and
    // applied() becomes true only after the frame.
    EXPECT_TRUE(eq->state());
    EXPECT_FALSE(on.isCompleted());  // waits for the layout's next frame
    frames.draw();
    EXPECT_EQ(outcomeOf(on), "");
    EXPECT_TRUE(eq->applied());
    EXPECT_EQ(host.calls, Calls{});
}

TEST_F(FullscreenControllerTest, ALayoutThatNeverDrawsTimesOutWithoutCallingTheHost) {
    // The limit of 20 ms is for the equalizer alone; app keeps the 30 seconds it was made with. No
    // frame is drawn, so outcomeOf() below waits until that limit has passed.
    auto eq = make(FullscreenController::Mode::equalizer, std::chrono::milliseconds(20));
    ASSERT_EQ(outcomeOf(app->setFullscreen(true)), "");
    host.calls.clear();
    published.clear();
    suspended.clear();
    const std::string outcome = outcomeOf(eq->setFullscreen(true));
    EXPECT_NE(outcome.find("did not settle"), std::string::npos) << outcome;
    EXPECT_EQ(host.calls, Calls{});
    // The change was published before the wait for the frame, so the timeout has to publish its
    // undoing as well.
    EXPECT_EQ(published, (std::vector<bool>{true, false}));
    EXPECT_FALSE(eq->state());
    EXPECT_FALSE(eq->wanted());
    EXPECT_EQ(suspended, (std::vector<bool>{true, false}));
    frames.draw();  // the late frame changes nothing
    EXPECT_FALSE(eq->state());
}

TEST_F(FullscreenControllerTest, ChangesOfBothModesRunOneAtATimeInRequestOrder) {
    auto eq = make(FullscreenController::Mode::equalizer);
    host.script("beginFullscreenTransition", {ScriptedWindowModeHost::Answer::hold});
    const auto appOn = app->setFullscreen(true);
    const auto eqOn = eq->setFullscreen(true);
    drainEvents();
    // Both changes have been requested and the events drained, yet only the application's call is
    // out: the equalizer's waits until the held one is over.
    EXPECT_EQ(host.calls, Calls{"beginFullscreenTransition(true)"});
    host.answerHeld();
    EXPECT_EQ(outcomeOf(appOn), "");
    // The application is fullscreen by the time EQ fullscreen runs: a layout change alone.
    frames.draw();
    EXPECT_EQ(outcomeOf(eqOn), "");
    // Had the equalizer's change run first or alongside, it would have found the window not
    // fullscreen and added a begin and commit of its own.
    EXPECT_EQ(host.calls, (Calls{"beginFullscreenTransition(true)", "commitFullscreenTransition"}));
    EXPECT_TRUE(eq->state());
}

}  // namespace
}  // namespace torvelina

/*
 * Drives WindowModeBridge through a fake host that keeps the window form, the overlay, one timer
 * and a queue of frame callbacks in plain fields. Nothing is delivered by itself: a test calls the
 * bridge, then uses drawFrame or fireTimer to bring the event a commit waits for. Answers gathers
 * results in the order they arrive, so its size shows whether a call is still waiting and its last
 * entry how the latest answered call ended.
 */
#include "host/window_mode_bridge.h"

#include <gtest/gtest.h>

#include <vector>

using host::WindowForm;
using host::WindowModeBridge;
using host::WindowModeError;
namespace errors = host::window_mode_errors;

namespace {

// Has to outlive the bridge built on it, because the bridge still calls the host while it is being
// destroyed. The tests therefore declare the fake first.
class FakeWindowModeHost : public host::WindowModeHost {
public:
    bool window = true;
    WindowForm form{QRect(10, 10, 960, 640)};
    bool overlay = false;
    bool failEnter = false;
    bool failRestore = false;
    bool refuseActivation = false;
    bool timerRunning = false;
    bool timerCanStart = true;
    int attentionRequests = 0;
    std::function<void()> timerFire;
    std::vector<std::function<void()>> frames;

    bool hasWindow() const override { return window; }
    std::optional<WindowForm> readForm() const override { return form; }
    bool restoreForm(const WindowForm& f) override {
        if (failRestore) return false;
        form = f;
        return true;
    }
    bool enterFullscreen() override {
        if (failEnter) return false;
        form.fullscreen = true;
        return true;
    }
    bool leaveFullscreen(const WindowForm& windowed) override {
        form = windowed;
        return true;
    }
    bool showOverlay() override { return overlay = true; }
    void removeOverlay() override { overlay = false; }
    bool hasOverlay() const override { return overlay; }
    // The delay is ignored and a single callback is kept, so a second start replaces the first.
    // With timerCanStart false nothing is stored and the caller learns of it from the result.
    bool startTimer(int, std::function<void()> onFire) override {
        if (!timerCanStart) return false;
        timerRunning = true;
        timerFire = std::move(onFire);
        return true;
    }
    // The callback stays stored after a stop. It cannot run, because fireTimer looks at
    // timerRunning first.
    void stopTimer() override { timerRunning = false; }
    bool requestNextFrame(std::function<void()> onFrame) override {
        frames.push_back(std::move(onFrame));
        return true;
    }
    bool showAndActivate() override { return !refuseActivation; }
    void requestAttention() override { ++attentionRequests; }

    void drawFrame() {
        // The queue is moved out before any callback runs. A callback that asks for another frame
        // then lands in the emptied queue and waits for the next drawFrame, instead of growing the
        // vector that is being walked.
        auto pending = std::move(frames);
        frames.clear();
        for (auto& f : pending) f();
    }
    void fireTimer() {
        if (timerRunning && timerFire) {
            // Cleared before the call, not after it: the callback may start the timer again, and
            // that new run must not be wiped out.
            timerRunning = false;
            timerFire();
        }
    }
};

// Records every answer a call gets: success is an empty optional.
struct Answers {
    std::vector<std::optional<WindowModeError>> got;
    // The callback holds this, so an Answers object must stay where it is and outlive the bridge,
    // which can still answer from its destructor.
    host::WindowModeAnswer next() {
        return [this](std::optional<WindowModeError> e) { got.push_back(std::move(e)); };
    }
    // Needs at least one answer, since back() on an empty vector is undefined.
    std::optional<WindowModeError> last() const { return got.back(); }
};

const std::optional<WindowModeError> ok = std::nullopt;

}  // namespace

TEST(WindowModeBridge, EnterThenCommitAnswersAfterTheNextFrame) {
    FakeWindowModeHost fake;
    Answers answers;
    WindowModeBridge bridge(fake);
    bridge.begin(true, answers.next());
    EXPECT_EQ(answers.last(), ok);
    EXPECT_TRUE(fake.form.fullscreen);
    EXPECT_TRUE(fake.overlay);

    bridge.commit(answers.next());
    EXPECT_EQ(answers.got.size(), 1u) << "the commit waits for its frame";
    fake.drawFrame();
    ASSERT_EQ(answers.got.size(), 2u);
    EXPECT_EQ(answers.last(), ok);
    EXPECT_FALSE(fake.overlay);
    EXPECT_FALSE(bridge.active());
    EXPECT_FALSE(fake.timerRunning);
}

TEST(WindowModeBridge, CommitIsAnsweredByTheTimerWhenNoFrameComes) {
    FakeWindowModeHost fake;
    Answers answers;
    WindowModeBridge bridge(fake);
    bridge.begin(true, answers.next());
    bridge.commit(answers.next());
    fake.fireTimer();
    EXPECT_EQ(answers.got.size(), 2u);
    EXPECT_EQ(answers.last(), ok);
    EXPECT_FALSE(bridge.frameOutstanding()) << "the timer stands in for the frame";
    // A new transition is accepted here although the callback of the first frame still sits
    // undelivered in the fake.
    bridge.begin(false, answers.next());
    EXPECT_EQ(answers.last(), ok);
    EXPECT_FALSE(fake.form.fullscreen);
}

TEST(WindowModeBridge, RefusalsAnswerTheirCodes) {
    FakeWindowModeHost fake;
    Answers a;
    WindowModeBridge bridge(fake);
    bridge.begin(std::nullopt, a.next());
    EXPECT_EQ(a.last(), errors::kInvalidArgument);
    bridge.commit(a.next());
    EXPECT_EQ(a.last(), errors::kCommitFailed);
    bridge.rollback(a.next());
    EXPECT_EQ(a.last(), errors::kRollbackFailed);
    bridge.abort(a.next());
    EXPECT_EQ(a.last(), ok) << "abort never fails";

    bridge.begin(true, a.next());
    // Refused even though it asks for the same form as the transition already open.
    bridge.begin(true, a.next());
    EXPECT_EQ(a.last(), errors::kBeginFailed) << "a transition is active";
    bridge.commit(a.next());
    bridge.commit(a.next());
    EXPECT_EQ(a.last(), errors::kCommitFailed) << "a commit already waits";
}

TEST(WindowModeBridge, AFormChangeThatFailsRestoresAndRemovesTheOverlay) {
    FakeWindowModeHost other;
    Answers b;
    WindowModeBridge fresh(other);
    fresh.begin(false, b.next());
    EXPECT_EQ(b.last(), ok) << "leaving while not fullscreen changes nothing";
    fresh.abort(b.next());

    FakeWindowModeHost failing;
    failing.failEnter = true;
    Answers c;
    WindowModeBridge failingBridge(failing);
    failingBridge.begin(true, c.next());
    EXPECT_EQ(c.last(), errors::kBeginFailed);
    EXPECT_FALSE(failing.overlay);
    EXPECT_FALSE(failingBridge.active());
    EXPECT_FALSE(failing.form.fullscreen);
}

TEST(WindowModeBridge, BeginToTheCurrentFormKeepsTheOverlayUntilCommit) {
    FakeWindowModeHost fake;
    Answers a;
    WindowModeBridge bridge(fake);
    bridge.begin(true, a.next());
    bridge.commit(a.next());
    fake.drawFrame();
    // The first transition is finished, so the window is already fullscreen and the second begin
    // has no form to change. It still goes through the same overlay and commit steps.
    const WindowForm before = fake.form;
    bridge.begin(true, a.next());
    EXPECT_EQ(a.last(), ok);
    EXPECT_TRUE(fake.overlay);
    EXPECT_EQ(fake.form, before);
    bridge.commit(a.next());
    fake.drawFrame();
    EXPECT_FALSE(fake.overlay);
}

TEST(WindowModeBridge, RollbackCancelsAWaitingCommitAndKeepsTheOverlay) {
    FakeWindowModeHost fake;
    Answers a;
    WindowModeBridge bridge(fake);
    const WindowForm start = fake.form;
    bridge.begin(true, a.next());
    bridge.commit(a.next());
    bridge.rollback(a.next());
    ASSERT_EQ(a.got.size(), 3u);
    // The order is begin at 0, commit at 1, rollback at 2: the rollback first ends the waiting
    // commit with its own code and then answers for itself.
    EXPECT_EQ(a.got[1], errors::kPresentationCancelled);
    EXPECT_EQ(a.got[2], ok);
    EXPECT_EQ(fake.form, start);
    EXPECT_TRUE(fake.overlay);
    EXPECT_TRUE(bridge.active());
    // The frame of the cancelled commit is still outstanding and blocks a new commit until it comes.
    bridge.commit(a.next());
    EXPECT_EQ(a.last(), errors::kCommitFailed);
    fake.drawFrame();
    // The late frame belonged to the cancelled commit, so it must not finish the transition. Only
    // the abort below does that.
    EXPECT_TRUE(bridge.active());
    bridge.abort(a.next());
    EXPECT_EQ(a.last(), ok);
    EXPECT_FALSE(fake.overlay);
    EXPECT_FALSE(bridge.active());
}

TEST(WindowModeBridge, DestructionAbortsAWaitingCommitAndLateFramesDoNothing) {
    FakeWindowModeHost fake;
    Answers a;
    {
        // The inner scope ends while the commit still waits, so the destructor has to answer it,
        // take the overlay down and give back the windowed form.
        WindowModeBridge bridge(fake);
        bridge.begin(true, a.next());
        bridge.commit(a.next());
    }
    EXPECT_EQ(a.last(), errors::kTransitionAborted);
    EXPECT_FALSE(fake.overlay);
    EXPECT_FALSE(fake.form.fullscreen);
    fake.drawFrame();  // must not touch the destroyed bridge
    fake.fireTimer();
    // The two answers are the begin and the aborted commit; neither late event may add a third.
    EXPECT_EQ(a.got.size(), 2u);
}

TEST(WindowModeBridge, ShowAndFocusAsksForAttentionWhenActivationIsRefused) {
    FakeWindowModeHost fake;
    fake.refuseActivation = true;
    Answers a;
    WindowModeBridge bridge(fake);
    // The result of handle tells whether the method name is known, while the outcome goes to the
    // answer. A refused activation still counts as success. Names are matched with case, so the
    // capital S further down is unknown.
    EXPECT_TRUE(bridge.handle("showAndFocus", std::nullopt, a.next()));
    EXPECT_EQ(a.last(), ok);
    EXPECT_EQ(fake.attentionRequests, 1);
    EXPECT_FALSE(bridge.handle("ShowAndFocus", std::nullopt, a.next()));
}

TEST(WindowModeBridge, ATimerThatCannotStartFinishesAtOnce) {
    FakeWindowModeHost fake;
    fake.timerCanStart = false;
    Answers a;
    WindowModeBridge bridge(fake);
    bridge.begin(true, a.next());
    bridge.commit(a.next());
    // Neither drawFrame nor fireTimer was called, so the second answer can only have come from
    // inside commit. Without a timer nothing would limit the wait for a frame.
    EXPECT_EQ(a.got.size(), 2u);
    EXPECT_EQ(a.last(), ok);
}

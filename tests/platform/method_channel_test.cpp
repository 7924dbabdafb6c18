// Method channels over the messenger: the three kinds of reply, late replies from another thread,
// and calls nobody answers.

#include "platform/toolkit/method_channel.h"
#include "platform/toolkit/standard_method_codec.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QThread>

#include "support/run_task.h"

#include <future>
#include <thread>

using namespace toolkit;
using testing_support::runTask;

namespace {

// Host and app channels find each other by this name alone, so the two ends of a test have to be
// built with the same string.
constexpr const char* kChannel = "torvelina.test/echo";

// Answers "echo" with its arguments, "fail" with an error, anything else with "not implemented".
void installEcho(MethodChannel& host) {
    // The handler owns `result` and answers it exactly once on each branch. The last branch also
    // catches names that differ only in case, which the "Echo" call relies on.
    host.setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        if (call.method == "echo")
            result->success(call.arguments);
        else if (call.method == "fail")
            result->error("invalid_arguments", "Missing number: volume", EncodableMap{{"key", "volume"}});
        else
            result->notImplemented();
    });
}

}  // namespace

TEST(MethodChannel, RoundTripsSuccessErrorAndNotImplemented) {
    // Both channels sit on one messenger, so a call made through `app` reaches the handler that
    // was installed through `host`.
    BinaryMessenger messenger;
    MethodChannel host(messenger, kChannel);
    MethodChannel app(messenger, kChannel);
    installEcho(host);

    const EncodableValue arguments = EncodableMap{{"path", "/a.flac"}, {"positionMs", std::int64_t{1500}}};
    EXPECT_EQ(runTask(app.invokeMethod("echo", arguments)), MethodCallOutcome(arguments));

    const MethodCallOutcome failed = runTask(app.invokeMethod("fail"));
    // A fatal assertion, because the next check reads error(), which has a meaning only for an
    // error outcome.
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(failed.error(),
              (MethodError{"invalid_arguments", "Missing number: volume", EncodableMap{{"key", "volume"}}}));

    EXPECT_TRUE(runTask(app.invokeMethod("Echo")).isNotImplemented());  // names compare exactly
}

// invokeMethodForValue folds the three kinds of reply into one Result. A success becomes the
// value. An error keeps the handler's message as `reason`, while errorMessage() spells out code,
// message and details. A missing implementation is a failure too, but without a reason, and that
// is how a caller tells it from a refusal.
TEST(MethodChannel, ResultFormNamesTheRefusalAndTheMissingHandler) {
    BinaryMessenger messenger;
    MethodChannel host(messenger, kChannel);
    MethodChannel app(messenger, kChannel);
    installEcho(host);
    // The channel names itself in the missing-handler text.
    const auto valueOf = [&app](std::string method, EncodableValue arguments = {}) {
        return runTask(app.invokeMethodForValue(std::move(method), std::move(arguments)));
    };

    EXPECT_EQ(valueOf("echo", 7).value(), EncodableValue(7));
    const torvelina::Result<EncodableValue> refused = valueOf("fail");
    // The checks below read error(), which stops the whole process on a successful Result, so the
    // test has to leave here first.
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().reason, "Missing number: volume");
    EXPECT_EQ(refused.errorMessage(),
              R"(PlatformException(invalid_arguments, Missing number: volume, {"key": "volume"}))");
    const torvelina::Result<EncodableValue> missing = valueOf("nothing");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().reason, std::nullopt);
    EXPECT_EQ(missing.errorMessage(),
              "MissingPluginException(No implementation found for method nothing on channel " +
                  std::string(kChannel) + ")");
}

TEST(MethodChannel, CallOnAChannelNobodyHandlesIsNotImplemented) {
    BinaryMessenger messenger;
    MethodChannel app(messenger, "torvelina.test/nobody");
    EXPECT_TRUE(runTask(app.invokeMethod("anything", 1)).isNotImplemented());
}

TEST(MethodChannel, HandlerMayAnswerLaterFromAnotherThread) {
    BinaryMessenger messenger;
    MethodChannel host(messenger, kChannel);
    MethodChannel app(messenger, kChannel);
    // Orders the two threads: the worker waits on it and the handler sets it as its last step. The
    // answer therefore cannot be given while `worker` is still being assigned.
    std::promise<void> handlerReturned;
    std::thread worker;
    host.setMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        // The slow work: it answers only after the handler has returned to the event loop.
        worker = std::thread([&handlerReturned, value = call.arguments, result = std::move(result)] {
            // The thread holds its own copy of the arguments and owns `result`, because the
            // handler's parameters may be gone by the time it answers.
            handlerReturned.get_future().wait();
            result->success(EncodableList{value, "done"});
        });
        handlerReturned.set_value();
    });

    QThread* replyThread = nullptr;
    QByteArray reply;
    // The call is encoded by hand and sent through the messenger itself, since only the raw reply
    // callback can record which thread it runs on.
    const auto call = StandardMethodCodec::encodeMethodCall({"scan", 3});
    messenger.send(kChannel, QByteArray(reinterpret_cast<const char*>(call.data()), qsizetype(call.size())),
                   [&](const QByteArray& bytes) {
                       // Both variables are written here and read by the waiting loop without a
                       // lock, which works only because the callback runs on the thread that runs
                       // the loop.
                       replyThread = QThread::currentThread();
                       reply = bytes;
                   });
    while (reply.isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The thread uses `handlerReturned` by reference, and destroying a std::thread that is still
    // joinable ends the process, so it is joined before the locals go.
    worker.join();

    // success() ran on the worker, yet the reply has to arrive on the application's main thread.
    EXPECT_EQ(replyThread, QCoreApplication::instance()->thread());
    const auto outcome = StandardMethodCodec::decodeEnvelope(
        {reinterpret_cast<const std::uint8_t*>(reply.constData()), std::size_t(reply.size())});
    EXPECT_EQ(outcome.value(), MethodCallOutcome(EncodableList{3, "done"}));
}

// Three ways to get no proper answer: the handler destroys `result` unused, it throws, or the
// message cannot be decoded as a call. The caller must get a reply in each case, or its task would
// wait forever.
TEST(MethodChannel, UnansweredOrFailingHandlersAndUndecodableCallsEndAsNotImplemented) {
    BinaryMessenger messenger;
    MethodChannel host(messenger, kChannel);
    MethodChannel app(messenger, kChannel);
    host.setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        if (call.method == "throw") throw std::runtime_error("boom");
        (void)result;  // dropped unanswered
    });
    EXPECT_TRUE(runTask(app.invokeMethod("drop")).isNotImplemented());
    EXPECT_TRUE(runTask(app.invokeMethod("throw")).isNotImplemented());

    bool answered = false;
    // Starts non-empty so that the final check proves the callback stored an empty reply. For the
    // same reason the loop waits on `answered`: an empty reply could not signal its own arrival.
    QByteArray reply = "x";
    // Sent as raw bytes, because invokeMethod would encode a well-formed call.
    messenger.send(kChannel, QByteArray("\x03\x01", 2), [&](const QByteArray& bytes) {
        answered = true;
        reply = bytes;
    });
    while (!answered) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(reply.isEmpty());
}

TEST(MethodChannel, DestroyingTheHostChannelRemovesItsHandler) {
    BinaryMessenger messenger;
    MethodChannel app(messenger, kChannel);
    {
        MethodChannel host(messenger, kChannel);
        installEcho(host);
        // Shows that the handler was registered, so the later false can only come from the
        // channel's destruction.
        EXPECT_TRUE(messenger.hasMessageHandler(kChannel));
    }
    EXPECT_FALSE(messenger.hasMessageHandler(kChannel));
    EXPECT_TRUE(runTask(app.invokeMethod("echo", 1)).isNotImplemented());
}

TEST(MethodChannel, ConnectedMessengersKeepEachSidesHandlersApart) {
    // The messengers are declared before the channels and so outlive them, which matters because a
    // channel removes its handler from its messenger when it is destroyed.
    BinaryMessenger hostSide;
    BinaryMessenger appSide;
    BinaryMessenger::connect(hostSide, appSide);
    MethodChannel host(hostSide, kChannel);
    MethodChannel app(appSide, kChannel);
    host.setMethodCallHandler(
        [](const MethodCall&, std::unique_ptr<MethodResult> result) { result->success("host"); });
    app.setMethodCallHandler(
        [](const MethodCall&, std::unique_ptr<MethodResult> result) { result->success("app"); });

    // Each call is answered by the handler on the opposite side, although both channels have the
    // same name and a handler of their own.
    EXPECT_EQ(runTask(app.invokeMethod("who")), MethodCallOutcome(EncodableValue("host")));
    EXPECT_EQ(runTask(host.invokeMethod("who")), MethodCallOutcome(EncodableValue("app")));
}

// Engine calls run off the UI thread, one at a time and in order, and are answered on the UI thread.

#include "host/audio_engine_channel.h"
#include "host/engine_call_dispatcher.h"
#include "host/engine_value_conversion.h"

#include "engine/support/dsp_map_fixture.h"
#include "fake_engine_operations.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <future>

using namespace toolkit;

// Sends four calls at once through a connected pair of messengers while the first, a load, is held
// at a gate. The test pumps the event loop and counts timer ticks to show that the UI thread stays
// free, then opens the gate. The answers must arrive in the order the calls were sent, including
// the one for an unknown method.
TEST(AudioEngineChannel, CallsAreAnsweredInOrderWhileASlowLoadRuns) {
    BinaryMessenger hostSide;
    BinaryMessenger appSide;
    BinaryMessenger::connect(hostSide, appSide);
    auto fake = std::make_unique<host::testing::FakeEngineOperations>();
    std::promise<void> releaseLoad;
    fake->loadGate = releaseLoad.get_future().share();
    // The channel takes ownership on the next line; this pointer stays usable for reading the log
    // while the channel lives.
    auto* engine = fake.get();
    host::AudioEngineChannel channel(hostSide, std::move(fake));
    MethodChannel app(appSide, host::kEngineChannelName);

    torvelina::engine::EngineMap load = torvelina::engine::testing::validDspArguments();
    load.set("path", "/m/a.flac");
    load.set("volume", 0.5);
    load.set("stereoBalanceDb", 0.0);

    std::vector<std::string> answered;
    // The lambda captures nothing, because captures live in the lambda object and not in the
    // coroutine's frame. The channel and the list are references and must outlive the calls.
    auto call = [](const MethodChannel& ch, std::string method, EncodableValue args,
                   std::vector<std::string>& out) -> QCoro::Task<> {
        const MethodCallOutcome outcome = co_await ch.invokeMethod(method, std::move(args));
        out.push_back(method + (outcome.isSuccess() ? " ok" : outcome.isError() ? " error" : " missing"));
    };
    call(app, "loadDynamicLocal", host::toEncodableValue(load), answered);
    call(app, "getDynamicState", {}, answered);
    call(app, "PlayDynamic", {}, answered);
    call(app, "playDynamic", {}, answered);

    int uiTicks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++uiTicks; });
    ticker.start(10);
    QElapsedTimer timer;
    timer.start();
    bool released = false;
    // The 10 s limit makes a lost answer fail the comparison below instead of hanging the test.
    while (answered.size() < 4 && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The load stays blocked until the window has shown it keeps running.
        if (!released && uiTicks > 5) {
            EXPECT_TRUE(answered.empty()) << "nothing is answered before the slow load ends";
            releaseLoad.set_value();
            released = true;
        }
    }
    if (!released) releaseLoad.set_value();  // never leave the engine thread blocked

    EXPECT_EQ(answered, (std::vector<std::string>{"loadDynamicLocal ok", "getDynamicState ok",
                                                  "PlayDynamic missing", "playDynamic ok"}));
    EXPECT_GT(uiTicks, 5) << "the window kept running during the slow load";
    EXPECT_EQ(engine->log.front(), "load /m/a.flac @0");
    EXPECT_EQ(engine->log.back(), "play");
}

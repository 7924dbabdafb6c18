/*
 * Checks two channel clients, one that takes audio files handed over by the host and one that
 * reports to the media session, with the test itself playing the host. Calls travel through a
 * BinaryMessenger: a second MethodChannel with the same channel name acts as the other end, either
 * on the same messenger or on one joined to it by connect. The clients are coroutines, so runTask
 * drives a task to its end before the expectations read its result. The media session calls go
 * through one static messenger, set at the start of a test and cleared before the local one is
 * destroyed.
 */
#include "app/core/localization/l10n.h"
#include "app/core/services/incoming_audio_service.h"
#include "app/core/services/media_session_service.h"

#include "platform/state/async_tasks.h"
#include "platform/toolkit/method_channel.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using testing_support::runTask;
using toolkit::EncodableMap;
using toolkit::EncodableValue;
using toolkit::MethodCall;
using toolkit::MethodChannel;
using toolkit::MethodResult;

// Each row gives the map as the host sends it and the two fields expected from it. Only the last
// extension goes, so "a.b.mp3" becomes "a.b", while ".hidden" stays whole because nothing would be
// left before its dot. A missing entry and a null one count the same.
TEST(IncomingAudio, FromMapTable) {
    struct Case {
        EncodableMap map;
        QString uri;
        QString title;
    };
    // The fallback title is localized, so it is asked for here instead of being written out; the
    // rows without a title expect it.
    const QString opened = L10n::current().openedAudioFile();
    const Case cases[] = {
        {EncodableMap{{"uri", "/m/song.flac"}, {"title", "song.flac"}}, "/m/song.flac", "song"},
        {EncodableMap{{"uri", "/m/a.b.mp3"}, {"title", "a.b.mp3"}}, "/m/a.b.mp3", "a.b"},
        {EncodableMap{{"title", ".hidden"}}, "", ".hidden"},
        {EncodableMap{{"uri", "/m/x"}}, "/m/x", opened},
        {EncodableMap{{"uri", nullptr}, {"title", nullptr}}, "", opened},
    };
    for (const Case& c : cases) {
        const IncomingAudio audio = IncomingAudio::fromMap(c.map).value();
        EXPECT_EQ(audio.uri, c.uri);
        EXPECT_EQ(audio.title, c.title);
    }
    // Null is accepted, but a value of another type is an error that names the field.
    EXPECT_EQ(IncomingAudio::fromMap(EncodableMap{{"uri", 5}}).errorMessage(),
              "IncomingAudio: \"uri\" is not a text");
    EXPECT_EQ(IncomingAudio::fromMap(EncodableMap{{"title", true}}).errorMessage(),
              "IncomingAudio: \"title\" is not a text");
}

// A free coroutine with its inputs as parameters: they are copied or moved into its frame, so it
// does not depend on the lambda that called it. A coroutine lambda with captures would have to
// outlive its own task.
QCoro::Task<bool> takeEverything(QList<IncomingAudio>* received, IncomingAudio audio) {
    received->append(std::move(audio));
    co_return true;
}

TEST(IncomingAudioService, AnswersAudioOpenedWithTheCallbacksResultAndOtherMethodsWithFalse) {
    toolkit::BinaryMessenger messenger;
    IncomingAudioService service(messenger);
    QList<IncomingAudio> received;
    // Nobody else answers on this messenger: the start-up request comes back without a file.
    EXPECT_TRUE(runTask(service.initialize([&received](IncomingAudio audio) {
                    return takeEverything(&received, std::move(audio));
                })).ok());
    // An unanswered start-up request counts as success and must not call the callback with an
    // empty file.
    EXPECT_TRUE(received.isEmpty());

    // Both ends share one messenger here, so what this channel invokes lands in the handler the
    // service installed during initialize.
    MethodChannel host(messenger, kIncomingAudioChannel);
    const auto opened =
        runTask(host.invokeMethod("audioOpened", EncodableMap{{"uri", "/m/b.ogg"}, {"title", "b.ogg"}}));
    ASSERT_TRUE(opened.isSuccess());
    // The true is what takeEverything returned, carried back as the answer to the call.
    EXPECT_EQ(opened.value(), EncodableValue(true));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], (IncomingAudio{"/m/b.ogg", "b"}));

    // An unknown method gets a plain false as a success value, whereas arguments that fromMap
    // rejects come back as an error.
    EXPECT_EQ(runTask(host.invokeMethod("somethingElse")).value(), EncodableValue(false));
    EXPECT_TRUE(runTask(host.invokeMethod("audioOpened", EncodableMap{{"title", 3}})).isError());

    service.dispose();
    // The handler has to leave the messenger with the service, or a later call would reach a
    // disposed object.
    EXPECT_FALSE(messenger.hasMessageHandler(kIncomingAudioChannel));
}

TEST(IncomingAudioService, AFailingStartUpRequestFailsInitialize) {
    toolkit::BinaryMessenger messenger;
    IncomingAudioService service(messenger);
    // The service's own handler is replaced, so the request finds no implementation.
    auto initializing = [](IncomingAudioService& s,
                           toolkit::BinaryMessenger& m) -> QCoro::Task<Result<void>> {
        // The order matters: initialize installs the handler, so clearing it any earlier would be
        // undone. The task is kept and awaited only after the handler is gone.
        auto task = s.initialize([](IncomingAudio) -> QCoro::Task<bool> { co_return true; });
        m.setMessageHandler(kIncomingAudioChannel, {});
        co_return co_await std::move(task);
    };
    EXPECT_EQ(runTask(initializing(service, messenger)).errorMessage(),
              "MissingPluginException(No implementation found for method consumeIncomingAudio on channel "
              "com.torvelina.audio/incoming)");
}

// The application may ask before the host's end of the channel answers: the ask is made again
// until it does, and the file of the start still arrives.
TEST(IncomingAudioService, AHandlerThatComesLateStillGetsTheFirstAsk) {
    toolkit::BinaryMessenger app;
    toolkit::BinaryMessenger host;
    // Two joined messengers keep the ends apart, so a request from the app is not answered by the
    // service's own handler as it could be on a shared messenger.
    toolkit::BinaryMessenger::connect(app, host);
    IncomingAudioService service(app);
    QList<IncomingAudio> received;
    // The task is held without being awaited, because the host's handler does not exist yet and is
    // set while this one is pending.
    auto initializing = service.initialize(
        [&received](IncomingAudio audio) { return takeEverything(&received, std::move(audio)); });
    MethodChannel hostEnd(host, kIncomingAudioChannel);
    auto answerLate = [](MethodChannel* channel) -> QCoro::Task<> {
        // Three pauses go by first, so the answer can only come from a repeated ask. The channel
        // is passed as a pointer parameter, which lives in the coroutine frame.
        co_await delay(3 * IncomingAudioService::kAskPause);
        channel->setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            if (call.method != "consumeIncomingAudio") return result->notImplemented();
            result->success(EncodableMap{{"uri", "/m/late.flac"}, {"title", "late.flac"}});
        });
    };
    runTask(answerLate(&hostEnd));
    EXPECT_TRUE(runTask(std::move(initializing)).ok());
    // Exactly one file is expected: the asks that went unanswered must not deliver it again.
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], (IncomingAudio{"/m/late.flac", "late"}));
}

// A program that closes while its first ask waits for an answer has nothing left to fail.
TEST(IncomingAudioService, DisposingWhileNobodyAnswersEndsTheAskQuietly) {
    toolkit::BinaryMessenger app;
    toolkit::BinaryMessenger host;
    toolkit::BinaryMessenger::connect(app, host);
    IncomingAudioService service(app);
    auto initializing =
        service.initialize([](IncomingAudio) -> QCoro::Task<bool> { co_return true; });
    auto closeSoon = [](IncomingAudioService* s) -> QCoro::Task<> {
        // Half a pause lands between the first ask and the next one, so dispose meets a service
        // that is still waiting.
        co_await delay(IncomingAudioService::kAskPause / 2);
        s->dispose();
    };
    runTask(closeSoon(&service));
    // Dispose must also let the pending task finish; if it stayed suspended, runTask would have
    // nothing to return.
    EXPECT_TRUE(runTask(std::move(initializing)).ok());
}

TEST(MediaSessionService, CallsWithoutAReceiverAreSwallowed) {
    toolkit::BinaryMessenger messenger;
    MediaSessionService::setMessenger(&messenger);
    runTask(MediaSessionService::updatePlaybackState(true, std::chrono::milliseconds(1500),
                                                     std::chrono::milliseconds(3000)));
    runTask(MediaSessionService::hideNotification());
    runTask(MediaSessionService::updateMetadata("t", "a", "b", std::chrono::milliseconds(1), std::nullopt,
                                                "/m/t.flac", "/m/t.flac"));
    AudioEffectsService effects(&messenger);
    runTask(effects.dispose());
    // With no receiver the setter reports false and the getter gives no value, while the cached
    // volume stays at 0.68 instead of taking the 0.5 that was never accepted.
    EXPECT_FALSE(runTask(MediaSessionService::setDacVolumeLevel(0.5)));
    EXPECT_FALSE(runTask(MediaSessionService::getDacVolumeLevel()).has_value());
    EXPECT_EQ(MediaSessionService::dacVolume().value(), 0.68);
    MediaSessionService::setMessenger(nullptr);
}

TEST(MediaSessionService, MetadataCarriesMillisecondsAndACatalogIdOnlyWithoutArtwork) {
    toolkit::BinaryMessenger messenger;
    MethodChannel receiver(messenger, kMediaSessionChannel);
    std::vector<MethodCall> calls;
    receiver.setMethodCallHandler([&calls](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        // The call is only lent to the handler, so a copy is kept for the expectations below.
        calls.push_back(call);
        result->success();
    });
    MediaSessionService::setMessenger(&messenger);

    // A file path as catalog id is no number: 0.
    runTask(MediaSessionService::updateMetadata("Song", "Band", "LP", std::chrono::milliseconds(187000),
                                                std::nullopt, QString(), "/m/song.flac"));
    // A station with a numeric catalog id and no artwork keeps it.
    runTask(MediaSessionService::updateMetadata("Air", "", "", std::chrono::milliseconds(0), std::nullopt,
                                                QString(), "42"));
    // Artwork found for the file replaces the catalog id.
    runTask(MediaSessionService::updateMetadata("Song", "Band", "LP", std::chrono::milliseconds(1000),
                                                QString("/art.jpg"), "/m/song.flac", "42"));
    runTask(MediaSessionService::updatePlaybackState(false, std::chrono::milliseconds(2500),
                                                     std::chrono::milliseconds(9000)));
    // The messenger is a local variable and the static pointer would outlive it, so it is cleared
    // before the test ends, and ahead of the assertions that could leave early.
    MediaSessionService::setMessenger(nullptr);

    // This has to stop the test on a mismatch, since the lines below index into the list.
    ASSERT_EQ(calls.size(), 4U);
    EXPECT_EQ(calls[0].method, "updateMetadata");
    EXPECT_EQ(*calls[0].arguments.map()->find("duration"), EncodableValue(std::int64_t(187000)));
    EXPECT_EQ(*calls[0].arguments.map()->find("catalogId"), EncodableValue(std::int64_t(0)));
    // Without artwork the entry is still sent, with null as its value.
    EXPECT_TRUE(calls[0].arguments.map()->find("artPath")->isNull());
    EXPECT_EQ(*calls[1].arguments.map()->find("catalogId"), EncodableValue(std::int64_t(42)));
    EXPECT_EQ(*calls[2].arguments.map()->find("artPath"), EncodableValue("/art.jpg"));
    // The last argument of this call was "42", yet 0 goes out because an artwork path is present.
    EXPECT_EQ(*calls[2].arguments.map()->find("catalogId"), EncodableValue(std::int64_t(0)));
    // The whole map is compared, so an added or missing entry fails too. The speed is 1.0 even
    // while paused.
    EXPECT_EQ(calls[3].arguments, EncodableValue(EncodableMap{{"isPlaying", false},
                                                              {"position", std::int64_t(2500)},
                                                              {"duration", std::int64_t(9000)},
                                                              {"speed", 1.0}}));
}

}  // namespace
}  // namespace torvelina

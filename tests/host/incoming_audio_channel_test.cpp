// Files the player is asked to open wait for the application and then arrive in order.

#include "host/incoming_audio_channel.h"
#include "platform/toolkit/method_channel.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/run_task.h"

using namespace toolkit;
using testing_support::runTask;

namespace {

struct IncomingFixture {
    BinaryMessenger hostSide;
    BinaryMessenger appSide;
    std::unique_ptr<host::IncomingAudioChannel> channel;
    std::unique_ptr<MethodChannel> app;
    std::vector<EncodableValue> opened;

    IncomingFixture() {
        BinaryMessenger::connect(hostSide, appSide);
        channel = std::make_unique<host::IncomingAudioChannel>(hostSide);
        app = std::make_unique<MethodChannel>(appSide, host::kIncomingAudioChannelName);
        // The handler captures this, so the fixture must stay where it was built. Other methods
        // are answered with success too but are not recorded.
        app->setMethodCallHandler([this](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            if (call.method == "audioOpened") opened.push_back(call.arguments);
            result->success();
        });
    }
    // A failed call is recorded as a test failure and then gives a null value, so the caller can
    // go on comparing.
    EncodableValue consume() {
        const auto outcome = runTask(app->invokeMethod("consumeIncomingAudio"));
        EXPECT_TRUE(outcome.isSuccess());
        return outcome.isSuccess() ? outcome.value() : EncodableValue();
    }
    // Pushed files arrive through the event loop, which has to run here. The wait gives up after
    // five seconds without failing, so callers check the count themselves.
    void waitForOpened(std::size_t count) {
        QElapsedTimer timer;
        timer.start();
        while (opened.size() < count && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

EncodableValue entry(const char* uri, const char* title) {
    return EncodableMap{{"uri", uri}, {"title", title}};
}

}  // namespace

TEST(IncomingAudioChannel, FirstFileAnswersTheConsumeAndTheRestFollowInOrder) {
    IncomingFixture f;
    f.channel->addFile("/music/a.flac");
    // The empty name is dropped: four calls leave three entries, one for the consume and two
    // pushed afterwards.
    f.channel->addFile("");
    f.channel->addFile("C:\\x\\track.flac");
    f.channel->addFile("plain");
    EXPECT_EQ(f.consume(), entry("/music/a.flac", "a.flac"));
    f.waitForOpened(2);
    ASSERT_EQ(f.opened.size(), 2u);
    // The title is what follows the last separator, and a backslash counts as one even on Linux.
    EXPECT_EQ(f.opened[0], entry("C:\\x\\track.flac", "track.flac"));
    EXPECT_EQ(f.opened[1], entry("plain", "plain"));
    EXPECT_TRUE(f.channel->pending().isEmpty());
    EXPECT_TRUE(f.consume().isNull()) << "a second consume finds nothing";
}

TEST(IncomingAudioChannel, NothingPendingAnswersNullAndLaterFilesArePushedAtOnce) {
    IncomingFixture f;
    // Even an empty consume marks the application as ready, which is why the file added next is
    // pushed instead of kept.
    EXPECT_TRUE(f.consume().isNull());
    EXPECT_TRUE(f.channel->ready());
    f.channel->addFile("/m/Радио.mp3");
    f.waitForOpened(1);
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0], entry("/m/Радио.mp3", "Радио.mp3"));
}

TEST(IncomingAudioChannel, OtherMethodsAreNotImplementedAndBrokenTextIsEmpty) {
    IncomingFixture f;
    EXPECT_TRUE(runTask(f.app->invokeMethod("consume")).isNotImplemented());
    QString broken = QStringLiteral("/m/a");
    // A high surrogate with no partner has no UTF-8 form, so both the uri and the title become
    // empty.
    broken.append(QChar(0xD800));
    EXPECT_EQ(host::IncomingAudioChannel::fileEntry(broken), entry("", ""));
}

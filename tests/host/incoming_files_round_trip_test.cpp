// The host's incoming-files channel and the application's client, each on its own end.

#include "app/core/services/incoming_audio_service.h"
#include "host/incoming_audio_channel.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/run_task.h"

// Covers both ways a file can arrive: two are queued before the client exists, and the third is
// added once initialize has finished and must come after them.
TEST(IncomingFilesRoundTrip, StartUpFilesThenLaterHandOversReachTheApplicationInOrder) {
    toolkit::BinaryMessenger hostSide;
    toolkit::BinaryMessenger appSide;
    toolkit::BinaryMessenger::connect(hostSide, appSide);
    host::IncomingAudioChannel channel(hostSide);
    channel.addFile("/m/a.flac");
    channel.addFile("/m/b.mp3");

    torvelina::IncomingAudioService service(appSide);
    std::vector<torvelina::IncomingAudio> received;
    // The entry is taken by value, so it lives in the coroutine itself, while received is only
    // referenced and must outlast the deliveries. Returning true reports the file as handled.
    auto onAudio = [&received](torvelina::IncomingAudio audio) -> QCoro::Task<bool> {
        received.push_back(std::move(audio));
        co_return true;
    };
    ASSERT_TRUE(testing_support::runTask(service.initialize(onAudio)).ok());
    channel.addFile("/m/c.ogg");

    QElapsedTimer timer;
    timer.start();
    // The loop serves both ends on this one thread and stops after five seconds if a file is lost.
    while (received.size() < 3 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].uri, "/m/a.flac");
    EXPECT_EQ(received[1].uri, "/m/b.mp3");
    EXPECT_EQ(received[2].uri, "/m/c.ogg");
    service.dispose();
}

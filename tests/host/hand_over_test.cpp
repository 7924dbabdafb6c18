// A second start's files reach the running instance in order; other names and other users do not.

#include "host/hand_over_messages.h"
#include "host/hand_over_protocol.h"
#include "host/hand_over_receiver.h"
#include "host/hand_over_sender.h"
#include "host/process_identity.h"
#include "host/single_instance_lock.h"

#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <thread>

namespace {

// Gives each test its own runtime folder through XDG_RUNTIME_DIR, so its sockets do not meet those
// of a player running in the user's session or of another test.
class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        previous_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", previous_); }

    // Runs the blocking sender on a thread while this thread's event loop serves the receiver.
    host::HandOverOutcome sendFromSecondStart(const host::ProcessIdentity& identity,
                                              const std::vector<std::string>& files) {
        std::string stream;  // what the receiver reads, kept as one seed of the hand-over target
        for (const std::string& file : files)
            stream += *host::handover::pathMessage(QString::fromStdString(file));
        testing_support::keepFuzzSeed("hand_over", stream);
        // Set by the sender thread as its last step and polled by the loop below, hence atomic.
        std::atomic<bool> done{false};
        host::HandOverOutcome outcome;
        std::thread sender([&] {
            outcome = host::handOverFiles(identity, files,
                                          {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)});
            done = true;
        });
        // The limit ends the polling if the sender hangs, though join still waits for it to
        // return.
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The outcome is a plain object written by the other thread; it may be read only after the
        // join.
        sender.join();
        return outcome;
    }

    // The folder lives as long as the fixture object, so it is removed only after TearDown has
    // run.
    QTemporaryDir runtime_;
    QByteArray previous_;
};

}  // namespace

TEST_F(HandOverTest, SecondStartDeliversEveryPathInOrder) {
    const auto identity = host::deriveProcessIdentity("/bin/player");
    // The lock must stay alive for the check after it: the temporary lock of the same name finds
    // this one held.
    host::SingleInstanceLock first(identity.mutexName);
    ASSERT_FALSE(first.alreadyExisted());
    EXPECT_TRUE(host::SingleInstanceLock(identity.mutexName).alreadyExisted());

    host::HandOverReceiver receiver(identity.readyEventName, QString::fromStdString(identity.windowTitle));
    QStringList received;
    receiver.setMessageHandler([&](std::uint32_t tag, const QByteArray& data) -> std::uint8_t {
        EXPECT_EQ(tag, host::kHandOverTag);
        // The data is UTF-16 with a closing null unit, which the -1 drops: "c.ogg" arrives as 12
        // bytes, 12 / 2 - 1 = 5 characters.
        received << QString(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2 - 1);
        // A non-zero answer accepts the path; the sender then counts it as delivered.
        return 1;
    });
    ASSERT_TRUE(receiver.signalReady().ok());

    const auto outcome = sendFromSecondStart(identity, {"/m/a.flac", "/m/Радио b.mp3", "c.ogg"});
    EXPECT_EQ(outcome.delivered, 3);
    EXPECT_TRUE(outcome.undelivered.empty());
    EXPECT_EQ(received, (QStringList{"/m/a.flac", "/m/Радио b.mp3", "c.ogg"}));
}

TEST_F(HandOverTest, AnotherStemDoesNotReachTheRunningInstance) {
    // This stem gets the plain names, while "/bin/player" gets names ending in ".player", so the
    // sender looks for a socket that this receiver does not own.
    const auto shipped = host::deriveProcessIdentity("/bin/torvelina_audio");
    host::HandOverReceiver receiver(shipped.readyEventName, QString::fromStdString(shipped.windowTitle));
    int messages = 0;
    receiver.setMessageHandler(
        [&](std::uint32_t, const QByteArray&) -> std::uint8_t { return ++messages, 1; });
    ASSERT_TRUE(receiver.signalReady().ok());

    EXPECT_EQ(sendFromSecondStart(host::deriveProcessIdentity("/bin/player"), {"/m/a.flac"}).undelivered,
              std::vector<std::string>{"/m/a.flac"});
    EXPECT_EQ(messages, 0);
}

// No receiver is created here, so the sender finds no one to connect to and must give up by itself
// instead of waiting for an instance to appear.
TEST_F(HandOverTest, NoRunningWindowMeansNothingIsDeliveredAndNoWait) {
    const auto identity = host::deriveProcessIdentity("/bin/player");
    QElapsedTimer timer;
    timer.start();
    const auto outcome = host::handOverFiles(identity, {"/m/a.flac"});
    EXPECT_EQ(outcome.delivered, 0);
    EXPECT_EQ(outcome.undelivered, std::vector<std::string>{"/m/a.flac"});
    // A loose upper bound, so that a slow machine does not fail the test.
    EXPECT_LT(timer.elapsed(), 5000);
}

// The first instance is stopped or hung: its socket takes the connection but nothing answers.
// Every path is reported back, and only the first waits out the time-out.
TEST_F(HandOverTest, AnInstanceThatDoesNotAnswerGetsNothingAndEveryPathIsReported) {
    const auto identity = host::deriveProcessIdentity("/bin/player");
    host::HandOverReceiver receiver(identity.readyEventName, QString::fromStdString(identity.windowTitle));
    int messages = 0;
    receiver.setMessageHandler(
        [&](std::uint32_t, const QByteArray&) -> std::uint8_t { return ++messages, 1; });
    ASSERT_TRUE(receiver.signalReady().ok());
    QElapsedTimer timer;
    timer.start();
    // No event loop runs here: the receiver never greets.
    const auto outcome = host::handOverFiles(identity, {"/m/a.flac", "/m/b.flac", "/m/c.flac"},
                                             {std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    EXPECT_EQ(outcome.delivered, 0);
    EXPECT_EQ(outcome.undelivered, (std::vector<std::string>{"/m/a.flac", "/m/b.flac", "/m/c.flac"}));
    // Three separate waits of 300 ms would take at least 900 ms, while a single one leaves ample
    // room below it.
    EXPECT_LT(timer.elapsed(), 900) << "each path waited out its own time-out";
    // Lets the receiver deal with the abandoned connection now, to show that none of the paths is
    // delivered late, after the sender has already reported them as undelivered.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages, 0);
}

TEST_F(HandOverTest, APathTheInstanceRefusesIsReportedAndTheRestStillGo) {
    const auto identity = host::deriveProcessIdentity("/bin/player");
    host::HandOverReceiver receiver(identity.readyEventName, QString::fromStdString(identity.windowTitle));
    QStringList received;
    receiver.setMessageHandler([&](std::uint32_t, const QByteArray& data) -> std::uint8_t {
        const QString path(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2 - 1);
        // Zero refuses this one path. The sender must report it and still go on to the third, so a
        // refusal is not treated like an instance that fails to answer.
        if (path.endsWith(QStringLiteral("b.flac"))) return 0;
        received << path;
        return 1;
    });
    ASSERT_TRUE(receiver.signalReady().ok());
    const auto outcome = sendFromSecondStart(identity, {"/m/a.flac", "/m/b.flac", "/m/c.flac"});
    EXPECT_EQ(outcome.delivered, 2);
    EXPECT_EQ(outcome.undelivered, std::vector<std::string>{"/m/b.flac"});
    EXPECT_EQ(received, (QStringList{"/m/a.flac", "/m/c.flac"}));
}

TEST_F(HandOverTest, PeersOfAnotherUserAreRefused) {
    // Only root may switch to another user id, so the test is skipped for ordinary users.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const auto identity = host::deriveProcessIdentity("/bin/player");
    host::HandOverReceiver receiver(identity.readyEventName, QString::fromStdString(identity.windowTitle));
    int messages = 0;
    receiver.setMessageHandler(
        [&](std::uint32_t, const QByteArray&) -> std::uint8_t { return ++messages, 1; });
    ASSERT_TRUE(receiver.signalReady().ok());

    const std::string dir = runtime_.path().toStdString() + "/torvelina-audio";
    const std::string socketPath = host::handover::socketPath(dir, identity.readyEventName);
    // Open the way so that the only guard left is the peer check.
    ASSERT_EQ(chmod(runtime_.path().toUtf8().constData(), 0755), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    // On Linux, connecting to a Unix socket needs write permission on the socket and search
    // permission on the folders above it; without these modes the child would fail in connect and
    // never reach the peer check.
    ASSERT_EQ(chmod(socketPath.c_str(), 0777), 0);

    // The peer must be a separate process, because the user id that the receiver sees is that of
    // the connecting process.
    const pid_t child = fork();
    if (child == 0) {
        // The group is changed first, since after giving up root the process could no longer do
        // it. The exit code tells what happened: 2 for the identity change, 3 for connect, 4 for
        // an answer received, 0 for none.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
        std::string message;
        host::handover::putUint32(message, host::kHandOverTag);
        host::handover::putUint32(message, 4);
        // The explicit length is needed because the text contains null bytes. The four bytes are
        // the letter "a" and a closing null in little-endian UTF-16, a well-formed message that
        // could only be refused for its sender.
        message.append("a\0\0\0", 4);
        (void)!write(fd, message.data(), message.size());
        char answer = 0;
        const ssize_t n = read(fd, &answer, 1);
        // _exit leaves at once, so the forked copy runs none of the test program's exit handlers.
        _exit(n == 1 ? 4 : 0);
    }
    int status = -1;
    QElapsedTimer timer;
    timer.start();
    // The parent polls instead of blocking in waitpid, because the receiver is served by this
    // thread's event loop and the child waits for it in read. If time runs out, status keeps its
    // initial -1, which WIFEXITED does not take for a normal exit.
    while (waitpid(child, &status, WNOHANG) == 0 && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(receiver.rejectedPeers(), 1);
}

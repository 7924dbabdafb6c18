// The shared output through a sound server of the test's own: what it plays reaches the sink
// unchanged, the server lists the stream under the program's name, the render thread is woken for
// several periods at once, and a server that dies or is missing never hangs the output.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/support/counting_sequence.h"
#include "engine/support/result_text.h"
#include "host/engine/output/portaudio_shared_mode_output.h"
#include "host/engine/output/pulse_shared_mode_output.h"
#include "host/engine/output/sound_server_sinks.h"
#include "tests/support/private_sound_server.h"
#include "tests/support/thread_switches.h"

namespace torvelina::engine {
namespace {

using namespace std::chrono_literals;
using testing::failureText;
using testing_support::PrivateSoundServer;
using testing_support::voluntarySwitchesOfThread;

// The counting sequence, keeping when each period was asked for, to count the wakes of the
// render thread.
struct PulseCountingSource {
    // Room for the time stamps is made once, before playback, so the render callback never
    // allocates. Later calls are still counted but no longer timed.
    static constexpr std::size_t kMaximumCalls = 4096;
    std::atomic<std::uint64_t> frames{0};
    std::atomic<std::size_t> calls{0};
    std::vector<std::chrono::steady_clock::time_point> callTimes = std::vector<std::chrono::steady_clock::time_point>(kMaximumCalls);

    static void render(void* context, float* out, std::uint32_t count) noexcept {
        auto* self = static_cast<PulseCountingSource*>(context);
        const std::size_t call = self->calls.load(std::memory_order_relaxed);
        if (call < kMaximumCalls) self->callTimes[call] = std::chrono::steady_clock::now();
        // The release store comes after the time stamp is written. A reader that loads the count
        // with acquire can therefore rely on the stamps of all calls below that count, up to the
        // maximum.
        self->calls.store(call + 1, std::memory_order_release);
        const std::uint64_t n = self->frames.load(std::memory_order_relaxed);
        testing::writeCountingFrames(out, count, n);
        self->frames.store(n + count, std::memory_order_relaxed);
    }
    // Hands out a bare pointer to this object, so the source must stay alive and in place for as
    // long as the output may call render.
    RenderTarget target() { return {&PulseCountingSource::render, this}; }
};

std::string temporaryFolder() {
    std::string pattern = "/tmp/torvelina-pulse-XXXXXX";
    // mkdtemp replaces the six X in the string itself, which is why a writable buffer is passed.
    // If the folder cannot be made, an empty string is returned.
    const char* made = ::mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}

// Gives each test a sound server of its own and points this process at it through PULSE_SERVER,
// which connect, the sink listing and the output selection then pick up.
class SharedOutputPulse : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateSoundServer::available()) GTEST_SKIP() << "pulseaudio, parec or pactl is not installed";
        // Must be read before applyToThisProcess changes the environment, as TearDown puts this
        // value back.
        if (const char* previous = std::getenv("PULSE_SERVER")) previousServer_ = previous;
        server_ = std::make_unique<PrivateSoundServer>(temporaryFolder());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its server.
        ASSERT_TRUE(server_->running()) << "the private sound server did not start";
        server_->applyToThisProcess();
    }
    void TearDown() override {
        // The server goes before the environment is restored. An empty saved value means the
        // variable is removed rather than set to nothing.
        server_.reset();
        if (previousServer_.empty()) {
            ::unsetenv("PULSE_SERVER");
        } else {
            ::setenv("PULSE_SERVER", previousServer_.c_str(), 1);
        }
    }
    // Returns null after reporting a failed connection, so each caller checks the pointer before
    // using it.
    static std::unique_ptr<PulseSharedModeOutput> connected() {
        auto output = PulseSharedModeOutput::connect(5s);
        EXPECT_TRUE(output.ok()) << output.errorMessage();
        return output.ok() ? std::move(output).value() : nullptr;
    }

    std::unique_ptr<PrivateSoundServer> server_;
    std::string previousServer_;
};

TEST_F(SharedOutputPulse, PlaysFloatStereoUnchangedAndClipped) {
    auto output = connected();
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->contextReady());
    PulseCountingSource source;
    // Recording begins before the output opens, so the start of the sound is not missed.
    ASSERT_TRUE(server_->startCapture());
    // Comparing the text with an empty string, instead of testing ok(), puts the reason into the
    // test report when the open fails.
    ASSERT_EQ(failureText(output->open(48000, "", source.target())), "");
    EXPECT_EQ(output->sampleRateHz(), 48000u);
    EXPECT_EQ(output->deviceName(), PrivateSoundServer::kSinkDescription);
    ASSERT_TRUE(output->start().ok());
    ASSERT_TRUE(server_->waitForSound(6000, 10s, 0.0005f));
    ASSERT_TRUE(output->stop().ok());
    output->close();
    EXPECT_FALSE(output->isOpen());
    EXPECT_FALSE(output->deviceLost());

    testing::expectClippedCountingSequence(server_->samples(), 3000);
}

TEST_F(SharedOutputPulse, TheServerListsTheStreamUnderTheProgramsNameIconAndRole) {
    auto output = connected();
    ASSERT_NE(output, nullptr);
    PulseCountingSource source;
    // The title is set before the stream is opened and is expected in the stream's properties
    // below as media.name.
    output->setMediaTitle("Kilohertz.flac");
    ASSERT_EQ(failureText(output->open(44100, "", source.target())), "");
    ASSERT_TRUE(output->start().ok());
    // Listed while the stream is running, since the server lists only streams that exist at that
    // moment.
    const std::string listed = server_->sinkInputs();
    for (const char* property :
         {"application.name = \"Torvelina Audio\"", "application.icon_name = \"torvelina-audio\"",
          "media.role = \"music\"", "media.name = \"Kilohertz.flac\""}) {
        EXPECT_NE(listed.find(property), std::string::npos) << property << " in\n" << listed;
    }
    // The word must not occur anywhere in the list: a stream reaching the server through its ALSA
    // bridge would carry other properties.
    EXPECT_EQ(listed.find("ALSA"), std::string::npos) << listed;
    ASSERT_TRUE(output->stop().ok());
}

TEST_F(SharedOutputPulse, OneWakeRendersSeveralPeriods) {
    // As on a desktop, the server takes the sound through shared memory.
    server_.reset();
    // The fixture's server is replaced by one with another transport. The new one must be applied
    // to the process again before connecting.
    server_ =
        std::make_unique<PrivateSoundServer>(temporaryFolder(), PrivateSoundServer::Transport::sharedMemory);
    ASSERT_TRUE(server_->running()) << "the private sound server did not start";
    server_->applyToThisProcess();
    auto output = connected();
    ASSERT_NE(output, nullptr);
    PulseCountingSource source;
    ASSERT_EQ(failureText(output->open(44100, "", source.target())), "");
    ASSERT_TRUE(output->start().ok());
    // Settled first: the start fills the whole buffer in one go.
    std::this_thread::sleep_for(300ms);
    // Counts how often the loop's thread has gone to sleep of its own accord, found by the
    // thread's name. The difference between two readings gives its wakes over the same span that
    // threadSeconds measures.
    const auto switchesBefore = voluntarySwitchesOfThread("torvelina-pulse");
    const auto began = std::chrono::steady_clock::now();
    // Runs until 300 periods have been asked for, with 10 s as the limit for a stream that stalls;
    // the count is checked again further down.
    while (source.calls.load(std::memory_order_acquire) < 300 && std::chrono::steady_clock::now() - began < 10s) {
        std::this_thread::sleep_for(20ms);
    }
    const auto switchesAfter = voluntarySwitchesOfThread("torvelina-pulse");
    const double threadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ASSERT_TRUE(output->stop().ok());
    // Every wake of the loop's thread counts, also those for the server's notices in between
    // requests (it hands back each block it has played). The program's goal is 50 a second with
    // the engine's own work on that thread; here, with nothing else, the requests alone must
    // leave room for it.
    ASSERT_TRUE(switchesBefore && switchesAfter) << "no thread named torvelina-pulse";
    EXPECT_LE(double(*switchesAfter - *switchesBefore) / threadSeconds, 40.0)
        << *switchesAfter - *switchesBefore << " wakes of the loop's thread in " << threadSeconds << " s";
    // The counter keeps rising past the last stored time stamp, so it is cut to the size of the
    // list before it is used as an index limit.
    const std::size_t calls = std::min(source.calls.load(std::memory_order_acquire), PulseCountingSource::kMaximumCalls);
    ASSERT_GE(calls, 300u);
    // Periods asked for within 3 ms of each other belong to one wake of the thread.
    std::size_t wakes = 1;
    // Counts gaps, not calls. Periods asked for at 0, 1, 2, 25 and 26 ms would give two wakes,
    // because only the step from 2 to 25 ms is longer than 3 ms.
    for (std::size_t i = 1; i < calls; ++i) {
        if (source.callTimes[i] - source.callTimes[i - 1] > 3ms) ++wakes;
    }
    const double seconds = std::chrono::duration<double>(source.callTimes[calls - 1] - source.callTimes[0]).count();
    // The first and last call must lie more than a second apart; over a shorter span a few wakes
    // more or less would swing the rate.
    ASSERT_GT(seconds, 1.0);
    // One is taken off because a span between the first and last call holds one interval fewer
    // than it has wakes.
    EXPECT_LE(double(wakes - 1) / seconds, 50.0) << wakes << " wakes in " << seconds << " s";
}

TEST_F(SharedOutputPulse, PausesAtOnceKeepingWhatTheServerHolds) {
    auto output = connected();
    ASSERT_NE(output, nullptr);
    PulseCountingSource source;
    ASSERT_EQ(failureText(output->open(48000, "", source.target())), "");
    ASSERT_TRUE(output->start().ok());
    std::this_thread::sleep_for(300ms);
    const std::uint64_t playingLatency = output->latencyFrames();
    EXPECT_GT(playingLatency, 0u);
    // 48,000 * 150 / 1000 is 7200 frames, so no more than 150 ms may be waiting between the render
    // call and the listener.
    EXPECT_LT(playingLatency, 48000u * 150 / 1000) << "frames queued while playing";
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(output->stop().ok());
    // The limit is shorter than the queue may be, so a stop that first played out a full queue
    // would be too slow.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 100ms);
    // Paused, the server keeps what it held: the place heard stays behind the place rendered.
    const std::uint64_t rendered = source.frames.load();
    EXPECT_GT(output->latencyFrames(), 0u);
    EXPECT_LE(output->latencyFrames(), rendered);
    // Started again, it plays on from where it stopped.
    ASSERT_TRUE(output->start().ok());
    const auto resumed = std::chrono::steady_clock::now();
    // The count moves only when the output asks for more frames, so a change proves that playback
    // has resumed. The wait ends after 5 s at the latest.
    while (source.frames.load() == rendered && std::chrono::steady_clock::now() - resumed < 5s) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_GT(source.frames.load(), rendered);
    ASSERT_TRUE(output->stop().ok());
    // A paused output whose place moved drops what it held.
    output->discardQueued();
    EXPECT_EQ(output->latencyFrames(), 0u);
}

TEST_F(SharedOutputPulse, AChosenSinkPlaysAndAnUnknownOneFallsToTheDefault) {
    auto output = connected();
    ASSERT_NE(output, nullptr);
    PulseCountingSource source;
    // A sink known to the server, a hardware name it does not know and an id of 64 characters. The
    // same output is opened again each time without a close in between.
    for (const std::string& device :
         {std::string(PrivateSoundServer::kSinkName), std::string("hw:CARD=TorvelinaNoSuchCard,DEV=0"),
          std::string(64, 'x')}) {
        ASSERT_EQ(failureText(output->open(48000, device, source.target())), "") << device;
        // The private server has a single sink, so the chosen device and the default carry the
        // same description.
        EXPECT_EQ(output->deviceName(), PrivateSoundServer::kSinkDescription) << device;
    }
}

TEST_F(SharedOutputPulse, AServerThatDiesWhilePlayingLosesTheDeviceWithoutHanging) {
    auto output = connected();
    ASSERT_NE(output, nullptr);
    PulseCountingSource source;
    ASSERT_EQ(failureText(output->open(48000, "", source.target())), "");
    ASSERT_TRUE(output->start().ok());
    std::this_thread::sleep_for(100ms);
    server_->kill();
    const auto killed = std::chrono::steady_clock::now();
    // The loss is noticed on another thread some time after the kill, so it is polled, for at most
    // 5 s.
    while (!output->deviceLost() && std::chrono::steady_clock::now() - killed < 5s) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(output->deviceLost());
    EXPECT_FALSE(output->contextReady());
    // Stopping must succeed even though the server can no longer answer, so a caller can clean up
    // in the usual order.
    EXPECT_TRUE(output->stop().ok());
    const auto restarted = std::chrono::steady_clock::now();
    const Result<void> again = output->start();
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.errorMessage().rfind("Sound server failed: ", 0), 0u) << again.errorMessage();
    // Starting again on a dead connection has to fail promptly with an error; the 3 s catch a call
    // that waits for an answer that will not come.
    EXPECT_LT(std::chrono::steady_clock::now() - restarted, 3s);
    output->close();
}

// A plain test without the fixture, so it also runs on machines where the sound server's programs
// are not installed.
TEST(SharedOutputSelection, WithoutAServerTheOutputIsAlsas) {
    std::string previous;
    if (const char* current = std::getenv("PULSE_SERVER")) previous = current;
    ::setenv("PULSE_SERVER", "unix:/nonexistent/torvelina/native", 1);
    const auto began = std::chrono::steady_clock::now();
    auto refused = PulseSharedModeOutput::connect(5s);
    EXPECT_FALSE(refused.ok());
    // Connecting may take up to 5 s, but a socket path that does not exist is refused straight
    // away. Finishing within 1 s shows that the time limit was not simply waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 1s);
    // A missing server gives an empty list and not an error, so callers can treat it like a server
    // without sinks.
    EXPECT_TRUE(listSoundServerSinks(5s).empty());
    const std::unique_ptr<SharedModeOutput> chosen = makeSharedModeOutput();
    // The factory returns the common base type. The cast gives null for any other kind of output,
    // which tells which one was picked.
    EXPECT_NE(dynamic_cast<PortAudioSharedModeOutput*>(chosen.get()), nullptr);
    if (previous.empty()) {
        ::unsetenv("PULSE_SERVER");
    } else {
        ::setenv("PULSE_SERVER", previous.c_str(), 1);
    }
}

TEST_F(SharedOutputPulse, TheServersSinksAreListedByTheirDescriptions) {
    const std::vector<SoundServerSink> sinks = listSoundServerSinks(5s);
    // The size is asserted first, because the checks below read element 0.
    ASSERT_EQ(sinks.size(), 1u);
    EXPECT_EQ(sinks[0].name, PrivateSoundServer::kSinkName);
    EXPECT_EQ(sinks[0].description, PrivateSoundServer::kSinkDescription);
    EXPECT_TRUE(sinks[0].isDefault);
    EXPECT_EQ(sinks[0].rateHz, 48000u);
}

TEST_F(SharedOutputPulse, WithAServerTheOutputIsTheServers) {
    const std::unique_ptr<SharedModeOutput> chosen = makeSharedModeOutput();
    // The same factory as in the test without a server. Here PULSE_SERVER leads to a running one,
    // and that alone changes the choice.
    EXPECT_NE(dynamic_cast<PulseSharedModeOutput*>(chosen.get()), nullptr);
}

}  // namespace
}  // namespace torvelina::engine

// Files handed to the program play: a FLAC on its command line, then a file a second start hands
// over, which replaces the queue. A second start whose files the running player does not take
// (it is stopped) says so and fails. Start after start, the file of each is heard.

#include "e2e/support/e2e_fixture.h"
#include "e2e/support/program_run.h"

#include <csignal>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

class FilesHandedOverTest : public EndToEndTest {};

TEST_F(FilesHandedOverTest, AFileOnTheCommandLinePlaysAndASecondStartsFileReplacesIt) {
    const Chirp low{.startHz = 200.0, .slopeHzPerSecond = 100.0, .amplitude = 0.25, .seconds = 10.0};
    const Chirp high{.startHz = 3000.0, .slopeHzPerSecond = 100.0, .amplitude = 0.5, .seconds = 10.0};
    const QString first = chirpFile(QStringLiteral("low.flac"), low);
    const QString second = chirpFile(QStringLiteral("high.flac"), high);

    ProgramRun program(home, device);
    ASSERT_TRUE(program.start({first}));
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    ASSERT_TRUE(device.waitForSound(kRate, 60s)) << program.diagnostics();
    auto samples = device.samples();
    auto start = firstSoundFrame(samples);
    ASSERT_TRUE(start);
    EXPECT_NEAR(peakDbfs(samples, *start + kRate / 20, kRate / 2), -12.04, 0.5);
    const auto at = low.timeAt(samples, *start + kRate / 100, kRate / 10);
    ASSERT_TRUE(at);
    EXPECT_NEAR(*at, 0.01, 0.05) << "the file starts from its beginning";

    const std::size_t handedOver = device.frames();
    EXPECT_EQ(program.startSecond({second}), 0);
    // The second file takes over: its louder chirp, from its beginning.
    ASSERT_TRUE(device.waitForSound(kRate / 2, 30s, -7.0, handedOver)) << program.diagnostics();
    samples = device.samples();
    start = firstSoundFrame(samples, -7.0, handedOver);
    ASSERT_TRUE(start);
    EXPECT_NEAR(peakDbfs(samples, *start + kRate / 20, kRate / 4), -6.02, 0.5);
    const auto secondAt = high.timeAt(samples, *start + kRate / 100, kRate / 10);
    ASSERT_TRUE(secondAt);
    EXPECT_LT(*secondAt, 0.5);
    EXPECT_TRUE(program.running());
    program.requestExit();
    EXPECT_TRUE(program.waitForExit(5s));
    EXPECT_FALSE(program.log().contains(QStringLiteral("unloading on the way out"))) << program.diagnostics();
}

// Start after start with a file on the command line, each is heard: the file is never asked for
// before the host answers, nor lost when it answers late. TORVELINA_E2E_STARTS raises the count.
TEST_F(FilesHandedOverTest, EveryStartWithAFileIsHeard) {
    const Chirp tone{.startHz = 440.0, .slopeHzPerSecond = 0.0, .amplitude = 0.25, .seconds = 20.0};
    const QString file = chirpFile(QStringLiteral("tone.flac"), tone);
    const int starts = qEnvironmentVariableIntValue("TORVELINA_E2E_STARTS") > 0
                           ? qEnvironmentVariableIntValue("TORVELINA_E2E_STARTS")
                           : 4;
    for (int run = 1; run <= starts; ++run) {
        SCOPED_TRACE(run);
        const std::size_t before = device.frames();
        ProgramRun program(home, device);
        ASSERT_TRUE(program.start({file}));
        ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
        EXPECT_TRUE(device.waitForSound(kRate / 4, 60s, -40.0, before)) << program.diagnostics();
        program.requestExit();
        ASSERT_TRUE(program.waitForExit(15s)) << program.diagnostics();
        EXPECT_FALSE(program.log().contains(QStringLiteral("taking the files the program was given")))
            << program.diagnostics();
    }
}

TEST_F(FilesHandedOverTest, ASecondStartThatCannotHandOverNamesItsFilesAndFails) {
    const Chirp tone{.startHz = 400.0, .slopeHzPerSecond = 10.0, .amplitude = 0.25, .seconds = 2.0};
    const QString a = chirpFile(QStringLiteral("a.flac"), tone);
    const QString b = chirpFile(QStringLiteral("b.flac"), tone);
    const QString c = chirpFile(QStringLiteral("c.flac"), tone);

    ProgramRun program(home, device);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGSTOP), 0);
    const std::optional<int> code = program.startSecond({a, b, c}, 40s);
    ::kill(pid_t(program.processId()), SIGCONT);
    ASSERT_TRUE(code.has_value()) << "the second start hung";
    EXPECT_NE(*code, 0);
    const QString said = program.secondStartOutput();
    for (const QString& file : {a, b, c}) EXPECT_TRUE(said.contains(file)) << said.toStdString();

    // The player itself goes on and still takes a file once it answers again.
    EXPECT_EQ(program.startSecond({a}), 0) << program.secondStartOutput().toStdString();
    program.requestExit();
    EXPECT_TRUE(program.waitForExit(5s));
}

}  // namespace
}  // namespace torvelina::e2e

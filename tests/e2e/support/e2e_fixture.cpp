/*
 * Builds test sound by filling a path into a generator's ffmpeg command and running it, and
 * listens for sound while a program runs in this process. A failed generation is recorded as a
 * test failure, yet the path is still returned.
 */
#include "e2e/support/e2e_fixture.h"

#include "e2e/support/in_process_program.h"

#include <QFile>

#include <cstdlib>

namespace torvelina::e2e {

namespace {

// Runs an ffmpeg command that writes {out} as the file of that name in the music folder.
QString generatedFile(const TestHome& home, const QString& name, std::string command) {
    const QString path = home.musicDir() + QLatin1Char('/') + name;
    // The command must contain {out}: without it `find` gives npos and `replace` throws. The 5 is
    // the length of that marker.
    command.replace(command.find("{out}"), 5, "'" + path.toStdString() + "'");
    EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    EXPECT_TRUE(QFile::exists(path));
    return path;
}

}  // namespace

QString EndToEndTest::pinkNoiseFile(const QString& name, const LoopedPinkNoise& noise) const {
    return generatedFile(home, name, noise.flacCommand());
}

bool EndToEndTest::heardInProcess(std::size_t frames, std::chrono::milliseconds limit, double thresholdDb,
                                  std::size_t fromFrame) {
    using namespace std::chrono_literals;
    // The 0 ms limit makes each look at the device a probe; the waiting happens in `waitUntil`,
    // which keeps the in-process program's events running.
    return InProcessProgram::waitUntil(
        [&] { return device.waitForSound(frames, 0ms, thresholdDb, fromFrame); }, limit);
}

QString EndToEndTest::chirpFile(const QString& name, const Chirp& chirp) const {
    return generatedFile(home, name, chirp.flacCommand());
}

QString EndToEndTest::multiToneFile(const QString& name, const MultiTone& tones) const {
    return generatedFile(home, name, tones.flacCommand());
}

}  // namespace torvelina::e2e

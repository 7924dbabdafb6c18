/*
 * Runs shell commands that create audio files and hands back their paths. All files sit in one
 * folder that is made on first use and removed at normal process exit. A set of finished names
 * lets later calls with the same name skip the command, so a name must stand for one command.
 */
#include "engine/support/audio_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace torvelina::engine::testing {

namespace {

// The folder lives as long as the test process and goes with it.
struct FixtureFolder {
    // The process id keeps test programs that run at the same time in separate folders.
    FixtureFolder()
        : path((std::filesystem::temp_directory_path() /
                ("torvelina-engine-fixtures-" + std::to_string(::getpid())))
                   .string()) {
        std::filesystem::create_directories(path);
    }
    ~FixtureFolder() {
        std::error_code ignored;
        // The error code overload reports a failed removal there instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(path, ignored);
    }
    const std::string path;
};

}  // namespace

const std::string& fixtureDirectory() {
    static const FixtureFolder folder;
    return folder.path;
}

std::string generateFixture(const std::string& fileName, const std::string& command) {
    static std::set<std::string> made;
    const std::string path = fixtureDirectory() + "/" + fileName;
    if (made.count(fileName) != 0) return path;
    std::string expanded = command;
    const std::string marker = "{out}";
    for (auto at = expanded.find(marker); at != std::string::npos; at = expanded.find(marker)) {
        // The single quotes let the shell take a path with spaces as one argument.
        expanded.replace(at, marker.size(), "'" + path + "'");
    }
    const int status = std::system((expanded + " >/dev/null 2>&1").c_str());
    EXPECT_EQ(status, 0) << expanded;
    made.insert(fileName);
    return path;
}

std::string sineWav(int sampleRateHz, double seconds, double amplitude, int frequencyHz) {
    // All four parameters go into the name because the name is the cache key: 1000 Hz at 48000 for
    // 2 s gives "sine-1000-48000-2.000000-0.250000.wav".
    const std::string name = "sine-" + std::to_string(frequencyHz) + "-" + std::to_string(sampleRateHz) +
                             "-" + std::to_string(seconds) + "-" + std::to_string(amplitude) + ".wav";
    return generateFixture(name, "sox -n -r " + std::to_string(sampleRateHz) +
                                     " -c 2 -e floating-point -b 32 {out} synth " + std::to_string(seconds) +
                                     " sine " + std::to_string(frequencyHz) + " vol " +
                                     std::to_string(amplitude));
}

}  // namespace torvelina::engine::testing

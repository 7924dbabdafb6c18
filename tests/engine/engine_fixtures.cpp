/*
 * Generates the audio fixtures with a shell script on the first request for a path, then decodes
 * and measures them for the tests. A test typically takes a path, opens its own decoder on it,
 * drains that decoder into one interleaved buffer and measures a tone in one channel. The
 * generated folder is the state shared between calls.
 */
#include "engine_fixtures.h"
#include "tests/support/build_folders.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace torvelina::engine::test {
namespace {

std::string fixtureFolder() {
    static std::once_flag once;
    static const std::string folder = testing_support::buildFolder() + "/engine_fixtures";
    // If the script fails, the exception leaves the flag unset, so the next request runs the
    // script again instead of returning a folder that may be incomplete.
    std::call_once(once, [] {
        const std::string command = std::string("\"") + testing_support::sourceFolder() +
                                    "/tests/engine/make_fixtures.sh\" \"" + folder + "\"";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("fixture generation failed: " + command);
        }
    });
    return folder;
}

}  // namespace

std::string fixturePath(const std::string& name) { return fixtureFolder() + "/" + name; }

std::vector<float> decodeAll(FfmpegDecoder& decoder, int64_t chunkFrames) {
    const int channels = decoder.info().channels;
    std::vector<float> all;
    std::vector<float> chunk(static_cast<size_t>(chunkFrames * channels));
    while (true) {
        const int64_t frames = decoder.readFrames(chunk.data(), chunkFrames);
        // Zero and negative results both end the loop, so the caller gets whatever was decoded
        // before an error.
        if (frames <= 0) {
            break;
        }
        all.insert(all.end(), chunk.begin(), chunk.begin() + frames * channels);
    }
    return all;
}

double toneAmplitude(const std::vector<float>& interleaved, int channels, int channel, double frequencyHz,
                     int sampleRateHz) {
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    // Leaves out a tenth at each end, so edge effects do not distort the result: 48000 frames are
    // measured from 4800 to 43200.
    const size_t begin = frames / 10;
    const size_t end = frames - frames / 10;
    const double omega = 2.0 * std::numbers::pi * frequencyHz / sampleRateHz;
    const double coefficient = 2.0 * std::cos(omega);
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = begin; i < end; ++i) {
        const double s0 = interleaved[i * channels + channel] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // This is the squared magnitude at the frequency. A sine of amplitude A over N samples has
    // magnitude A*N/2, so the return line scales by 2/N. Rounding can push a near-zero power below
    // zero, hence the clamp before the root.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(end - begin);
}

int openDescriptorCount() {
    int count = 0;
    // The iterator's own descriptor is listed too, so compare two counts rather than reading one
    // as exact.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

}  // namespace torvelina::engine::test

#include "engine/support/alsa_capture.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/support/audio_fixtures.h"

namespace torvelina::engine::testing {
namespace {

constexpr std::size_t kDefaultKeepFrames = 8u << 20;  // 8 Mi frames, 64 MiB

void writeConfiguration(const std::string& path, const std::string& fifo) {
    std::ofstream out(path);
    out << "pcm.!default {\n  type file\n  slave.pcm \"torvelina_null\"\n  file \"" << fifo
        << "\"\n  format \"wav\"\n}\n"
        << "pcm.torvelina_capture {\n  type file\n  slave.pcm \"torvelina_null\"\n  file \"" << fifo
        << "\"\n  format \"wav\"\n}\n"
        << "pcm.torvelina_null { type null }\n";
}

// ALSA must read our configuration before anything in the process opens a PCM.
const bool kConfigured = [] {
    AlsaCapture::instance();
    return true;
}();

}  // namespace

AlsaCapture& AlsaCapture::instance() {
    static AlsaCapture* capture = new AlsaCapture();  // lives until the process ends
    capture->activate();
    return *capture;
}

void AlsaCapture::activate() {
    // Other tests in this process may have pointed ALSA elsewhere; ALSA keeps the configuration
    // it read, so drop it when ours is not the one in force.
    const char* current = std::getenv("ALSA_CONFIG_PATH");
    if (current != nullptr && config_ == current) return;
    ::setenv("ALSA_CONFIG_PATH", config_.c_str(), 1);
    snd_config_update_free_global();
}

AlsaCapture::AlsaCapture()
    : fifo_(fixtureDirectory() + "/capture.fifo"),
      config_(fixtureDirectory() + "/asound.conf"),
      keepFrames_(kDefaultKeepFrames) {
    (void)kConfigured;
    std::signal(SIGPIPE, SIG_IGN);
    // The capture is ALSA's: a sound server of the machine's session would take the engine's
    // shared output instead, so none answers here.
    ::setenv("PULSE_SERVER", (fixtureDirectory() + "/no-sound-server").c_str(), 1);
    writeConfiguration(config_, fifo_);
    ::mkfifo(fifo_.c_str(), 0600);
    std::thread([this] { readLoop(); }).detach();
}

void AlsaCapture::readLoop() {
    std::vector<unsigned char> pending;
    std::vector<unsigned char> chunk(65536);
    std::vector<float> decoded;
    for (;;) {
        const int fd = ::open(fifo_.c_str(), O_RDONLY);
        if (fd < 0) return;
        pending.clear();
        for (;;) {
            const ssize_t got = ::read(fd, chunk.data(), chunk.size());
            if (got <= 0) break;
            pending.insert(pending.end(), chunk.begin(), chunk.begin() + got);
            decoded.clear();
            std::size_t at = 0;
            Format format;
            // A stream that opens while the previous one is still being drained follows it in
            // the FIFO without an end of file between them; its WAV header marks where it
            // starts. No clamped sample has the bit pattern of "RIFF".
            while (pending.size() - at >= 4) {
                if (std::memcmp(pending.data() + at, "RIFF", 4) == 0) {
                    if (pending.size() - at < 44) break;
                    const unsigned char* h = pending.data() + at;
                    format.sampleRateHz = h[24] | h[25] << 8 | h[26] << 16 | h[27] << 24;
                    format.channels = h[22] | h[23] << 8;
                    format.bitsPerSample = h[34] | h[35] << 8;
                    at += 44;
                    // Samples decoded so far belong to the previous stream.
                    appendSamples(decoded);
                    decoded.clear();
                    {
                        std::lock_guard lock(mutex_);
                        format_ = format;
                        ++streams_;
                        if (dropUntilNextStream_) {
                            dropUntilNextStream_ = false;
                            samples_.clear();
                        }
                    }
                    continue;
                }
                float sample;
                std::memcpy(&sample, pending.data() + at, sizeof sample);
                decoded.push_back(sample);
                at += 4;
            }
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
            appendSamples(decoded);
            arrived_.notify_all();
            std::size_t paceFramesPerSecond = 0;
            {
                std::lock_guard lock(mutex_);
                paceFramesPerSecond = paceFramesPerSecond_;
            }
            if (paceFramesPerSecond != 0) {
                // Drain no faster than the pace, so the device plays at a known multiple of
                // real time.
                std::unique_lock lock(mutex_);
                const auto due =
                    paceStart_ + std::chrono::microseconds(paced_ * 1000000 / paceFramesPerSecond);
                arrived_.wait_until(lock, due, [] { return false; });
            }
        }
        ::close(fd);
    }
}

void AlsaCapture::appendSamples(const std::vector<float>& decoded) {
    if (decoded.empty()) return;
    std::lock_guard lock(mutex_);
    paced_ += decoded.size() / 2;
    if (dropUntilNextStream_) return;
    const std::size_t room = keepFrames_ * 2 > samples_.size() ? keepFrames_ * 2 - samples_.size() : 0;
    samples_.insert(samples_.end(), decoded.begin(),
                    decoded.begin() + static_cast<std::ptrdiff_t>(std::min(decoded.size(), room)));
}

void AlsaCapture::clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
    keepFrames_ = kDefaultKeepFrames;
}

void AlsaCapture::clearForNextStream() {
    std::lock_guard lock(mutex_);
    samples_.clear();
    keepFrames_ = kDefaultKeepFrames;
    dropUntilNextStream_ = true;
}

void AlsaCapture::pace(std::size_t framesPerSecond) {
    std::lock_guard lock(mutex_);
    paceFramesPerSecond_ = framesPerSecond;
    paceStart_ = std::chrono::steady_clock::now();
    paced_ = 0;
}

std::vector<float> AlsaCapture::samples() {
    std::lock_guard lock(mutex_);
    return samples_;
}

std::size_t AlsaCapture::frames() {
    std::lock_guard lock(mutex_);
    return samples_.size() / 2;
}

bool AlsaCapture::waitForFrames(std::size_t frames, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return samples_.size() / 2 >= frames; });
}

AlsaCapture::Format AlsaCapture::lastFormat() {
    std::lock_guard lock(mutex_);
    return format_;
}

void AlsaCapture::keepAtMost(std::size_t frames) {
    std::lock_guard lock(mutex_);
    keepFrames_ = frames;
}

}  // namespace torvelina::engine::testing

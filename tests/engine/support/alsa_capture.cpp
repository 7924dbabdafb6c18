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
        << "pcm.torvelina_capture {\n  type file\n  slave.pcm \"torvelina_null\"\n  file \""
        << fifo << "\"\n  format \"wav\"\n}\n"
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
    writeConfiguration(config_, fifo_);
    ::mkfifo(fifo_.c_str(), 0600);
    std::thread([this] { readLoop(); }).detach();
}

void AlsaCapture::readLoop() {
    std::vector<float> chunk(16384);
    std::size_t carry = 0;  // bytes of a partial float left from the previous read
    for (;;) {
        const int fd = ::open(fifo_.c_str(), O_RDONLY);
        if (fd < 0) return;
        // Each opened stream starts with a canonical 44-byte WAV header: keep its rate.
        unsigned char header[44];
        std::size_t headerBytes = 0;
        while (headerBytes < sizeof header) {
            const ssize_t got = ::read(fd, header + headerBytes, sizeof header - headerBytes);
            if (got <= 0) break;
            headerBytes += static_cast<std::size_t>(got);
        }
        if (headerBytes == sizeof header) {
            std::lock_guard lock(mutex_);
            format_.sampleRateHz = header[24] | header[25] << 8 | header[26] << 16 | header[27] << 24;
            format_.channels = header[22] | header[23] << 8;
            format_.bitsPerSample = header[34] | header[35] << 8;
        }
        for (;;) {
            auto* bytes = reinterpret_cast<char*>(chunk.data());
            const ssize_t got = ::read(fd, bytes + carry, chunk.size() * sizeof(float) - carry);
            if (got <= 0) break;
            const std::size_t total = carry + static_cast<std::size_t>(got);
            const std::size_t whole = total / sizeof(float);
            {
                std::lock_guard lock(mutex_);
                const std::size_t room = keepFrames_ * 2 > samples_.size() ? keepFrames_ * 2 - samples_.size() : 0;
                samples_.insert(samples_.end(), chunk.begin(),
                                chunk.begin() + static_cast<std::ptrdiff_t>(std::min(whole, room)));
            }
            arrived_.notify_all();
            carry = total - whole * sizeof(float);
            std::memmove(bytes, bytes + whole * sizeof(float), carry);
        }
        ::close(fd);
        carry = 0;
    }
}

void AlsaCapture::clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
    keepFrames_ = kDefaultKeepFrames;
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

/*
 * Replaces the sound card with a named pipe: an ALSA configuration written here sends the default
 * device's output into the pipe as raw float frames, and a reader thread collects them in memory
 * at the pace of a real device. The reader and the measuring calls share the samples, the stream
 * starts and the stream flags under one mutex, and each stored chunk wakes the waiting calls. The
 * configuration path has to reach the playing process before it opens its sound output.
 */
#include "e2e/support/captured_sound_device.h"

#include "e2e/support/sound_measurements.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvelina::e2e {

namespace {

// Limit of what is kept in memory. Later frames are still read and paced, but no longer stored.
constexpr std::size_t kMaxFrames = std::size_t(CapturedSoundDevice::kRateHz) * 120;  // two minutes
constexpr std::size_t kFrameBytes = sizeof(float) * CapturedSoundDevice::kChannels;

}  // namespace

CapturedSoundDevice::CapturedSoundDevice(const QString& folder)
    : fifo_(folder + QStringLiteral("/sound-device.fifo")), config_(folder + QStringLiteral("/asound.conf")) {
    ::mkfifo(QFile::encodeName(fifo_).constData(), 0600);
    QFile config(config_);
    if (config.open(QIODevice::WriteOnly)) {
        // The plug layer converts whatever the program plays to the one format the reader decodes.
        // Raw means no header, so the first byte is already sound; the null slave swallows the
        // frames after they are written to the pipe.
        config.write(QStringLiteral(
                         "pcm.torvelina_e2e_file {\n"
                         "  type file\n  slave.pcm \"null\"\n  file \"%1\"\n  format \"raw\"\n}\n"
                         "pcm.!default {\n  type plug\n"
                         "  slave { pcm \"torvelina_e2e_file\"; format FLOAT_LE; rate %2; channels %3 }\n}\n")
                         .arg(fifo_)
                         .arg(kRateHz)
                         .arg(kChannels)
                         .toUtf8());
    }
    // Started last, since the loop opens the pipe made above.
    reader_ = std::thread([this] { readLoop(); });
}

CapturedSoundDevice::~CapturedSoundDevice() {
    stop_ = true;
    // Neither the open nor the poll in the loop blocks for long, so the join returns even if no
    // program ever wrote.
    reader_.join();
    ::unlink(QFile::encodeName(fifo_).constData());
}

QString CapturedSoundDevice::alsaConfigPath() const {
    // ALSA loads the files in this order, so the "!default" of the second replaces the system's
    // default device.
    return QStringLiteral("/usr/share/alsa/alsa.conf:") + config_;
}

void CapturedSoundDevice::applyToThisProcess() const {
    qputenv("ALSA_CONFIG_PATH", alsaConfigPath().toLocal8Bit());
}

void CapturedSoundDevice::readLoop() {
    std::vector<char> chunk(16384);
    std::vector<char> partial;  // bytes of a frame cut by a read
    // Each pass serves one stream: when its writer closes, the pipe is reopened for the next.
    while (!stop_) {
        // Opened without blocking, so the loop can stop while no program writes.
        const int fd = ::open(QFile::encodeName(fifo_).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return;
        bool streaming = false;
        std::size_t streamFrames = 0;
        auto streamStart = std::chrono::steady_clock::now();
        // A frame left incomplete by the previous writer would shift the channels of the next
        // stream.
        partial.clear();
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            // The 50 ms limit is what lets the loop notice stop_ while the pipe is quiet.
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t got = ::read(fd, chunk.data(), chunk.size());
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {  // the writer closed
                std::lock_guard lock(mutex_);
                streamOpen_ = false;
                // Dropping ends with the stream that was open at clear(); the next one is kept
                // from its first frame.
                dropUntilNextStream_ = false;
                break;
            }
            if (got < 0) continue;
            partial.insert(partial.end(), chunk.begin(), chunk.begin() + got);
            // With two channels a frame has 8 bytes: 16380 bytes give 2047 whole frames, and the 4
            // bytes left over wait for the next read.
            const std::size_t whole = partial.size() / kFrameBytes;
            std::vector<float> decoded(whole * kChannels);
            std::memcpy(decoded.data(), partial.data(), whole * kFrameBytes);
            partial.erase(partial.begin(), partial.begin() + std::ptrdiff_t(whole * kFrameBytes));
            {
                std::lock_guard lock(mutex_);
                // A stream counts from its first bytes, not from the opening of the pipe, so idle
                // time does not enter the pacing.
                if (!streaming) {
                    streaming = true;
                    streamOpen_ = true;
                    streamStart = std::chrono::steady_clock::now();
                    streamStarts_.push_back(samples_.size() / kChannels);
                }
                // Only the stored copy is emptied; the frames still count below, so a dropped
                // stream runs at normal speed.
                if (dropUntilNextStream_) decoded.clear();
                const std::size_t room =
                    kMaxFrames * kChannels > samples_.size() ? kMaxFrames * kChannels - samples_.size() : 0;
                samples_.insert(samples_.end(), decoded.begin(),
                                decoded.begin() + std::ptrdiff_t(std::min(room, decoded.size())));
            }
            arrived_.notify_all();
            // A real device takes its frames no faster than their rate.
            streamFrames += whole;
            // The deadline is counted from the stream's start, so delays do not add up: after
            // kRateHz / 2 frames it is 500 ms. Meanwhile the pipe fills and holds the writer back.
            std::this_thread::sleep_until(streamStart +
                                          std::chrono::microseconds(streamFrames * 1000000 / kRateHz));
        }
        ::close(fd);
    }
}

std::vector<float> CapturedSoundDevice::samples() const {
    std::lock_guard lock(mutex_);
    return samples_;
}

std::size_t CapturedSoundDevice::frames() const {
    std::lock_guard lock(mutex_);
    return samples_.size() / kChannels;
}

// Returns fewer frames when fewer have been captured.
std::vector<float> CapturedSoundDevice::tail(std::size_t frames) const {
    std::lock_guard lock(mutex_);
    const std::size_t values = std::min(samples_.size(), frames * kChannels);
    return std::vector<float>(samples_.end() - std::ptrdiff_t(values), samples_.end());
}

// Frame positions within samples(), one for each stream begun since the last clear().
std::vector<std::size_t> CapturedSoundDevice::streamStarts() const {
    std::lock_guard lock(mutex_);
    return streamStarts_;
}

bool CapturedSoundDevice::waitForFrames(std::size_t frames, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return samples_.size() / kChannels >= frames; });
}

// Counts from the first sound at or after fromFrame, including any silence that follows it: with
// sound first at frame 1000, a request for 500 is met once 1500 frames are held.
bool CapturedSoundDevice::waitForSound(std::size_t frames, std::chrono::milliseconds limit,
                                       double thresholdDb, std::size_t fromFrame) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] {
        const auto first = firstSoundFrame(samples_, thresholdDb, fromFrame);
        return first && samples_.size() / kChannels >= *first + frames;
    });
}

void CapturedSoundDevice::clear() {
    std::lock_guard lock(mutex_);
    samples_.clear();
    streamStarts_.clear();
    // The rest of a stream still running is discarded too, so what is captured next begins with a
    // new stream; with none open, nothing is dropped.
    dropUntilNextStream_ = streamOpen_;
}

}  // namespace torvelina::e2e

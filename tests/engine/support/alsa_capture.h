#pragma once
// The sound device of the tests: ALSA's default PCM (and a second PCM named
// "torvelina_capture") is the `file` plugin over `null`, writing into a FIFO that a reader
// thread drains into memory. What the output wrote reaches the test sample for sample; the
// FIFO also paces the device to the reader.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace torvelina::engine::testing {

class AlsaCapture {
public:
    // Creates the configuration and the reader on first use; points ALSA_CONFIG_PATH at it.
    static AlsaCapture& instance();

    // Drops everything captured so far.
    void clear();
    // Drops everything until a device stream opened after this call starts.
    void clearForNextStream();
    // Interleaved stereo float samples captured since the last clear.
    std::vector<float> samples();
    std::size_t frames();
    // Waits (bounded) until at least `frames` frames have arrived.
    bool waitForFrames(std::size_t frames, std::chrono::milliseconds limit);
    // Stops keeping samples beyond `frames` frames (the reader keeps draining the FIFO).
    void keepAtMost(std::size_t frames);
    // Drains the device at most this many frames per second from now on (0: as fast as it
    // comes).
    void pace(std::size_t framesPerSecond);

    struct Format {
        int sampleRateHz = 0;
        int channels = 0;
        int bitsPerSample = 0;
    };
    // The format of the stream the device opened last, from its header.
    Format lastFormat();

private:
    AlsaCapture();
    void activate();
    void readLoop();
    void appendSamples(const std::vector<float>& decoded);

    const std::string fifo_;
    const std::string config_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<float> samples_;
    std::size_t keepFrames_ = 0;
    std::size_t paceFramesPerSecond_ = 0;
    std::size_t paced_ = 0;
    std::chrono::steady_clock::time_point paceStart_;
    Format format_;
    std::size_t streams_ = 0;
    bool dropUntilNextStream_ = false;
};

}  // namespace torvelina::engine::testing

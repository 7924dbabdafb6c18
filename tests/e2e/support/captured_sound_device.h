#pragma once
// ALSA's default device for a program under test, captured: the configuration puts a `plug`
// (converting to 32-bit float stereo at 48 kHz) over the `file` plugin over `null`, writing into
// a FIFO that a reader thread drains at the pace of a real device (48,000 frames a second).
// Hand `alsaConfigPath()` to the program as ALSA_CONFIG_PATH. A device stream the program opens
// and closes again marks where its sound starts in the captured samples.

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace torvelina::e2e {

class CapturedSoundDevice {
public:
    static constexpr int kRateHz = 48000;
    static constexpr int kChannels = 2;

    // The FIFO and the configuration go into `folder`.
    explicit CapturedSoundDevice(const QString& folder);
    ~CapturedSoundDevice();
    CapturedSoundDevice(const CapturedSoundDevice&) = delete;
    CapturedSoundDevice& operator=(const CapturedSoundDevice&) = delete;

    // The system's configuration followed by ours, whose default device is the capture.
    QString alsaConfigPath() const;
    // Points this process's ALSA at the capture; before anything here opens a sound device.
    void applyToThisProcess() const;

    // Interleaved stereo samples captured so far (all streams, one after the other).
    std::vector<float> samples() const;
    std::size_t frames() const;
    // The newest `frames` frames captured (all of them when fewer have arrived).
    std::vector<float> tail(std::size_t frames) const;
    // The frame at which each device stream began, in order.
    std::vector<std::size_t> streamStarts() const;
    // Waits until at least `frames` frames have been captured; false when `limit` passes first.
    bool waitForFrames(std::size_t frames, std::chrono::milliseconds limit) const;
    // Waits until `frames` frames have arrived after the first frame louder than `thresholdDb`
    // (looked for from `fromFrame` on).
    bool waitForSound(std::size_t frames, std::chrono::milliseconds limit, double thresholdDb = -40.0,
                      std::size_t fromFrame = 0) const;
    // Forgets everything captured so far, and the rest of a stream still open: the next sound
    // kept is that of the next stream (a program that just ended may still have sound in the FIFO).
    void clear();

private:
    void readLoop();

    QString fifo_;
    QString config_;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<float> samples_;
    std::vector<std::size_t> streamStarts_;
    bool streamOpen_ = false;
    bool dropUntilNextStream_ = false;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

}  // namespace torvelina::e2e

/*
 * Backs the output tests with three layers: the backend looks up a setup by id and hands out a
 * device, the device checks and configures formats, and a stream object shared with the test does
 * the buffer arithmetic. The output under test polls and writes from one side while the test
 * consumes frames or injects faults from the other, with the stream's mutex between them. Free
 * room is signalled through an eventfd, so a poll really sleeps until there is work. The stream
 * has to be configured before it can take frames, because its buffer size starts at zero.
 */
#pragma once
// A sound system without a sound card: endpoints with a chosen set of accepted formats, devices
// that are busy, refuse to configure, underrun or disappear mid-play. The opened stream records
// every byte written to it; the test frees room in its buffer as a card would by playing.

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/engine/output/pcm_backend.h"

namespace torvelina::engine::testing {

// The device most exclusive-output tests open.
inline const std::string kDac = "hw:CARD=DAC,DEV=0";

// Errors are negative error numbers. The code tests for values below zero, so the default of 0
// injects no failure.
struct FakeDeviceSetup {
    std::string name{};
    std::vector<ExclusiveFormat> accepted{};
    std::optional<PcmMixFormat> mix{};
    int busyOpens = 0;  // this many opens fail with EBUSY, then opens succeed
    int openError = 0;  // every open fails with this (after the busy ones)
    int configureError = 0;
    int startError = 0;
};

// What the card holds and has played; shared by the opened device and the test.
class FakeStream {
public:
    // Non-blocking, so that the read in updateSignal() can never hang while the mutex is held.
    FakeStream() : eventFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~FakeStream() { ::close(eventFd_); }

    // The card plays `frames` frames, making room for as many.
    void consume(std::uint32_t frames) {
        std::lock_guard lock(mutex_);
        // Capped at the buffer size: with 480 of 960 frames free, consuming 1000 leaves 960 free,
        // an empty buffer. Running empty does not raise an underrun by itself; a test has to call
        // underrun() for that.
        room_ = std::min(room_ + frames, bufferFrames_);
        updateSignal();
    }
    void disappear() {
        // Nothing resets this flag, so a stream that is gone stays gone. The signal update wakes a
        // thread that is sleeping in poll.
        std::lock_guard lock(mutex_);
        gone_ = true;
        updateSignal();
    }
    void underrun() {
        std::lock_guard lock(mutex_);
        xrun_ = true;
        updateSignal();
    }
    // The card keeps answering `error` (a negative error number) from now on.
    void fail(int error) {
        std::lock_guard lock(mutex_);
        failure_ = error;
        updateSignal();
    }
    // Waits until at least `bytes` bytes were written (bounded, so a broken output fails the test).
    bool waitForBytes(std::size_t bytes) {
        // The count runs from the creation of the stream, pre-roll included, because the recording
        // is never cleared. Returns false when the time runs out.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return written_.size() >= bytes; });
    }
    bool waitForStarts(int starts) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return starts_ >= starts; });
    }
    std::vector<std::uint8_t> written() const {
        std::lock_guard lock(mutex_);
        return written_;
    }
    int starts() const {
        std::lock_guard lock(mutex_);
        return starts_;
    }
    bool started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }
    std::uint32_t bufferFrames() const {
        std::lock_guard lock(mutex_);
        return bufferFrames_;
    }

    // The device's side.
    void configure(std::uint32_t periodFrames, std::uint32_t periods, std::uint32_t bytesPerFrame) {
        // The buffer starts empty, so all of it is room: 480 frames in 2 periods give 960 free
        // frames, and the descriptor becomes ready at once.
        std::lock_guard lock(mutex_);
        periodFrames_ = periodFrames;
        bufferFrames_ = periodFrames * periods;
        room_ = bufferFrames_;
        bytesPerFrame_ = bytesPerFrame;
        updateSignal();
    }
    int fd() const { return eventFd_; }
    int start(int error) {
        // A missing device outranks the injected error. Refused starts are not counted, so
        // waitForStarts() sees successful ones alone.
        std::lock_guard lock(mutex_);
        if (gone_) return -ENODEV;
        if (error < 0) return error;
        started_ = true;
        ++starts_;
        changed_.notify_all();
        return 0;
    }
    // Drops what was queued, which frees the whole buffer. The recording is kept, so a test can
    // still compare it after stopping.
    int stop() {
        std::lock_guard lock(mutex_);
        if (gone_) return -ENODEV;
        started_ = false;
        room_ = bufferFrames_;
        updateSignal();
        return 0;
    }
    long available() {
        // Checked from the most lasting state to the least: a lost device, then a standing
        // failure, then an underrun that recover() can clear. write() uses the same order, so both
        // calls report the same cause.
        std::lock_guard lock(mutex_);
        if (gone_) return -ENODEV;
        if (failure_ < 0) return failure_;
        if (xrun_) return -EPIPE;
        return room_;
    }
    long write(const std::uint8_t* frames, std::uint32_t count) {
        std::lock_guard lock(mutex_);
        if (gone_) return -ENODEV;
        if (failure_ < 0) return failure_;
        if (xrun_) return -EPIPE;
        // Takes as much as fits, like a non-blocking PCM: 960 frames offered with 480 free returns
        // 480, and the caller must offer the rest again. A full buffer answers -EAGAIN.
        const std::uint32_t taken = std::min(count, room_);
        if (taken == 0) return -EAGAIN;
        written_.insert(written_.end(), frames, frames + static_cast<std::size_t>(taken) * bytesPerFrame_);
        room_ -= taken;
        updateSignal();
        changed_.notify_all();
        return taken;
    }
    int recover(int error) {
        std::lock_guard lock(mutex_);
        if (gone_) return -ENODEV;
        // An underrun is the one error that can be repaired; others come back unchanged.
        // Afterwards the stream is stopped with an empty buffer, so the caller has to refill it
        // and call start() again.
        if (error != -EPIPE) return error;
        xrun_ = false;
        started_ = false;
        room_ = bufferFrames_;
        updateSignal();
        return 0;
    }
    unsigned short events() {
        // Underruns and failures are shown as "writable", so the caller goes on to available() or
        // write() and gets the actual error number there.
        std::lock_guard lock(mutex_);
        if (gone_) return POLLERR;
        return (xrun_ || failure_ < 0 || room_ >= periodFrames_) ? POLLOUT : 0;
    }

private:
    // The descriptor is readable exactly while the filler has something to do.
    void updateSignal() {
        // The caller must hold the mutex. Without the check for a non-zero period, a stream not
        // yet configured would count as ready, since 0 free frames is not less than a period of 0.
        const bool ready = gone_ || xrun_ || failure_ < 0 || (periodFrames_ > 0 && room_ >= periodFrames_);
        std::uint64_t value = 0;
        // The eventfd is touched on a change of state alone, which keeps its counter at 0 or 1, so
        // a single read is enough to make it quiet again.
        if (ready && !signalled_) {
            value = 1;
            [[maybe_unused]] auto r = ::write(eventFd_, &value, sizeof value);
        } else if (!ready && signalled_) {
            [[maybe_unused]] auto r = ::read(eventFd_, &value, sizeof value);
        }
        signalled_ = ready;
    }

    int eventFd_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint32_t periodFrames_ = 0;
    std::uint32_t bufferFrames_ = 0;
    std::uint32_t room_ = 0;
    std::uint32_t bytesPerFrame_ = 0;
    bool gone_ = false;
    bool xrun_ = false;
    int failure_ = 0;
    bool started_ = false;
    bool signalled_ = false;
    int starts_ = 0;
    std::vector<std::uint8_t> written_;
};

// Keeps the copy of the setup made at opening, so later changes in the backend affect the next
// open, not this device. The stream is shared, so its recording outlives the device.
class FakePcmDevice final : public PcmPlaybackDevice {
public:
    FakePcmDevice(FakeDeviceSetup setup, std::shared_ptr<FakeStream> stream)
        : setup_(std::move(setup)), stream_(std::move(stream)) {}

    std::string name() const override { return setup_.name; }
    int testFormat(const ExclusiveFormat& format) override {
        return std::find(setup_.accepted.begin(), setup_.accepted.end(), format) != setup_.accepted.end()
                   ? 0
                   : -EINVAL;
    }
    int configure(const ExclusiveFormat& format, std::uint32_t periodUs, PcmStreamLayout& layout) override {
        // The injected error comes before the format check, so it shows up even for a format the
        // device would refuse.
        if (setup_.configureError < 0) return setup_.configureError;
        if (testFormat(format) != 0) return -EINVAL;
        // 44100 Hz with a period of 10000 us gives 441 frames. The product is 64-bit because
        // 384000 Hz times 20000 us is already 7.68 billion.
        layout.periodFrames =
            static_cast<std::uint32_t>(std::uint64_t{format.sampleRateHz} * periodUs / 1000000);
        layout.periodsPerBuffer = 2;
        stream_->configure(layout.periodFrames, layout.periodsPerBuffer,
                           bytesPerSampleOf(format.kind) * format.channels);
        return 0;
    }
    int pollDescriptorCount() override { return 1; }
    int stop() override { return stream_->stop(); }
    int start() noexcept override { return stream_->start(setup_.startError); }
    int fillPollDescriptors(pollfd* fds, int count) noexcept override {
        if (count < 1) return 0;
        // An eventfd announces work by becoming readable, hence POLLIN on a playback device;
        // pollEvents() then translates the state into POLLOUT or POLLERR.
        fds[0] = pollfd{stream_->fd(), POLLIN, 0};
        return 1;
    }
    int pollEvents(pollfd*, int, unsigned short* revents) noexcept override {
        *revents = stream_->events();
        return 0;
    }
    long availableFrames() noexcept override { return stream_->available(); }
    long writeFrames(const std::uint8_t* frames, std::uint32_t count) noexcept override {
        return stream_->write(frames, count);
    }
    int recover(int error) noexcept override { return stream_->recover(error); }

private:
    FakeDeviceSetup setup_;
    std::shared_ptr<FakeStream> stream_;
};

class FakePcmBackend final : public PcmBackend {
public:
    void addDevice(const std::string& id, FakeDeviceSetup setup) {
        endpoints_.push_back({id, setup.name});
        setups_[id] = std::move(setup);
    }
    void setDefault(std::string id) { defaultId_ = std::move(id); }
    void setDefaultDescription(std::string text) { defaultDescription_ = std::move(text); }
    // Returns the stored setup for changing before the next open; an id that was never added
    // throws.
    FakeDeviceSetup& setup(const std::string& id) { return setups_.at(id); }
    // The stream of the device opened last (for playback checks).
    std::shared_ptr<FakeStream> lastStream() const { return lastStream_; }
    int opens() const { return opens_; }

    std::vector<PcmEndpoint> playbackEndpoints() override { return endpoints_; }
    std::string defaultEndpointId() override { return defaultId_; }
    std::string defaultOutputDescription() override { return defaultDescription_; }
    std::optional<PcmMixFormat> sharedMixFormat(const std::string& id) override {
        const auto found = setups_.find(id);
        return found == setups_.end() ? std::nullopt : found->second.mix;
    }
    Result<std::unique_ptr<PcmPlaybackDevice>> openPlayback(const std::string& id) override {
        // Counts attempts, failed ones included.
        ++opens_;
        const auto found = setups_.find(id);
        if (found == setups_.end()) return Error{"fake: no such device", -ENODEV};
        // A reference, so that the busy counter goes down in the stored setup: with busyOpens = 1
        // the first open fails and the second gets past this check.
        FakeDeviceSetup& setup = found->second;
        if (setup.busyOpens > 0) {
            --setup.busyOpens;
            return Error{"fake: busy", -EBUSY};
        }
        if (setup.openError < 0) return Error{"fake: refused", setup.openError};
        // Each successful open gets a fresh stream, so a test must call lastStream() after the
        // open it wants to watch.
        lastStream_ = std::make_shared<FakeStream>();
        return std::unique_ptr<PcmPlaybackDevice>(std::make_unique<FakePcmDevice>(setup, lastStream_));
    }

private:
    std::vector<PcmEndpoint> endpoints_;
    std::map<std::string, FakeDeviceSetup> setups_;
    std::string defaultId_;
    std::string defaultDescription_;
    std::shared_ptr<FakeStream> lastStream_;
    int opens_ = 0;
};

// Every probe format at these rates, in these kinds, stereo.
inline std::vector<ExclusiveFormat> formatsAt(std::initializer_list<std::uint32_t> ratesHz,
                                              std::initializer_list<ExclusiveSampleKind> kinds) {
    std::vector<ExclusiveFormat> formats;
    for (auto rate : ratesHz)
        for (auto kind : kinds) formats.push_back({rate, kind, 2});
    return formats;
}

}  // namespace torvelina::engine::testing

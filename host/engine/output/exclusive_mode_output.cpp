/*
 * Plays a stream by handing the device one period at a time from a dedicated thread. open() claims
 * the device, checks the format and sizes the buffers; start() pre-rolls, launches the thread and
 * then the device; stop() joins the thread before stopping the device. The loop sleeps in poll,
 * and when there is room pump() takes bytes from the filler and writes them, while recoverOrFail()
 * decides whether an error ends playback. During playback the control and filler threads signal
 * each other through atomics and an eventfd.
 */
#include "host/engine/output/exclusive_mode_output.h"

#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/engine/output/wasapi_error_text.h"

namespace torvelina::engine {

namespace {

// How long the filler thread sleeps on a device that stopped signalling before it looks at the
// running flag again.
constexpr int kWaitTimeoutMs = 2000;
// Above ordinary desktop threads, below the kernel's own interrupt threads (50).
constexpr int kFillerPriority = 20;

// Tries priority 20 first, then once more at the process's RLIMIT_RTPRIO when that is lower: with
// a limit of 10 the second call asks for 10. With a limit of 0, or of 20 and above, a lower retry
// would not help, so it returns false and the thread keeps its normal scheduling.
bool raiseToRealtime() noexcept {
    sched_param param{};
    param.sched_priority = std::min(kFillerPriority, sched_get_priority_max(SCHED_FIFO));
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) return true;
    // Users in an audio group often may use real-time priorities only up to a limit.
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0 &&
        limit.rlim_cur < static_cast<rlim_t>(param.sched_priority)) {
        param.sched_priority = static_cast<int>(limit.rlim_cur);
        return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    }
    return false;
}

void returnToNormalPriority() noexcept {
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
}

std::string formatRefusedText(const ExclusiveFormat& format, int error) {
    return "устройство не принимает " + std::to_string(format.sampleRateHz) + " Гц / " +
           std::string(sampleKindName(format.kind)) + ": " + WasapiErrorText(error);
}

}  // namespace

ExclusiveModeOutput::ExclusiveModeOutput(PcmBackend& backend, Options options)
    : backend_(backend), options_(options) {}

ExclusiveModeOutput::~ExclusiveModeOutput() { close(); }

// The failure exit of open(): releases whatever was acquired so far, then builds the error. A code
// of 0 means no ALSA error stands behind the text.
Result<void> ExclusiveModeOutput::fail(std::string text, int alsaError) {
    close();
    return Error{std::move(text), alsaError};
}

Result<void> ExclusiveModeOutput::open(const std::string& deviceId, const ExclusiveFormat& format,
                                       ExclusiveFillerFn filler) {
    close();
    if (!filler) return fail("не задан наполнитель буфера");
    if (format.sampleRateHz == 0 || format.channels == 0) return fail("пустой формат");
    // A kind from outside the enum has size 0; refusing it before the device is touched keeps a
    // zero frame size out of the buffer arithmetic.
    if (bytesPerSampleOf(format.kind) == 0) {
        return fail("устройство не принимает " + std::to_string(format.sampleRateHz) +
                        " Гц: " + WasapiErrorText(-EINVAL),
                    -EINVAL);
    }

    const std::string id = deviceId.empty() ? backend_.defaultEndpointId() : deviceId;
    if (id.empty()) return fail("устройство не найдено: " + WasapiErrorText(-ENODEV), -ENODEV);
    auto opened = backend_.openPlayback(id);
    if (!opened) {
        // Errors are passed on as negative ALSA numbers, so a zero or positive code is replaced by
        // -ENODEV.
        const int error = opened.error().code < 0 ? opened.error().code : -ENODEV;
        // A name that leads nowhere is "not found"; a device that exists but refuses is "not opened".
        if (classifyAlsaError(error) == AlsaFailure::DeviceGone) {
            return fail("устройство не найдено: " + WasapiErrorText(error), error);
        }
        return fail("не удалось открыть устройство: " + WasapiErrorText(error), error);
    }
    device_ = std::move(opened).value();
    deviceName_ = device_->name();

    if (const int refused = device_->testFormat(format); refused != 0) {
        const int error = refused < 0 ? refused : -EINVAL;
        return fail(formatRefusedText(format, error), error);
    }
    PcmStreamLayout layout;
    if (const int error = device_->configure(format, options_.periodUs, layout); error < 0) {
        return fail("эксклюзивный режим не открылся: " + WasapiErrorText(error), error);
    }

    // Non-blocking so that drainStop() returns at once when nothing was signalled.
    stopEventFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEventFd_ < 0) return fail("не удалось создать событие вывода", -errno);
    const int descriptors = device_->pollDescriptorCount();
    if (descriptors <= 0) {
        const int error = descriptors < 0 ? descriptors : -EINVAL;
        return fail("устройство не приняло событие: " + WasapiErrorText(error), error);
    }
    // pump() advances by this period; with 0 it would write zero frames and never use up the
    // available count.
    if (layout.periodFrames == 0) {
        return fail("не удалось узнать размер буфера: " + WasapiErrorText(-EINVAL), -EINVAL);
    }

    format_ = format;
    bufferFrames_ = layout.periodFrames;
    // Stereo Int24Packed gives 3 × 2 = 6 bytes a frame, so a 441-frame period takes 2646 bytes.
    bytesPerFrame_ = bytesPerSampleOf(format.kind) * format.channels;
    periodBuffer_.assign(static_cast<std::size_t>(bufferFrames_) * bytesPerFrame_, 0);
    pollFds_.assign(static_cast<std::size_t>(descriptors) + 1, pollfd{});
    filler_ = std::move(filler);
    // Set last: until then close(), reached through fail(), skips stop() and only releases what
    // open() acquired.
    opened_ = true;
    return {};
}

Result<void> ExclusiveModeOutput::start() {
    if (!opened_) return Error{"устройство не открыто"};
    if (running_.load(std::memory_order_acquire)) return {};
    // A filler thread that ended on a device failure has left its loop; collect it first.
    if (thread_.joinable()) thread_.join();

    // Fill the whole device buffer first so that the device starts on sound, not on an underrun.
    // A device that cannot say how much room it has simply starts empty.
    pump();

    // The loop leaves without reading the stop event, so an earlier stop() can leave its signal
    // behind; undrained, it would end the new thread at its first poll.
    drainStop();
    deviceLost_.store(false, std::memory_order_release);
    failureError_.store(0, std::memory_order_release);
    underrunCount_.store(0, std::memory_order_relaxed);
    // Must precede the thread, whose loop tests this flag first and would otherwise leave at once.
    running_.store(true, std::memory_order_release);
    try {
        thread_ = std::thread([this] { fillerLoop(); });
    } catch (const std::system_error& error) {
        running_.store(false, std::memory_order_release);
        device_->stop();
        // The exception carries a positive errno while codes here are negative, so EAGAIN becomes
        // -EAGAIN.
        const int code = -error.code().value();
        return Error{"запуск не удался: " + WasapiErrorText(code), code};
    }

    // The device starts after the thread, so a refiller already exists when playback begins to
    // consume. On failure the signal must come before the join, because the thread may be asleep
    // in poll for up to 2 seconds.
    if (const int error = device_->start(); error < 0) {
        running_.store(false, std::memory_order_release);
        signalStop();
        thread_.join();
        device_->stop();
        return Error{"запуск не удался: " + WasapiErrorText(error), error};
    }
    return {};
}

Result<void> ExclusiveModeOutput::stop() {
    if (!opened_) return {};
    if (thread_.joinable()) {
        // A thread cannot join itself, so a filler that calls stop() gets -EDEADLK instead of a
        // deadlock.
        if (thread_.get_id() == std::this_thread::get_id()) {
            return Error{"остановка не удалась: " + WasapiErrorText(-EDEADLK), -EDEADLK};
        }
        running_.store(false, std::memory_order_release);
        signalStop();
        thread_.join();
    }
    running_.store(false, std::memory_order_release);
    // The filler thread has been joined by now, so it cannot write while the device stops. This
    // also runs when the loop had already ended on a failure.
    if (const int error = device_->stop(); error < 0) {
        return Error{"остановка не удалась: " + WasapiErrorText(error), error};
    }
    return {};
}

// Also cleans up after a half-finished open(), so each step tolerates something never acquired.
// deviceLost_ and failureError_ are left as they are and stay readable until the next start()
// clears them.
void ExclusiveModeOutput::close() {
    // Closing is not refused: a device that will not stop is released all the same.
    if (opened_) (void)stop();
    device_.reset();
    if (stopEventFd_ >= 0) ::close(stopEventFd_);
    stopEventFd_ = -1;
    filler_ = nullptr;
    opened_ = false;
    bufferFrames_ = 0;
    bytesPerFrame_ = 0;
    format_ = ExclusiveFormat{0, ExclusiveSampleKind::Int16, 2};
    deviceName_.clear();
    periodBuffer_.clear();
    periodBuffer_.shrink_to_fit();
    pollFds_.clear();
}

double ExclusiveModeOutput::latencyMs() const {
    if (format_.sampleRateHz == 0) return 0.0;
    // Covers one period, not the whole device buffer: 441 frames at 44100 Hz give 10 ms.
    return static_cast<double>(bufferFrames_) * 1000.0 / static_cast<double>(format_.sampleRateHz);
}

void ExclusiveModeOutput::signalStop() noexcept {
    if (stopEventFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stopEventFd_, &one, sizeof one);
}

void ExclusiveModeOutput::drainStop() noexcept {
    if (stopEventFd_ < 0) return;
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(stopEventFd_, &count, sizeof count);
}

long ExclusiveModeOutput::pump() noexcept {
    long available = device_->availableFrames();
    if (available < 0) return available;
    while (available > 0) {
        // With 1000 free frames and a 441-frame period, the passes are 441, 441 and 118 frames.
        const auto frames = static_cast<std::uint32_t>(std::min<long>(available, bufferFrames_));
        std::uint8_t* buffer = periodBuffer_.data();
        const std::uint32_t written = std::min(filler_(buffer, frames), frames);
        if (written < frames) {
            // Zero bytes are silence in all five sample kinds. If the filler wrote 400 of 441
            // four-byte frames, the 164 bytes from offset 1600 are cleared; otherwise the tail of
            // an earlier period would be heard again.
            std::memset(buffer + static_cast<std::size_t>(written) * bytesPerFrame_, 0,
                        static_cast<std::size_t>(frames - written) * bytesPerFrame_);
        }
        const long accepted = device_->writeFrames(buffer, frames);
        if (accepted == -EAGAIN) return 0;
        if (accepted < 0) return accepted;
        available -= frames;
    }
    return 0;
}

// -EPIPE is an underrun and -ESTRPIPE a suspend; both are counted before recovery is tried. If
// recovery fails, its error replaces the original and is the one recorded.
bool ExclusiveModeOutput::recoverOrFail(long error) noexcept {
    if (error == -EPIPE || error == -ESTRPIPE) {
        underrunCount_.fetch_add(1, std::memory_order_relaxed);
        const int recovered = device_->recover(static_cast<int>(error));
        if (recovered == 0) return true;
        error = recovered;
    }
    // Stored before the loop clears running_ with release order, so a thread that sees isRunning()
    // turn false after this failure also sees its cause.
    failureError_.store(static_cast<int>(error), std::memory_order_release);
    if (classifyAlsaError(static_cast<int>(error)) == AlsaFailure::DeviceGone) {
        deviceLost_.store(true, std::memory_order_release);
    }
    return false;
}

void ExclusiveModeOutput::fillerLoop() noexcept {
    const bool realtime = options_.realtimePriority && raiseToRealtime();
    const int deviceFds = static_cast<int>(pollFds_.size()) - 1;
    bool needsStart = false;  // after an underrun the stream is prepared again and waits for data
    while (running_.load(std::memory_order_acquire)) {
        device_->fillPollDescriptors(pollFds_.data(), deviceFds);
        // The stop event takes the slot after the device's descriptors, so one poll waits for
        // both.
        pollFds_[deviceFds] = pollfd{stopEventFd_, POLLIN, 0};
        const int ready = ::poll(pollFds_.data(), pollFds_.size(), kWaitTimeoutMs);
        // A timeout is not a failure; it only leads back to the running_ check.
        if (ready == 0) continue;
        if (ready < 0) {
            if (errno == EINTR) continue;
            failureError_.store(-errno, std::memory_order_release);
            break;
        }
        // Tested before the device's events, so a stop request ends the loop without another
        // write.
        if (pollFds_[deviceFds].revents & POLLIN) break;

        unsigned short revents = 0;
        // ALSA's raw descriptor events need not match the stream's state, so they are translated
        // before POLLOUT is looked for.
        if (const int error = device_->pollEvents(pollFds_.data(), deviceFds, &revents); error < 0) {
            if (!recoverOrFail(error)) break;
            needsStart = true;
            continue;
        }
        if ((revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL)) == 0) continue;
        if (const long error = pump(); error < 0) {
            if (!recoverOrFail(error)) break;
            needsStart = true;
            continue;
        }
        if (revents & (POLLERR | POLLHUP | POLLNVAL)) {
            // The device reports trouble but no error a stream call could name: it went away.
            if (!recoverOrFail(-ENODEV)) break;
        }
        // Placed after pump() so that a recovered stream is refilled before it is started again.
        if (needsStart) {
            needsStart = false;
            if (const int error = device_->start(); error < 0 && !recoverOrFail(error)) break;
        }
    }
    // Leaving on a failure: the output no longer plays, and says so.
    running_.store(false, std::memory_order_release);
    if (realtime) returnToNormalPriority();
}

}  // namespace torvelina::engine

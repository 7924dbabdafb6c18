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
           std::string(sampleKindName(format.kind)) + ": " + deviceErrorText(error);
}

}  // namespace

ExclusiveModeOutput::ExclusiveModeOutput(PcmBackend& backend, Options options)
    : backend_(backend), options_(options) {}

ExclusiveModeOutput::~ExclusiveModeOutput() { close(); }

bool ExclusiveModeOutput::fail(std::string* errorText, std::string text) {
    if (errorText) *errorText = std::move(text);
    close();
    return false;
}

bool ExclusiveModeOutput::open(const std::string& deviceId, const ExclusiveFormat& format,
                               ExclusiveFillerFn filler, std::string* errorText) {
    close();
    if (!filler) return fail(errorText, "не задан наполнитель буфера");
    if (format.sampleRateHz == 0 || format.channels == 0) return fail(errorText, "пустой формат");
    if (bytesPerSampleOf(format.kind) == 0) {
        return fail(errorText, "устройство не принимает " + std::to_string(format.sampleRateHz) +
                                   " Гц: " + WasapiErrorText(device_code::kUnsupportedFormat));
    }

    const std::string id = deviceId.empty() ? backend_.defaultEndpointId() : deviceId;
    if (id.empty()) return fail(errorText, "устройство не найдено: " + deviceErrorText(-ENODEV));
    PcmOpenResult opened = backend_.openPlayback(id);
    if (!opened.device) {
        const int error = opened.error < 0 ? opened.error : -ENODEV;
        // A name that leads nowhere is "not found"; a device that exists but refuses is "not opened".
        if (deviceErrorCode(error) == device_code::kDeviceInvalidated) {
            return fail(errorText, "устройство не найдено: " + deviceErrorText(error));
        }
        return fail(errorText, "не удалось открыть устройство: " + deviceErrorText(error));
    }
    device_ = std::move(opened.device);
    deviceName_ = device_->name();

    if (const int refused = device_->testFormat(format); refused != 0) {
        return fail(errorText, formatRefusedText(format, refused < 0 ? refused : -EINVAL));
    }
    PcmStreamLayout layout;
    if (const int error = device_->configure(format, options_.periodUs, layout); error < 0) {
        return fail(errorText, "эксклюзивный режим не открылся: " + deviceErrorText(error));
    }

    stopEventFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEventFd_ < 0) return fail(errorText, "не удалось создать событие вывода");
    const int descriptors = device_->pollDescriptorCount();
    if (descriptors <= 0) {
        return fail(errorText, "устройство не приняло событие: " +
                                   deviceErrorText(descriptors < 0 ? descriptors : -EINVAL));
    }
    if (layout.periodFrames == 0) {
        return fail(errorText, "не удалось узнать размер буфера: " + deviceErrorText(-EINVAL));
    }

    format_ = format;
    bufferFrames_ = layout.periodFrames;
    bytesPerFrame_ = bytesPerSampleOf(format.kind) * format.channels;
    periodBuffer_.assign(static_cast<std::size_t>(bufferFrames_) * bytesPerFrame_, 0);
    pollFds_.assign(static_cast<std::size_t>(descriptors) + 1, pollfd{});
    filler_ = std::move(filler);
    opened_ = true;
    return true;
}

bool ExclusiveModeOutput::start(std::string* errorText) {
    if (!opened_) {
        if (errorText) *errorText = "устройство не открыто";
        return false;
    }
    if (running_.load(std::memory_order_acquire)) return true;
    // A filler thread that ended on a device failure has left its loop; collect it first.
    if (thread_.joinable()) thread_.join();

    // Fill the whole device buffer first so that the device starts on sound, not on an underrun.
    // A device that cannot say how much room it has simply starts empty.
    pump();

    drainStop();
    deviceLost_.store(false, std::memory_order_release);
    failureCode_.store(0, std::memory_order_release);
    underrunCount_.store(0, std::memory_order_relaxed);
    running_.store(true, std::memory_order_release);
    try {
        thread_ = std::thread([this] { fillerLoop(); });
    } catch (const std::system_error& error) {
        running_.store(false, std::memory_order_release);
        device_->stop();
        if (errorText) {
            *errorText = "запуск не удался: " +
                         WasapiErrorText(device_code::kErrorNumberPrefix |
                                         (static_cast<std::uint32_t>(error.code().value()) & 0xFFFFu));
        }
        return false;
    }

    if (const int error = device_->start(); error < 0) {
        running_.store(false, std::memory_order_release);
        signalStop();
        thread_.join();
        device_->stop();
        if (errorText) *errorText = "запуск не удался: " + deviceErrorText(error);
        return false;
    }
    return true;
}

bool ExclusiveModeOutput::stop(std::string* errorText) {
    if (!opened_) return true;
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            if (errorText) *errorText = "остановка не удалась: " + deviceErrorText(-EDEADLK);
            return false;
        }
        running_.store(false, std::memory_order_release);
        signalStop();
        thread_.join();
    }
    running_.store(false, std::memory_order_release);
    if (const int error = device_->stop(); error < 0) {
        if (errorText) *errorText = "остановка не удалась: " + deviceErrorText(error);
        return false;
    }
    return true;
}

void ExclusiveModeOutput::close() {
    if (opened_) stop(nullptr);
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
        const auto frames = static_cast<std::uint32_t>(std::min<long>(available, bufferFrames_));
        std::uint8_t* buffer = periodBuffer_.data();
        const std::uint32_t written = std::min(filler_(buffer, frames), frames);
        if (written < frames) {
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

bool ExclusiveModeOutput::recoverOrFail(long error) noexcept {
    if (error == -EPIPE || error == -ESTRPIPE) {
        underrunCount_.fetch_add(1, std::memory_order_relaxed);
        const int recovered = device_->recover(static_cast<int>(error));
        if (recovered == 0) return true;
        error = recovered;
    }
    const std::uint32_t code = deviceErrorCode(static_cast<int>(error));
    failureCode_.store(code, std::memory_order_release);
    if (code == device_code::kDeviceInvalidated) deviceLost_.store(true, std::memory_order_release);
    return false;
}

void ExclusiveModeOutput::fillerLoop() noexcept {
    const bool realtime = options_.realtimePriority && raiseToRealtime();
    const int deviceFds = static_cast<int>(pollFds_.size()) - 1;
    bool needsStart = false;  // after an underrun the stream is prepared again and waits for data
    while (running_.load(std::memory_order_acquire)) {
        device_->fillPollDescriptors(pollFds_.data(), deviceFds);
        pollFds_[deviceFds] = pollfd{stopEventFd_, POLLIN, 0};
        const int ready = ::poll(pollFds_.data(), pollFds_.size(), kWaitTimeoutMs);
        if (ready == 0) continue;
        if (ready < 0) {
            if (errno == EINTR) continue;
            failureCode_.store(deviceErrorCode(-errno), std::memory_order_release);
            break;
        }
        if (pollFds_[deviceFds].revents & POLLIN) break;

        unsigned short revents = 0;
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

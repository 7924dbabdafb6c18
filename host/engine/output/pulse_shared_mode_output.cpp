/*
 * Plays rendered float stereo through a PulseAudio server, with a context and a stream that live
 * on a threaded main loop. Control calls take the loop's lock, send a request and poll for its
 * answer, while the loop's own thread runs the callbacks that render audio and notice losses. The
 * connection comes first and can outlive several streams; one that dropped is rebuilt by the next
 * open. A stream opens paused, start resumes it, and stop pauses it with its queued audio kept.
 * Atomics tell both threads whether playback is wanted, whether it was lost and how many frames
 * are queued.
 */
#include "host/engine/output/pulse_shared_mode_output.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/base/sound_server_identity.h"

namespace torvelina::engine {
namespace {

using namespace std::chrono_literals;

constexpr int kPulseChannels = 2;
constexpr std::uint32_t kPulseDefaultRateHz = 48000;
// Bounds the wait for a reconnection made by open and for a new stream to become ready. Single
// commands on a working connection get the shorter limit below.
constexpr std::chrono::milliseconds kServerAnswerLimit = 2s;
constexpr std::chrono::milliseconds kCommandLimit = 1s;
// One write never renders fewer periods than fit the latency target, so the scratch holds them.
constexpr std::size_t kMinimumScratchPeriods = 8;
constexpr const char* kServerFailed = "Sound server failed: ";
constexpr const char* kServerStreamFailed = "Sound server stream failed: ";

// The context can hold error 0 although a call failed; PA_ERR_UNKNOWN then takes its place, so a
// failure is not described as success.
std::string pulseErrorText(pa_context* context) {
    const int error = context != nullptr ? pa_context_errno(context) : PA_ERR_CONNECTIONREFUSED;
    return pa_strerror(error != 0 ? error : PA_ERR_UNKNOWN);
}

// Lives on the stack of sinkDescription, so its query has to be finished or cancelled before that
// method returns.
struct SinkLookup {
    bool done = false;
    std::optional<std::string> description;
};

// The library calls this with the sink's info and then again with a null info and endOfList set.
// When no sink matches, the description stays unset, which tells an unknown sink from a known one
// without a description; the latter gets its name instead.
void sinkInfoArrived(pa_context*, const pa_sink_info* info, int endOfList, void* lookup) {
    auto* result = static_cast<SinkLookup*>(lookup);
    if (info != nullptr) {
        result->description = info->description != nullptr && info->description[0] != '\0'
                                  ? std::string(info->description)
                                  : std::string(info->name != nullptr ? info->name : "");
    }
    if (endOfList != 0) result->done = true;
}

}  // namespace

// When the connection fails, connectContext has already freed what it made, so the destructor of
// the dropped object finds nothing left to free.
Result<std::unique_ptr<PulseSharedModeOutput>> PulseSharedModeOutput::connect(std::chrono::milliseconds limit) {
    std::unique_ptr<PulseSharedModeOutput> output(new PulseSharedModeOutput());
    TORVELINA_TRY(output->connectContext(limit));
    return output;
}

PulseSharedModeOutput::~PulseSharedModeOutput() {
    close();
    disconnectContext();
}

// The caller holds the loop's lock exactly once: the lock can nest, and an outer hold would
// survive the unlock here and keep the loop's thread from ever answering. It must not run on that
// thread either. The lock is held again on return, but state read before the call may have changed
// meanwhile. The condition is tested before the deadline, so an answer already there counts even
// with a limit of 0.
template <class Done>
bool PulseSharedModeOutput::awaitLocked(Done done, std::chrono::milliseconds limit) {
    // The loop has no timed wait; the control thread looks again every millisecond, with the loop
    // unlocked in between so its thread can deliver the answer.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pa_threaded_mainloop_unlock(loop_);
        std::this_thread::sleep_for(1ms);
        pa_threaded_mainloop_lock(loop_);
    }
    return true;
}

// Takes over the caller's reference and drops it on both outcomes. A null operation, which the
// library returns when a request could not be sent, gives false. True means that the operation has
// ended, and says nothing about its result.
bool PulseSharedModeOutput::awaitOperation(pa_operation* operation, std::chrono::milliseconds limit) {
    if (operation == nullptr) return false;
    const bool done =
        awaitLocked([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, limit);
    // Cancelling keeps a late answer from calling back into a lookup that has already left the
    // stack.
    if (!done) pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return done;
}

Result<void> PulseSharedModeOutput::connectContext(std::chrono::milliseconds limit) {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) return Result<void>::failure(std::string(kServerFailed) + "no main loop");
    pa_threaded_mainloop_set_name(loop_, "torvelina-pulse");
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, kSoundServerApplicationName);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, kSoundServerApplicationId);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, kSoundServerIconName);
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), kSoundServerApplicationName,
                                            properties);
    pa_proplist_free(properties);
    if (context_ == nullptr) {
        disconnectContext();
        return Result<void>::failure(std::string(kServerFailed) + "no context");
    }
    // Until the loop is started below, no other thread touches the context, so these calls need no
    // lock.
    pa_context_set_state_callback(context_, &PulseSharedModeOutput::contextStateChanged, this);
    // Never starts a server: where none runs, the output is ALSA's.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        // Copied before the context that holds the error is freed.
        const std::string why = pulseErrorText(context_);
        disconnectContext();
        return Result<void>::failure(kServerFailed + why);
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
        disconnectContext();
        return Result<void>::failure(std::string(kServerFailed) + "the main loop did not start");
    }
    pa_threaded_mainloop_lock(loop_);
    const bool settled = awaitLocked(
        [this] {
            // The wait ends on success or failure alike; the connecting and authorising states in
            // between are good but not ready, so they keep it going.
            const pa_context_state_t state = pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        limit);
    const bool ready = settled && pa_context_get_state(context_) == PA_CONTEXT_READY;
    const std::string why = ready ? std::string() : settled ? pulseErrorText(context_) : "no answer";
    pa_threaded_mainloop_unlock(loop_);
    if (!ready) {
        disconnectContext();
        return Result<void>::failure(kServerFailed + why);
    }
    contextUp_.store(true);
    return {};
}

// Also clears up a half-made connection, where the context may be missing, and does no more than
// reset the flag when there is no loop. A stream has to be closed before this, because it depends
// on both.
void PulseSharedModeOutput::disconnectContext() {
    contextUp_.store(false);
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    if (context_ != nullptr) {
        // Removed first, so this wanted disconnect does not reach contextStateChanged.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    // The loop's thread needs the lock to finish, so stopping it with the lock held would
    // deadlock.
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

bool PulseSharedModeOutput::contextReady() const { return contextUp_.load(); }

Result<void> PulseSharedModeOutput::open(std::uint32_t sampleRateHz, const std::string& deviceId,
                                         RenderTarget target) {
    close();
    if (!contextUp_.load()) {
        // The server went away (or restarted) since the last stream: a fresh connection.
        disconnectContext();
        TORVELINA_TRY(connectContext(kServerAnswerLimit));
    }
    sampleRateHz_ = sampleRateHz == 0 ? kPulseDefaultRateHz : sampleRateHz;
    periodFrames_ = static_cast<std::uint32_t>(std::lround(sampleRateHz_ * kSharedPeriodSeconds));
    target_ = target;
    // Kept so that start can reopen the same device after a loss. An overlong id counts as no
    // choice.
    chosenDevice_ = deviceId.size() <= kMaximumSharedDeviceIdLength ? deviceId : std::string();
    pa_threaded_mainloop_lock(loop_);
    Result<void> opened = openStream(chosenDevice_);
    pa_threaded_mainloop_unlock(loop_);
    if (!opened) {
        target_ = {};
        sampleRateHz_ = 0;
        return opened;
    }
    lost_.store(false);
    return {};
}

// Runs with the loop's lock held by open. Each failure path lets the new stream go before
// returning, so stream_ is set only once the stream is ready and its scratch buffer has been
// sized.
Result<void> PulseSharedModeOutput::openStream(const std::string& deviceId) {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, sampleRateHz_, kPulseChannels};
    pa_channel_map channels;
    pa_channel_map_init_stereo(&channels);
    const std::string name = mediaTitle_.empty() ? kSoundServerApplicationName : mediaTitle_;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, kSoundServerMediaRole);
    pa_proplist_sets(properties, PA_PROP_MEDIA_ICON_NAME, kSoundServerIconName);
    pa_stream* stream = pa_stream_new_with_proplist(context_, name.c_str(), &spec, &channels, properties);
    pa_proplist_free(properties);
    if (stream == nullptr) return Result<void>::failure(kServerStreamFailed + pulseErrorText(context_));
    pa_stream_set_state_callback(stream, &PulseSharedModeOutput::streamStateChanged, this);
    // Requests can arrive while the waits below have the loop unlocked; fill ignores them because
    // stream_ is still null.
    pa_stream_set_write_callback(stream, &PulseSharedModeOutput::writeRequested, this);

    pa_buffer_attr buffer{};
    // The largest value leaves a field to the server. Only the queue length and the smallest
    // request are asked for, and the server may grant other values.
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    // A stereo float frame takes 8 bytes, so at 48000 Hz each millisecond of latency is 48 frames
    // or 384 bytes.
    buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(
        static_cast<pa_usec_t>(std::chrono::microseconds(kTargetLatency).count()), &spec));
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(
        static_cast<pa_usec_t>(std::chrono::microseconds(kMinimumRequest).count()), &spec));
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    // A sink the server does not know (an ALSA endpoint chosen before, one unplugged since):
    // the server's default plays, as the ALSA path plays the system default.
    const bool chosenSinkKnown = !deviceId.empty() && sinkDescription(deviceId).has_value();
    // The stream starts paused, so nothing plays before start. The latency flag makes the target
    // cover the path to the device as well as the server's queue, and the two timing flags let
    // storeLatency get a current estimate without asking the server each time.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY |
                                                      PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_INTERPOLATE_TIMING);
    if (pa_stream_connect_playback(stream, chosenSinkKnown ? deviceId.c_str() : nullptr, &buffer, flags, nullptr,
                                   nullptr) < 0) {
        const std::string why = pulseErrorText(context_);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        return Result<void>::failure(kServerStreamFailed + why);
    }
    const bool settled = awaitLocked(
        [stream] {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        kServerAnswerLimit);
    if (!settled || pa_stream_get_state(stream) != PA_STREAM_READY) {
        const std::string why = settled ? pulseErrorText(context_) : "no answer";
        // The loop could still deliver events for this stream, so its callbacks come off before it
        // is let go.
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        return Result<void>::failure(kServerStreamFailed + why);
    }
    // Sized before the stream is published: the write requests only render once it is started.
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream);
    const std::size_t periodBytes = std::size_t{periodFrames_} * kPulseChannels * sizeof(float);
    // One period is added to cover the division's remainder. With periods of 480 frames, or 3840
    // bytes, a grant of 19200 bytes gives 6 and the minimum of 8 applies, while 38400 bytes gives
    // 11.
    const std::size_t grantedPeriods = granted != nullptr ? granted->tlength / periodBytes + 1 : 0;
    scratch_.assign(std::max(kMinimumScratchPeriods, grantedPeriods) * periodFrames_ * kPulseChannels, 0.0f);
    stream_ = stream;
    const char* sink = pa_stream_get_device_name(stream);
    // Names the sink the server actually connected, which can differ from the chosen one. Without
    // a description the sink's own name is used, and without a sink name the application's.
    deviceName_ = sink != nullptr ? sinkDescription(sink).value_or(sink) : kSoundServerApplicationName;
    return {};
}

// Called with the loop's lock held. An unknown sink and a server that does not answer in time both
// give no value, and openStream then leaves the choice of sink to the server.
std::optional<std::string> PulseSharedModeOutput::sinkDescription(const std::string& sinkName) {
    SinkLookup lookup;
    pa_operation* operation =
        pa_context_get_sink_info_by_name(context_, sinkName.c_str(), &sinkInfoArrived, &lookup);
    if (!awaitOperation(operation, kCommandLimit)) return std::nullopt;
    return lookup.description;
}

Result<void> PulseSharedModeOutput::start() {
    if (stream_ == nullptr) return Result<void>::failure("no stream is open");
    if (running_.load()) return {};
    pa_threaded_mainloop_lock(loop_);
    const bool alive = pa_stream_get_state(stream_) == PA_STREAM_READY;
    pa_threaded_mainloop_unlock(loop_);
    if (!alive) {
        // The server restarted or the stream was taken away: a new stream on the same terms.
        const std::string device = chosenDevice_;
        // Copied because open begins by closing the old stream, which clears target_. The rate is
        // passed by value, so it survives the same reset.
        const RenderTarget target = target_;
        TORVELINA_TRY(open(sampleRateHz_, device, target));
    }
    pa_threaded_mainloop_lock(loop_);
    lost_.store(false);
    // Set before the stream resumes, because fill renders nothing while this is false and the
    // first requests would be lost.
    running_.store(true);
    // The server asked for data while the stream was paused; those requests were let go, so the
    // loop's thread fills what it may hold now.
    pa_mainloop_api_once(pa_threaded_mainloop_get_api(loop_), &PulseSharedModeOutput::fillOnce, this);
    // The wait unlocks the loop, which lets its thread run the fill queued above as well as
    // deliver the answer to this request.
    const bool resumed = awaitOperation(pa_stream_cork(stream_, 0, nullptr, nullptr), kCommandLimit);
    const std::string why = resumed ? std::string() : pulseErrorText(context_);
    // Without this a later start would return early as if the stream were playing.
    if (!resumed) running_.store(false);
    pa_threaded_mainloop_unlock(loop_);
    if (!resumed) return Result<void>::failure(why);
    return {};
}

Result<void> PulseSharedModeOutput::stop() {
    if (stream_ == nullptr) return {};
    // Clearing the flag and testing it in one step makes a second stop do nothing. It also comes
    // before the pause, so requests still arriving render no more audio.
    if (!running_.exchange(false)) return {};
    pa_threaded_mainloop_lock(loop_);
    bool paused = true;
    if (pa_stream_get_state(stream_) == PA_STREAM_READY) {
        // Paused at once; what the server holds stays there and plays first on start, so
        // nothing rendered is lost and the position shown leaves it out.
        paused = awaitOperation(pa_stream_cork(stream_, 1, nullptr, nullptr), kCommandLimit);
        // The indexes read below are only as recent as the last timing update, so one is fetched
        // after the pause has taken effect.
        if (paused) (void)awaitOperation(pa_stream_update_timing_info(stream_, nullptr, nullptr), kCommandLimit);
        // A paused stream's latency leaves out what it holds; the indexes tell.
        const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
        std::uint64_t queuedFrames = 0;
        if (timing != nullptr && timing->write_index_corrupt == 0 && timing->read_index_corrupt == 0 &&
            timing->write_index > timing->read_index) {
            // The indexes count bytes: 38400 bytes between them are 4800 frames, or 100 ms at
            // 48000 Hz. A corrupt index or an empty queue leaves the count at 0, and the
            // comparison above keeps the difference from wrapping when made unsigned.
            queuedFrames = static_cast<std::uint64_t>(timing->write_index - timing->read_index) /
                           (kPulseChannels * sizeof(float));
        }
        latencyFrames_.store(queuedFrames);
    } else {
        latencyFrames_.store(0);
    }
    const std::string why = paused ? std::string() : pulseErrorText(context_);
    pa_threaded_mainloop_unlock(loop_);
    if (!paused) return Result<void>::failure(why);
    return {};
}

void PulseSharedModeOutput::close() {
    if (stream_ == nullptr) return;
    running_.store(false);
    pa_threaded_mainloop_lock(loop_);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    // Cleared under the lock because a fillOnce still queued on the loop tests this pointer before
    // using the stream. After that no callback renders, so the target can be cleared without the
    // lock.
    stream_ = nullptr;
    pa_threaded_mainloop_unlock(loop_);
    target_ = {};
    deviceName_.clear();
    sampleRateHz_ = 0;
    latencyFrames_.store(0);
}

// Drops the audio that stop left with the server, which the next start would otherwise play first.
// It does nothing while the stream is running.
void PulseSharedModeOutput::discardQueued() {
    if (stream_ == nullptr || running_.load()) return;
    pa_threaded_mainloop_lock(loop_);
    if (pa_stream_get_state(stream_) == PA_STREAM_READY) {
        (void)awaitOperation(pa_stream_flush(stream_, nullptr, nullptr), kCommandLimit);
    }
    latencyFrames_.store(0);
    pa_threaded_mainloop_unlock(loop_);
}

// The title is kept even with no stream open, since openStream names the next stream after it. An
// empty title leaves an open stream's name alone and gives the next one the application's name.
// The rename is not waited for; dropping the reference does not cancel it.
void PulseSharedModeOutput::setMediaTitle(const std::string& title) {
    mediaTitle_ = title;
    if (stream_ == nullptr || title.empty()) return;
    pa_threaded_mainloop_lock(loop_);
    if (pa_operation* renamed = pa_stream_set_name(stream_, title.c_str(), nullptr, nullptr)) {
        pa_operation_unref(renamed);
    }
    pa_threaded_mainloop_unlock(loop_);
}

// Runs on the loop's thread with its lock held, both for write requests and from fillOnce, so
// control calls holding the lock cannot change the stream underneath it.
void PulseSharedModeOutput::fill(std::size_t requestedBytes) noexcept {
    if (!running_.load(std::memory_order_acquire) || stream_ == nullptr || !target_ || periodFrames_ == 0) return;
    const std::size_t periodValues = std::size_t{periodFrames_} * kPulseChannels;
    const std::size_t periodBytes = periodValues * sizeof(float);
    // Whole periods only: the render path's blocks stay those of every other output.
    std::size_t periods = (requestedBytes + periodBytes - 1) / periodBytes;
    // With 3840-byte periods, a request of 5000 bytes rounds up to (5000 + 3839) / 3840 = 2
    // periods. Requests larger than the scratch buffer go out in batches: 20 periods with room for
    // 8 are written as 8, 8 and 4.
    const std::size_t scratchPeriods = scratch_.size() / periodValues;
    while (periods > 0) {
        const std::size_t batch = std::min(periods, scratchPeriods);
        for (std::size_t p = 0; p < batch; ++p) {
            float* out = scratch_.data() + p * periodValues;
            target_(out, periodFrames_);
            // The shared mix takes samples in -1..1; the render path may exceed that (and counts it).
            for (std::size_t i = 0; i < periodValues; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
        }
        // With no free function given, the library copies the data, so the next batch can reuse
        // the buffer. A failed write ends this round without rendering further periods.
        if (pa_stream_write(stream_, scratch_.data(), batch * periodBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) break;
        periods -= batch;
    }
    storeLatency();
}

// Converts microseconds to frames: 100000 us at 48000 Hz are 4800. A negative latency is stored as
// 0, and when the library has no timing yet the previous value stays.
void PulseSharedModeOutput::storeLatency() noexcept {
    pa_usec_t latencyUs = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &latencyUs, &negative) == 0) {
        latencyFrames_.store(negative != 0 ? 0 : latencyUs * sampleRateHz_ / 1000000, std::memory_order_relaxed);
    }
}

// States on the way to ready count as good and change nothing. A failed or ended context clears
// contextUp_, which makes the next open reconnect, and is reported as a loss only while playing.
void PulseSharedModeOutput::contextStateChanged(pa_context* context, void* self) {
    auto* output = static_cast<PulseSharedModeOutput*>(self);
    if (PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) return;
    output->contextUp_.store(false);
    if (output->running_.load()) output->lost_.store(true);
}

void PulseSharedModeOutput::streamStateChanged(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseSharedModeOutput*>(self);
    // A stream that ends while nobody asked it to stop has lost its device (or its server).
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && output->running_.load()) output->lost_.store(true);
}

void PulseSharedModeOutput::writeRequested(pa_stream*, std::size_t bytes, void* self) {
    static_cast<PulseSharedModeOutput*>(self)->fill(bytes);
}

// Runs once on the loop's thread after start has queued it, by which time the stream may have been
// closed. The largest size value is the library's error mark, so it must not be taken for an
// amount to fill.
void PulseSharedModeOutput::fillOnce(pa_mainloop_api*, void* self) {
    auto* output = static_cast<PulseSharedModeOutput*>(self);
    if (output->stream_ == nullptr) return;
    const std::size_t writable = pa_stream_writable_size(output->stream_);
    if (writable != static_cast<std::size_t>(-1)) output->fill(writable);
}

}  // namespace torvelina::engine

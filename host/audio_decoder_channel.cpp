/*
 * Moves the two decoder requests onto worker threads, so the thread that delivers a call only
 * checks its arguments and queues it. handle() picks the request by name; its handler refuses bad
 * arguments at once or copies them into a Job, and a Lane then runs its jobs one at a time. The
 * Job owns the result object until it is answered, by the lane's work or, at shutdown, by the
 * lane's destructor. Calls have to stop arriving before the lanes are destroyed.
 */
#include "host/audio_decoder_channel.h"

#include "host/engine/analysis/ffmpeg_loudness_source.h"
#include "host/engine/analysis/file_spectrum.h"
#include "host/engine/analysis/waveform_reader.h"

namespace host {

namespace {

using toolkit::EncodableMap;
using toolkit::EncodableValue;

// Null for a missing map, a missing key or a value that is not text, so callers need a single
// check. The text is only borrowed from the arguments and has to be copied to outlive the call.
const std::string* textArgument(const EncodableMap* arguments, const char* key) {
    const EncodableValue* value = arguments ? arguments->find(key) : nullptr;
    return value ? value->text() : nullptr;
}

// Empty rather than 0 when there is no integer, because 0 is a real value (the start of the file
// as a position).
std::optional<std::int64_t> integerArgument(const EncodableMap* arguments, const char* key) {
    const EncodableValue* value = arguments ? arguments->find(key) : nullptr;
    if (!value || !value->integer()) return std::nullopt;
    return *value->integer();
}

}  // namespace

// The thread starts in the initializer list and may enter run() at once, so worker_ has to stay
// the last member declared: the work, mutex, queue and stop flag must exist before it.
AudioDecoderChannel::Lane::Lane(Work work, std::string closedCode, std::string closedText)
    : work_(std::move(work)),
      closedCode_(std::move(closedCode)),
      closedText_(std::move(closedText)),
      worker_([this] { run(); }) {}

AudioDecoderChannel::Lane::~Lane() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the worker cannot test the flag, miss the wake-up and then
        // sleep for ever, which would block join(). It is atomic as well because running work
        // reads it without the lock.
        stop_ = true;
    }
    wake_.notify_all();
    // The job in progress ends first. After this no other thread touches jobs_, so the loop below
    // takes no lock.
    worker_.join();
    // Requests nobody will read any more are answered, so no caller waits for ever.
    for (Job& job : jobs_) job.result->error(closedCode_, closedText_);
}

void AudioDecoderChannel::Lane::push(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void AudioDecoderChannel::Lane::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            // Stopping wins over waiting jobs: with three queued, the worker leaves and the
            // destructor answers all three.
            if (stop_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs outside the lock, so push() does not wait for a decode.
        work_(job, stop_);
    }
}

AudioDecoderChannel::AudioDecoderChannel(toolkit::BinaryMessenger& messenger,
                                         torvelina::engine::LoudnessSourceOpener open)
    : channel_(messenger, QString::fromLatin1(kAudioDecoderChannelName)),
      open_(open ? std::move(open)
                 : torvelina::engine::LoudnessSourceOpener(torvelina::engine::openFfmpegLoudnessSource)) {
    // Both lanes are built before the handler is installed, since the first call may need either.
    // This work reads open_ through the channel object, so the lane has to be joined while open_
    // still exists.
    waveforms_ = std::make_unique<Lane>(
        [this](Job& job, const std::atomic<bool>& stop) {
            auto waveform = torvelina::engine::readWaveform(job.path, job.count, open_, stop);
            if (!waveform) return job.result->error("waveform_failed", waveform.errorMessage());
            const std::vector<float>& envelope = waveform.value();
            job.result->success(EncodableValue(toolkit::Float64List(envelope.begin(), envelope.end())));
        },
        "waveform_failed", "Waveform: the decoder was closed");
    // The spectrum worker keeps the file it read last open between requests.
    auto reader = std::make_shared<torvelina::engine::FileSpectrumReader>(open_);
    // The reader is held by a shared pointer because std::function needs a callable that can be
    // copied. Only this lane's thread calls it, so its open file needs no lock.
    spectra_ = std::make_unique<Lane>(
        [reader](Job& job, const std::atomic<bool>& stop) {
            auto spectrum = reader->read(job.path, job.count, job.positionMs, stop);
            if (!spectrum) return job.result->error("spectrum_failed", spectrum.errorMessage());
            job.result->success(EncodableValue(toolkit::Float64List(spectrum.value())));
        },
        "spectrum_failed", "Spectrum: the decoder was closed");
    channel_.setMethodCallHandler(
        [this](const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result) {
            handle(call, std::move(result));
        });
}

AudioDecoderChannel::~AudioDecoderChannel() {
    // With the handler gone no new call can reach a lane that is being destroyed. Each reset then
    // joins a worker and answers its queue.
    channel_.setMethodCallHandler(nullptr);
    spectra_.reset();
    waveforms_.reset();
}

void AudioDecoderChannel::handle(const toolkit::MethodCall& call,
                                 std::unique_ptr<toolkit::MethodResult> result) {
    if (call.method == "getWaveform") return handleWaveform(call.arguments.map(), std::move(result));
    if (call.method == "getSpectrum") return handleSpectrum(call.arguments.map(), std::move(result));
    result->notImplemented();
}

void AudioDecoderChannel::handleWaveform(const EncodableMap* arguments,
                                         std::unique_ptr<toolkit::MethodResult> result) {
    const std::string* path = textArgument(arguments, "path");
    const std::optional<std::int64_t> samples = integerArgument(arguments, "samples");
    const EncodableValue* normalization = arguments ? arguments->find("normalization") : nullptr;
    if (!path || path->empty()) return result->error("invalid_arguments", std::string("Missing text: path"));
    if (!samples || *samples < 1 || *samples > torvelina::engine::kWaveformMaxSamples)
        return result->error("invalid_arguments", std::string("Missing number: samples"));
    // Normalization may be left out, but when given it has to be the text "perFile"; a number or
    // another word is refused, not ignored.
    if (normalization && !(normalization->text() && *normalization->text() == "perFile"))
        return result->error("invalid_arguments", std::string("Unknown normalization"));
    waveforms_->push(Job{*path, int(*samples), 0, std::move(result)});
}

void AudioDecoderChannel::handleSpectrum(const EncodableMap* arguments,
                                         std::unique_ptr<toolkit::MethodResult> result) {
    const std::string* path = textArgument(arguments, "path");
    const std::optional<std::int64_t> position = integerArgument(arguments, "positionMs");
    const std::optional<std::int64_t> bands = integerArgument(arguments, "numberOfBands");
    if (!path || path->empty()) return result->error("invalid_arguments", std::string("Missing text: path"));
    // Negative positions pass this check; the reader takes them as 0.
    if (!position) return result->error("invalid_arguments", std::string("Missing number: positionMs"));
    if (!bands) return result->error("invalid_arguments", std::string("Missing number: numberOfBands"));
    // Tested on the 64-bit value, before the cast below: 4294967297 cut to a 32-bit int would
    // become 1 and look valid.
    if (*bands < 1 || *bands > torvelina::engine::kFileSpectrumMaxBands)
        return result->error("invalid_arguments", std::string("Must be between 1 and 128"));
    spectra_->push(Job{*path, int(*bands), *position, std::move(result)});
}

}  // namespace host
